// A push button that draws itself: background, border and caption in its own colours per
// state, an optional flat look (border only while the mouse is over it), a check-box mode,
// and the default button's black frame.
#pragma once

#include <QColor>
#include <QPushButton>
#include <array>

class COwnerDrawButton : public QPushButton
{
    Q_OBJECT
public:
    // Entries of the colour table.
    enum ColorIndex {
        BTNST_COLOR_BK_IN = 0, // background, hot or pressed
        BTNST_COLOR_FG_IN = 1,
        BTNST_COLOR_BK_OUT = 2, // background, normal
        BTNST_COLOR_FG_OUT = 3,
        BTNST_COLOR_BK_FOCUS = 4,
        BTNST_COLOR_FG_FOCUS = 5,
    };
    enum Result { BTNST_OK = 0, BTNST_INVALIDINDEX = 3, BTNST_INVALIDPRESSEDSTYLE = 6 };

    explicit COwnerDrawButton(QWidget* parent = nullptr);
    COwnerDrawButton(const QString& text, QWidget* parent);

    int SetColor(int index, const QColor& colour, bool repaint = true);
    int SetDefaultColors(bool repaint = true);
    QColor GetColor(int index) const { return m_colors.at(static_cast<size_t>(index)); }
    int SetFlat(bool flat, bool repaint = true);
    bool IsFlatButton() const { return m_flat; }
    // 0: the caption moves by (1, 1) while pressed; 1: by (0, 2).
    int SetPressedStyle(int style, bool repaint = true);
    QPoint PressedOffset() const { return m_pressedOffset; }

    // Check-box mode: a click flips the check state.
    void SetCheckBoxMode(bool on) { m_checkBox = on; }
    void SetCheck(int state);
    int GetCheck() const { return m_check; }
    bool IsHot() const { return m_hot; }

protected:
    void paintEvent(QPaintEvent* e) override;
    // The three drawing steps, one after the other.
    virtual void DrawBackground(QPainter& p, QRect& area);
    virtual void DrawBorder(QPainter& p, const QRect& area);
    virtual void DrawCaption(QPainter& p, const QRect& area);

    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void OnClicked();
    void EndHot();
    bool Pressed() const;

    QPoint m_pressedOffset {1, 1};
    bool m_flat = true;
    bool m_hot = false;
    bool m_checkBox = false;
    int m_check = 0;
    bool m_drawBorder = true;
    bool m_drawFlatFocus = false;
    bool m_trackInactive = true;
    std::array<QColor, 6> m_colors;
};
