/*
 * Paints a push button from its own state: a table of six colours, the hot flag, the check state
 * and the focus. Handlers change that state and ask for a repaint; paintEvent then runs
 * background, border and caption in that order over one shared rectangle, which the background
 * step may shrink for the steps after it. A flat button turns hot when the mouse enters and goes
 * back through EndHot. Clicks from mouse, keyboard or code all reach the check state through the
 * clicked signal.
 */
#include "COwnerDrawButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : COwnerDrawButton(QString(), parent) { }

COwnerDrawButton::COwnerDrawButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // The table is filled before the first paint; no repaint is asked for, as nothing is shown
    // yet.
    SetDefaultColors(false);
    connect(this, &QPushButton::clicked, this, &COwnerDrawButton::OnClicked);
}

int COwnerDrawButton::SetColor(int index, const QColor& colour, bool repaint)
{
    // Valid indexes are 0 to 5; with 6 the table stays as it was and BTNST_INVALIDINDEX comes
    // back.
    if (index < 0 || index > BTNST_COLOR_FG_FOCUS)
        return BTNST_INVALIDINDEX;
    m_colors[static_cast<size_t>(index)] = colour;
    if (repaint)
        update();
    return BTNST_OK;
}

int COwnerDrawButton::SetDefaultColors(bool repaint)
{
    // The application's palette is read here, not the widget's own, and all six entries are
    // overwritten, including those set through SetColor.
    const QPalette system = QApplication::palette();
    for (int i : {BTNST_COLOR_BK_IN, BTNST_COLOR_BK_OUT, BTNST_COLOR_BK_FOCUS})
        m_colors[static_cast<size_t>(i)] = system.color(QPalette::Button);
    for (int i : {BTNST_COLOR_FG_IN, BTNST_COLOR_FG_OUT, BTNST_COLOR_FG_FOCUS})
        m_colors[static_cast<size_t>(i)] = system.color(QPalette::ButtonText);
    if (repaint)
        update();
    return BTNST_OK;
}

int COwnerDrawButton::SetFlat(bool flat, bool repaint)
{
    m_flat = flat;
    // Only a flat button can become hot, so the flag must go with the flat look, or the background
    // would keep its hot colour until the mouse leaves.
    if (!flat)
        m_hot = false;
    if (repaint)
        update();
    return BTNST_OK;
}

int COwnerDrawButton::SetPressedStyle(int style, bool repaint)
{
    if (style != 0 && style != 1)
        return BTNST_INVALIDPRESSEDSTYLE;
    m_pressedOffset = style == 0 ? QPoint(1, 1) : QPoint(0, 2);
    if (repaint)
        update();
    return BTNST_OK;
}

void COwnerDrawButton::SetCheck(int state)
{
    if (!m_checkBox)
        return;
    // States 1 and 2 both become checked, any other value unchecked. Outside check-box mode the
    // call leaves the state alone.
    m_check = state == 1 || state == 2 ? 1 : 0;
    update();
}

bool COwnerDrawButton::Pressed() const
{
    // A checked box counts as pressed for as long as it is checked, so all three drawing steps
    // show it sunken or in the "in" colours.
    return isDown() || (m_checkBox && m_check == 1);
}

void COwnerDrawButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect area = rect();
    DrawBackground(p, area);
    DrawBorder(p, area);
    DrawCaption(p, area);
    if (hasFocus() && (!m_flat || m_drawFlatFocus)) {
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The full rectangle is used, not the shrunken area. At a width of 100 the line runs from
        // x = 3 to x = 96, which leaves three pixels free on both sides.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void COwnerDrawButton::DrawBackground(QPainter& p, QRect& area)
{
    if (!m_flat && (hasFocus() || isDefault())) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's size, so the -1
        // keeps the right and bottom lines inside the button.
        p.drawRect(area.adjusted(0, 0, -1, -1));
        // The caller's rectangle shrinks too, which keeps the border and caption steps off the
        // black frame.
        area.adjust(1, 1, -1, -1);
    }
    // Hot or pressed wins over focus. DrawCaption picks its text colour in the same order, so the
    // two choices must change together.
    const ColorIndex index = m_hot || Pressed() ? BTNST_COLOR_BK_IN
        : hasFocus()                            ? BTNST_COLOR_BK_FOCUS
                                                : BTNST_COLOR_BK_OUT;
    p.fillRect(area, m_colors[index]);
}

void COwnerDrawButton::DrawBorder(QPainter& p, const QRect& area)
{
    const QPalette& pal = palette();
    // The second colour is drawn last and so owns the two corners where both colours meet, bottom
    // left and top right.
    const auto edge = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    if (Pressed()) {
        if (!m_flat) {
            p.setPen(pal.color(QPalette::Dark));
            p.setBrush(Qt::NoBrush);
            p.drawRect(area.adjusted(0, 0, -1, -1));
        } else if (m_drawBorder) {
            edge(area, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        }
    } else if (!m_flat) {
        edge(area, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        // The second edge lies one pixel inside the first and gives the raised look its two-pixel
        // depth.
        edge(area.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
    } else if (m_hot && m_drawBorder) {
        edge(area, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }
}

void COwnerDrawButton::DrawCaption(QPainter& p, const QRect& area)
{
    if (text().isEmpty())
        return;
    QRect caption = area;
    // In check-box mode the caption stays put, since a checked box would otherwise show it shifted
    // all the time.
    if (Pressed() && !m_checkBox)
        caption.translate(m_pressedOffset);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    p.setFont(font());
    if (!isEnabled()) {
        // Disabled text looks engraved: a light copy one pixel down and right, then the dark text
        // over it. The colour table is not used for it.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(caption.translated(1, 1), flags, text());
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(caption, flags, text());
        return;
    }
    const ColorIndex index = m_hot || Pressed() ? BTNST_COLOR_FG_IN
        : hasFocus()                            ? BTNST_COLOR_FG_FOCUS
                                                : BTNST_COLOR_FG_OUT;
    p.setPen(m_colors[index]);
    p.drawText(caption, flags, text());
}

void COwnerDrawButton::OnClicked()
{
    // A click() from code takes the focus as well, because it arrives here through the same
    // signal.
    setFocus();
    if (m_checkBox) {
        m_check = m_check ? 0 : 1;
        update();
    }
}

void COwnerDrawButton::EndHot()
{
    if (!m_hot)
        return;
    m_hot = false;
    update();
}

void COwnerDrawButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    const bool active = m_trackInactive || QApplication::activeWindow() != nullptr;
    // With the left button held, a drag that passes over the button does not light it up.
    if (m_flat && active && !(QApplication::mouseButtons() & Qt::LeftButton) && !m_hot) {
        m_hot = true;
        update();
    }
}

void COwnerDrawButton::leaveEvent(QEvent* e)
{
    EndHot();
    QPushButton::leaveEvent(e);
}

void COwnerDrawButton::focusOutEvent(QFocusEvent* e)
{
    // The hot look ends with the focus even if the mouse is still over the button; it takes a new
    // entry to bring it back.
    EndHot();
    QPushButton::focusOutEvent(e);
}

void COwnerDrawButton::changeEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        // Both events report a change in either direction, so the present state decides whether
        // the hot look ends.
        if (!isEnabled() || !isActiveWindow())
            EndHot();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(e);
}

bool COwnerDrawButton::event(QEvent* e)
{
    // The system's colours replace the table.
    if (e->type() == QEvent::ApplicationPaletteChange)
        SetDefaultColors(true);
    return QPushButton::event(e);
}

void COwnerDrawButton::keyPressEvent(QKeyEvent* e)
{
    // Return on the button works like a click.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // click() emits clicked, so OnClicked runs as for the mouse. The base class does not see
        // the key.
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void COwnerDrawButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double-click counts as a second press.
    mousePressEvent(e);
}
