// Labels that look like links: underlined text and the pointing hand.
//
// CLinkStatic only reports clicks. CFieldLabel is the caption label of a record field: a
// right-click renames the caption through the Edit Field Name dialog; as a link label a click
// on its text opens its target (a "mailto:" address or a web page) on the desktop.
#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

// 1 while the technician lets dialogs offer their captions for renaming; never stored.
extern int g_bEditFieldNames;

class CLinkStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CLinkStatic(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Underlines whatever font the label is given.
    void changeEvent(QEvent* e) override;

private:
    void MakeUnderlinedFont();
    bool m_settingFont = false;
};

class CFieldLabel : public CLinkStatic
{
    Q_OBJECT
public:
    // What the Edit Field Name dialog is asked to rename: a caption id, or a user-defined-field
    // label of a record kind.
    struct RenameRequest
    {
        int fieldId = -1;
        bool udfMode = false;
        int recordKind = 0;
        int labelId = 0;
    };
    // Runs the Edit Field Name dialog; the new caption after OK, nothing after Cancel.
    using RenameDialog
        = std::function<std::optional<QString>(QWidget* parent, const RenameRequest&)>;
    // The dialog the labels use, installed by the program (and by tests); returns the previous.
    static RenameDialog SetRenameDialog(RenameDialog dialog);

    inline static const QColor kLinkColor {0, 0, 255};
    inline static const QColor kHoverColor {64, 64, 255};

    explicit CFieldLabel(QWidget* parent = nullptr);

    // The caption id the rename edits; dialogs set the label's own control id.
    void SetFieldId(int id) { m_fieldId = id; }
    int FieldId() const { return m_fieldId; }
    void SetRenameTarget(int flag, int recordKind, int labelId);
    int SetLink(int flag, const QString& target);
    bool IsLink() const { return m_link; }
    // Opens the text (the link target when null) on the desktop; 0 when the label is no link,
    // else the launch result (above 32 when opened).
    int OpenLink(const QString* text = nullptr);

    // True for a label showing text (not a picture).
    virtual bool IsTextStatic() const;
    // True when the point (global coordinates) lies over the text; any other label counts
    // the whole label.
    bool IsCursorOverText(const QPoint& globalPos) const;
    bool IsCursorOverText() const;
    bool IsHovered() const { return m_hover; }

    // The hover timer's work: ends the hover once the pointer left the text.
    void OnHoverTimer();
    // Right-click: the rename, unless the label is a link.
    void OnRename();
    // Click at a global point.
    void OnClick(const QPoint& globalPos);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void ApplyLinkColour();

    int m_fieldId = -1;
    bool m_renameUdf = false;
    int m_recordKind = 0;
    int m_labelId = 0;
    QString m_target;
    bool m_link = false;
    bool m_hover = false;
    QBasicTimer m_hoverTimer;
};
