/*
 * Draws text labels as underlined links and turns mouse events into actions. A left release over
 * the text of a link opens its target; a right release on a label that is no link runs the rename
 * dialog and shows the caption it returns. Moving over the text starts a timer whose ticks poll
 * the cursor and set the hover state and link colour. The rename dialog is one replaceable
 * function shared by the labels.
 */
#include "CFieldLabel.h"

#include "CEditFieldNameDlg.h"
#include "Cp1252.h"

#include "Launcher.h"
#include "MessageBox.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimerEvent>

int g_bEditFieldNames = 0;

namespace {

// The Edit Field Name dialog over the label's dialog.
std::optional<QString> RunEditFieldName(QWidget* parent, const CFieldLabel::RenameRequest& r)
{
    CEditFieldNameDlg dialog(parent);
    if (r.udfMode)
        dialog.SetUdfMode(r.recordKind, r.labelId);
    else
        dialog.SetFieldId(r.fieldId);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return qv::os::FromCp1252(dialog.GetResult());
}

CFieldLabel::RenameDialog& RenameDialogInUse()
{
    // Built on first use, so SetRenameDialog can replace it before or after labels exist. An empty
    // function put here makes OnRename do nothing.
    static CFieldLabel::RenameDialog dialog = RunEditFieldName;
    return dialog;
}

constexpr int kHoverMs = 10;

} // namespace

CLinkStatic::CLinkStatic(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    MakeUnderlinedFont();
}

void CLinkStatic::MakeUnderlinedFont()
{
    if (font().underline())
        return;
    QFont underlined = font();
    underlined.setUnderline(true);
    // setFont delivers the FontChange event before it returns; the flag keeps changeEvent from
    // calling back into this method meanwhile.
    m_settingFont = true;
    setFont(underlined);
    m_settingFont = false;
}

void CLinkStatic::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange && !m_settingFont)
        MakeUnderlinedFont();
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

CFieldLabel::RenameDialog CFieldLabel::SetRenameDialog(RenameDialog dialog)
{
    return std::exchange(RenameDialogInUse(), std::move(dialog));
}

CFieldLabel::CFieldLabel(QWidget* parent) : CLinkStatic(parent) { }

void CFieldLabel::SetRenameTarget(int flag, int recordKind, int labelId)
{
    // Only flag 1 stores the kind and label id. Any other flag leaves the old values in place, and
    // OnRename then ignores them.
    m_renameUdf = flag == 1;
    if (m_renameUdf) {
        m_recordKind = recordKind;
        m_labelId = labelId;
    }
}

int CFieldLabel::SetLink(int flag, const QString& target)
{
    m_link = flag != 0;
    m_target = target;
    ApplyLinkColour();
    return 1;
}

int CFieldLabel::OpenLink(const QString* text)
{
    if (!m_link)
        return 0;
    return qv::os::ShellOpen(text ? *text : m_target);
}

bool CFieldLabel::IsTextStatic() const
{
    return pixmap().isNull() && movie() == nullptr;
}

// Narrows the label's rectangle to the width of its text, at the side the alignment puts it. In a
// label 200 wide with text 80 wide, centred text covers 60 to 139 and right-aligned text 120 to
// 199; the + 1 is there because QRect::right() is the last pixel inside.
bool CFieldLabel::IsCursorOverText(const QPoint& globalPos) const
{
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    if (!IsTextStatic())
        return window.contains(globalPos);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    QRect over = window;
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        over.setLeft(window.right() + 1 - textWidth);
    else if (h & Qt::AlignHCenter)
        over.adjust((window.width() - textWidth) / 2, 0, -(window.width() - textWidth) / 2, 0);
    else
        over.setWidth(textWidth);
    return over.contains(globalPos);
}

bool CFieldLabel::IsCursorOverText() const
{
    return IsCursorOverText(QCursor::pos());
}

// Runs on each tick, since a label gets no more mouse moves once the pointer has left it. The
// timer repeats until a tick finds the pointer off the text while the hover is on.
void CFieldLabel::OnHoverTimer()
{
    if (!IsTextStatic())
        return;
    if (!IsCursorOverText() && m_hover) {
        m_hoverTimer.stop();
        m_hover = false;
    } else {
        m_hover = true;
    }
    ApplyLinkColour();
    repaint();
}

void CFieldLabel::OnRename()
{
    const RenameDialog& dialog = RenameDialogInUse();
    if (m_link || !dialog)
        return;
    RenameRequest request;
    request.fieldId = m_fieldId;
    if (m_renameUdf) {
        request.udfMode = true;
        request.recordKind = m_recordKind;
        request.labelId = m_labelId;
    }
    if (const auto caption = dialog(this, request))
        setText(*caption);
}

void CFieldLabel::OnClick(const QPoint& globalPos)
{
    if (!m_link || !IsCursorOverText(globalPos))
        return;
    // Only "nothing could be started at all" is worth a word; other failures pass quietly.
    if (OpenLink() == 0)
        AfxMessageBox(QStringLiteral("error"));
}

void CFieldLabel::mouseMoveEvent(QMouseEvent* e)
{
    if (IsTextStatic() && IsCursorOverText(e->globalPosition().toPoint()))
        m_hoverTimer.start(kHoverMs, this);
    CLinkStatic::mouseMoveEvent(e);
}

void CFieldLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnClick(e->globalPosition().toPoint());
    else if (e->button() == Qt::RightButton)
        OnRename();
    CLinkStatic::mouseReleaseEvent(e);
}

void CFieldLabel::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_hoverTimer.timerId())
        OnHoverTimer();
    CLinkStatic::timerEvent(e);
}

void CFieldLabel::ApplyLinkColour()
{
    // Links draw in blue, lighter while hovered; other labels keep the parent's colours.
    if (!m_link || !IsTextStatic()) {
        // A default palette drops the link colour set earlier, so a label that stops being a link
        // inherits its colours again.
        setPalette(QPalette());
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_hover ? kHoverColor : kLinkColor);
    setPalette(p);
}
