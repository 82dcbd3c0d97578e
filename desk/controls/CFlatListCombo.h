// The flat drop-down combo of the pick-list fields. In list-only mode, leaving it with a text
// that is neither in the list nor the field's stored value is refused.
#pragma once

#include <QComboBox>
#include <QString>

class CFlatListCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CFlatListCombo(QWidget* parent = nullptr);

    // (0, "") lets the technician type freely; (1, stored value) accepts list items and the
    // stored value only.
    void SetListOnly(int flag, const QString& acceptedText);
    // The technician's data font style (bold, italic) from the profile. 1.
    int ApplyProfileFont();
    // The check made when the focus leaves.
    void OnKillFocus();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_listOnly = false;
    QString m_accepted;
    bool m_fontMade = false;
    QFont m_profileFont;
};
