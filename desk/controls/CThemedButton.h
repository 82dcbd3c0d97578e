// The owner-drawn button that lets the platform's style draw its face while a theme is in use,
// in the state disabled, pressed, hot, default or normal, without a border of its own; without
// a theme it draws exactly as the owner-drawn button does.
#pragma once

#include "COwnerDrawButton.h"

class CThemedButton : public COwnerDrawButton
{
    Q_OBJECT
public:
    using COwnerDrawButton::COwnerDrawButton;
    void SetThemed(bool on)
    {
        m_themed = on;
        update();
    }
    bool IsThemed() const { return m_themed; }
    // The tool-bar part instead of the push-button part.
    void SetToolbarStyle(bool on, bool repaint = true);

protected:
    void DrawBackground(QPainter& p, QRect& area) override;
    void DrawBorder(QPainter& p, const QRect& area) override;

private:
    bool m_themed = false;
    bool m_toolbar = false;
};
