// The date (or date and time) picker of the record dialogs. Its check box lets it hold no
// date: cleared, it shows nothing; ticked again, it shows the current date and time in the
// configured order.
#pragma once

#include <QDateTime>
#include <QWidget>

class COleDateTime;
class QCheckBox;
class QDateTimeEdit;

class CDatePicker : public QWidget
{
    Q_OBJECT
public:
    explicit CDatePicker(QWidget* parent = nullptr);

    // Day before month (the settings block's international dates); applies the format. 1.
    int SetDayFirst(int flag);
    // Takes effect with the next format change. 1.
    int SetShowTime(int flag);
    // No date: the box cleared, nothing shown. 1.
    int SetBlank();
    // Shows the value in the configured format. 1.
    int ShowValue();
    bool IsBlank() const { return m_blank; }

    // The value; false when the picker holds no date.
    bool GetTime(QDateTime& value) const;
    // Sets a value and ticks the box.
    void SetTime(const QDateTime& value);

    // A record's date: shown, or the picker blank for no date.
    void ShowDate(const COleDateTime& value);
    // The date shown; no date while blank.
    COleDateTime Date() const;

    // The display format for the flags.
    static QString FormatFor(bool dayFirst, bool showTime);

    QCheckBox* CheckBox() const { return m_check; }
    QDateTimeEdit* Edit() const;

private:
    class BlankableEdit;
    // The box was ticked or cleared by the technician.
    void OnCheckChanged(bool checked);
    // The shown format: the table's, or nothing while blank.
    void ApplyFormat(const QString& format);

    QCheckBox* m_check;
    BlankableEdit* m_edit;
    // The value, whole: a format without the time keeps the time it was given.
    QDateTime m_value;
    bool m_blank = false;
    bool m_showTime = false;
    bool m_dayFirst = false;
};
