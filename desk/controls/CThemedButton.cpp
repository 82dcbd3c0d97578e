/*
 * Chooses between the base class's drawing and the platform style's for the face and border. Both
 * overrides test the same flag, so a themed face never gets a second border.
 */
#include "CThemedButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>

void CThemedButton::SetToolbarStyle(bool on, bool repaint)
{
    m_toolbar = on;
    if (repaint)
        update();
}

void CThemedButton::DrawBackground(QPainter& p, QRect& area)
{
    if (!m_themed) {
        COwnerDrawButton::DrawBackground(p, area);
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = area;
    // The first match wins: a disabled button shows neither pressed nor hot, and a hot default
    // button shows only as hot.
    if (!isEnabled())
        opt.state &= ~QStyle::State_Enabled;
    else if (isDown())
        opt.state |= QStyle::State_Sunken;
    else if (IsHot())
        opt.state |= QStyle::State_MouseOver;
    else if (isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    if (m_toolbar)
        opt.features |= QStyleOptionButton::Flat;
    // The bevel element draws the face alone, without the label.
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
}

void CThemedButton::DrawBorder(QPainter& p, const QRect& area)
{
    // The style's face includes its border.
    if (!m_themed)
        COwnerDrawButton::DrawBorder(p, area);
}
