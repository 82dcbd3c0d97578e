// Small controls of the supervisor's dialogs: a hyperlink label, solid and gradient bands, a
// list that frames its selected rows and selects a row wherever it is clicked, and the
// instruction text of a dialog read from Docs\DlgTxt.txt of the data directory.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QTextEdit>
#include <QTreeWidget>

class QPainter;
class QRect;

class CHyperlinkStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CHyperlinkStatic(QWidget* parent = nullptr);

    // Keeps the flag and the target; 1.
    int SetLink(bool enabled, const QString& target);
    // Opens the target (the given one, else the control's own) through the desktop; 1 when
    // opened, 0 when it could not be or the link is disabled.
    int OpenLink(const QString& target = {});

    QString Target() const { return m_target; }
    bool LinkEnabled() const { return m_enabled; }
    bool Hovered() const { return m_hovered; }
    // True when the point lies over the text itself, by the label's alignment.
    bool IsOverText(const QPoint& point) const;
    // The text colour for the current state.
    QColor LinkColour() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHovered(bool hovered);
    QColor DisabledColour() const;

    QString m_target;
    bool m_enabled = false;
    bool m_hovered = false;
};

// Paints the rectangle in one colour.
void FillRectSolid(QPainter& painter, int x, int y, int width, int height, const QColor& colour);
// Paints a two-colour gradient in bands of 1/255 of the size (at least a pixel): the first
// colour at the top (left when horizontal), the second at the bottom (right).
void GradientFillRect(QPainter& painter, const QRect& rect, const QColor& first,
                      const QColor& second, bool horizontal);

// A list whose selected rows carry a frame and whose rows are selected by a click anywhere.
class CFramedListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CFramedListCtrl(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint ToFirstColumn(const QPoint& point) const;
};

// The text of a key in Docs\DlgTxt.txt ("key~text" lines): true with the text; false with the
// key itself when the file lacks it, or "Text file missing" when there is no file. The file is
// read once per run; texts are cut to 500 characters.
bool LookupInstructionText(QString& out, const QString& key);
// Forgets the file read, so that the next lookup reads it again (a new data directory).
void ResetInstructionTexts();

// A read-only rich text showing a dialog's instructions, its first word bold, underlined, blue.
class CInstructionText : public QTextEdit
{
    Q_OBJECT
public:
    explicit CInstructionText(QWidget* parent = nullptr);
    // The first call shows the key's text; later calls change nothing. 1.
    int AttachAndShow(const QString& key);

private:
    bool m_attached = false;
};
