/*
 * Provides small Qt controls and painting helpers: a label that opens a link, a list that frames
 * its selected rows, solid and gradient fills, and a read-only box for instruction texts. The
 * instruction box gets its text by key from a file whose bytes are read once and then shared by
 * all boxes until ResetInstructionTexts drops them. The link label keeps its colour in its own
 * palette and updates it when the link is set or the mouse moves on or off the text.
 */
#include "SmallControls.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Shell.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// One byte less than this is read, so anything in the file after the first 20999 bytes is not
// found.
constexpr int kBufferSize = 21000;
constexpr int kTextLimit = 500;

// The instruction file's bytes, read on first use; empty when it was missing.
std::optional<QByteArray>& InstructionBuffer()
{
    // An unset optional means the file has not been tried yet; an empty array means it was tried
    // and gave nothing, so it is not opened again.
    static std::optional<QByteArray> buffer;
    return buffer;
}

} // namespace

CHyperlinkStatic::CHyperlinkStatic(QWidget* parent) : QLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

int CHyperlinkStatic::SetLink(bool enabled, const QString& target)
{
    m_enabled = enabled;
    m_target = target;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, LinkColour());
    setPalette(p);
    return 1;
}

// A non-empty target takes precedence over the stored one. Returns 0 both for a disabled link and
// for a failed opening.
int CHyperlinkStatic::OpenLink(const QString& target)
{
    if (!m_enabled)
        return 0;
    const QString url = target.isEmpty() ? m_target : target;
    return qv::os::CurrentShell().OpenUrl(QUrl(url)) ? 1 : 0;
}

// Reads the application's palette, because SetLink overwrites the text colour in the label's own.
QColor CHyperlinkStatic::DisabledColour() const
{
    return QApplication::palette(this).color(QPalette::WindowText);
}

// Finds the text horizontally from the alignment but accepts the full height of the label. With a
// width of 200 and centred text of 80, x from 60 to 139 counts as over it.
bool CHyperlinkStatic::IsOverText(const QPoint& point) const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    int left = 0;
    if (alignment() & Qt::AlignHCenter)
        left = (width() - textWidth) / 2;
    else if (alignment() & Qt::AlignRight)
        left = width() - textWidth;
    return point.x() >= left && point.x() < left + textWidth && point.y() >= 0
        && point.y() < height();
}

QColor CHyperlinkStatic::LinkColour() const
{
    if (!m_enabled)
        return DisabledColour();
    return m_hovered ? QColor(64, 64, 255) : QColor(0, 0, 255);
}

// Returns early when nothing changes, so mouse moves within the text do not repaint the label each
// time.
void CHyperlinkStatic::SetHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, LinkColour());
    setPalette(p);
    repaint();
}

void CHyperlinkStatic::mouseMoveEvent(QMouseEvent* event)
{
    SetHovered(m_enabled && IsOverText(event->position().toPoint()));
    QLabel::mouseMoveEvent(event);
}

// Once the mouse is outside, no move event arrives to end the highlight.
void CHyperlinkStatic::leaveEvent(QEvent* event)
{
    SetHovered(false);
    QLabel::leaveEvent(event);
}

void CHyperlinkStatic::mouseReleaseEvent(QMouseEvent* event)
{
    // The enabled test comes first, so a 0 from OpenLink can only mean that opening failed and the
    // message is due.
    if (event->button() == Qt::LeftButton && m_enabled && IsOverText(event->position().toPoint())
        && OpenLink() == 0)
        AfxMessageBox(QStringLiteral("error"));
    QLabel::mouseReleaseEvent(event);
}

void FillRectSolid(QPainter& painter, int x, int y, int width, int height, const QColor& colour)
{
    painter.fillRect(x, y, width, height, colour);
}

// Blends from first at the left or top edge to second at the right or bottom, in bands of one
// colour. An empty length returns before it can become a divisor.
void GradientFillRect(QPainter& painter, const QRect& rect, const QColor& first,
                      const QColor& second, bool horizontal)
{
    const int w = rect.width(), h = rect.height();
    const int length = horizontal ? w : h;
    if (length <= 0)
        return;
    // Limits the number of bands on long sides: a length of 600 gives bands of 2 and 300 fills,
    // while anything below 510 uses single pixels.
    const int band = std::max(1, length / 255);
    const auto mix = [&](int d) {
        const auto part = [&](int a, int b) { return b + (a - b) * d / length; };
        return QColor(part(first.red(), second.red()), part(first.green(), second.green()),
                      part(first.blue(), second.blue()));
    };
    if (!horizontal) {
        // From the bottom up; the last band may reach above the top by less than a band.
        for (int d = band; d - band < h; d += band) {
            // With a height of 601 and bands of 2, the last d is 602. Its top lies one pixel above
            // the rectangle, so it is clipped to a height of 1. That d exceeds the length by too
            // little to push a colour past first after integer division.
            const int top = rect.top() + h - d;
            const int clipped = std::max(top, rect.top());
            FillRectSolid(painter, rect.left(), clipped, w, top + band - clipped, mix(d));
        }
    } else {
        // From the right leftwards; a remainder narrower than a band stays unpainted.
        for (int d = band; d <= w; d += band)
            FillRectSolid(painter, rect.left() + w - d, rect.top(), band, h, mix(d));
    }
}

CFramedListCtrl::CFramedListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

// The base class paints first, so the frames lie on top of the rows. The painter has to open on
// the viewport, which is the surface a Qt scroll area draws its content on.
void CFramedListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(QPalette::Text));
    for (QTreeWidgetItem* item : selectedItems()) {
        QRect row = visualItemRect(item);
        if (!row.isValid() || !viewport()->rect().intersects(row))
            continue;
        row.setLeft(row.left() + 2);
        // Keeps the right edge in view when the columns are wider than the list: with a viewport
        // of 300 it becomes 299 - 2 = 297.
        row.setRight(std::min(row.right(), viewport()->width() - 1) - 2);
        // drawRect with a thin pen reaches one pixel beyond the rectangle's height, so one is
        // taken off to stay within the row.
        painter.drawRect(row.adjusted(0, 0, 0, -1));
    }
}

// Moves a click into the first column of the same row, so a click anywhere along the row acts on
// column 0. Press, release and double click all need this shift: Qt reports a click only when
// press and release hit the same cell.
QPoint CFramedListCtrl::ToFirstColumn(const QPoint& point) const
{
    return QPoint(columnViewportPosition(0) + 2, point.y());
}

void CFramedListCtrl::mousePressEvent(QMouseEvent* event)
{
    QMouseEvent moved(event->type(), ToFirstColumn(event->position().toPoint()),
                      event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers());
    QTreeWidget::mousePressEvent(&moved);
}

void CFramedListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QMouseEvent moved(event->type(), ToFirstColumn(event->position().toPoint()),
                      event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers());
    QTreeWidget::mouseReleaseEvent(&moved);
}

void CFramedListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QMouseEvent moved(event->type(), ToFirstColumn(event->position().toPoint()),
                      event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers());
    QTreeWidget::mouseDoubleClickEvent(&moved);
}

// Lines have the form key~text. For the key QTICK, the line "QTICK~Set up" gives "Set up". The key
// is put into out first, so a failed search still leaves something to show.
bool LookupInstructionText(QString& out, const QString& key)
{
    out = key;
    std::optional<QByteArray>& buffer = InstructionBuffer();
    if (!buffer) {
        QFile file(QString::fromLocal8Bit(HostDataPath("Docs\\DlgTxt.txt").c_str()));
        // The empty result is kept as well, so only the first lookup reports a missing file; later
        // ones return false with the key.
        buffer = file.open(QIODevice::ReadOnly) ? file.read(kBufferSize - 1) : QByteArray();
        if (!file.isOpen()) {
            out = QStringLiteral("Text file missing");
            return false;
        }
    }
    const QByteArray wanted = qv::os::ToCp1252(key).c_str();
    const QByteArray& bytes = *buffer;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == '\r') { // a carriage return just after a line feed
            ++at;
            continue;
        }
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        qsizetype lineEnd = end;
        if (lineEnd > at && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        const QByteArray line = bytes.mid(at, lineEnd - at);
        // Only the start of the line is compared, so a longer key with the same beginning also
        // matches. The first such line with a tilde wins, which makes the order of lines in the
        // file matter.
        if (line.startsWith(wanted)) {
            const qsizetype tilde = line.indexOf('~');
            // A matching line without "~" has no text of its own: the key stays.
            if (tilde >= 0) {
                out = qv::os::FromCp1252(line.mid(tilde + 1, kTextLimit).toStdString());
                return true;
            }
        }
        at = end + 1;
    }
    return false;
}

// The next lookup reads the file again; boxes that already show their text keep it.
void ResetInstructionTexts()
{
    InstructionBuffer().reset();
}

CInstructionText::CInstructionText(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
}

// Only the first call has an effect, so loading a page again with the same box is harmless, but a
// different key is ignored.
int CInstructionText::AttachAndShow(const QString& key)
{
    if (m_attached)
        return 1;
    m_attached = true;
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    setFont(arial);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(255, 255, 192));
    setPalette(p);
    QString text;
    // The result needs no check, since text holds the found text, the key or the missing-file
    // message in every case.
    LookupInstructionText(text, key);
    setPlainText(text);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTextCharFormat first;
    first.setFontWeight(QFont::Bold);
    first.setFontUnderline(true);
    first.setForeground(QColor(0, 0, 255));
    cursor.mergeCharFormat(first);
    // Goes back to the start without a selection, so the first word is not shown as selected and
    // the view begins at the top.
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    return 1;
}
