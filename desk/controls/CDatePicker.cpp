/*
 * Pairs a check box with a date edit so that a picker can hold either a date or nothing. m_value
 * is the value of record and the edit is a view of it, redrawn through ApplyFormat. SetBlank and
 * ShowValue switch between the two states and keep m_blank in step with the edit's own flag. A
 * user's click arrives through OnCheckChanged, while SetBlank and SetTime block the box's signals
 * before they set it, so their change doesn't come back through that handler.
 */
#include "CDatePicker.h"

#include "COleDateTime.h"
#include "Clock.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <chrono>

namespace {

QDateTime Now()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        qv::os::CurrentClock().Now().time_since_epoch());
    return QDateTime::fromSecsSinceEpoch(seconds.count());
}

} // namespace

// The edit shows one blank instead of its value while the picker holds no date.
class CDatePicker::BlankableEdit final : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;
    bool blank = false;

protected:
    QString textFromDateTime(const QDateTime& value) const override
    {
        return blank ? QStringLiteral(" ") : QDateTimeEdit::textFromDateTime(value);
    }
};

CDatePicker::CDatePicker(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new BlankableEdit(this)), m_value(Now())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    m_check->setObjectName(QStringLiteral("check"));
    m_edit->setObjectName(QStringLiteral("edit"));
    m_check->setChecked(true);
    m_edit->setDateTimeRange(QDateTime(QDate(1800, 1, 1), QTime(1, 1, 1)),
                             QDateTime(QDate(9999, 12, 30), QTime(23, 59, 59)));
    ApplyFormat(FormatFor(false, false));
    connect(m_check, &QCheckBox::toggled, this, &CDatePicker::OnCheckChanged);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        if (m_edit->blank)
            return;
        // A format without time sections must not wipe the held time: picking 3/5 while 14:20 is
        // held keeps 14:20.
        const bool timeShown = m_edit->displayedSections() & QDateTimeEdit::TimeSections_Mask;
        m_value = timeShown ? value : QDateTime(value.date(), m_value.time());
    });
}

QDateTimeEdit* CDatePicker::Edit() const
{
    return m_edit;
}

void CDatePicker::ApplyFormat(const QString& format)
{
    // Both edit calls can fire dateTimeChanged, and the edit clamps a date outside its range, so
    // the value is saved here and put back afterwards.
    const QDateTime value = m_value;
    m_edit->setDisplayFormat(format);
    m_edit->setDateTime(value);
    m_value = value;
    // The text is made again for the blank state.
    m_edit->setDisplayFormat(format);
}

QString CDatePicker::FormatFor(bool dayFirst, bool showTime)
{
    QString format = dayFirst ? QStringLiteral("d/M/yyyy") : QStringLiteral("M/d/yyyy");
    if (showTime)
        format += QStringLiteral(" hh:mm AP");
    return format;
}

int CDatePicker::SetDayFirst(int flag)
{
    m_dayFirst = flag != 0;
    ApplyFormat(FormatFor(m_dayFirst, m_showTime));
    return 1;
}

int CDatePicker::SetShowTime(int flag)
{
    // SetTime on a picker that isn't blank reuses the current format, so it doesn't pick this up;
    // SetDayFirst and ShowValue do.
    m_showTime = flag != 0;
    return 1;
}

int CDatePicker::SetBlank()
{
    const QSignalBlocker block(m_check);
    m_check->setChecked(false);
    // Set before ApplyFormat, since textFromDateTime reads the flag and the change handler uses it
    // to leave m_value alone.
    m_blank = m_edit->blank = true;
    m_edit->setEnabled(false);
    ApplyFormat(m_edit->displayFormat());
    return 1;
}

int CDatePicker::ShowValue()
{
    m_blank = m_edit->blank = false;
    m_edit->setEnabled(true);
    ApplyFormat(FormatFor(m_dayFirst, m_showTime));
    return 1;
}

bool CDatePicker::GetTime(QDateTime& value) const
{
    if (!m_check->isChecked())
        return false;
    value = m_value;
    return true;
}

void CDatePicker::SetTime(const QDateTime& value)
{
    {
        // With signals on, ticking a blank picker would first load the current time through
        // OnCheckChanged.
        const QSignalBlocker block(m_check);
        m_check->setChecked(true);
    }
    m_value = value;
    if (m_blank)
        ShowValue();
    else
        ApplyFormat(m_edit->displayFormat());
}

void CDatePicker::OnCheckChanged(bool checked)
{
    if (!checked) {
        SetBlank();
    } else if (m_blank) {
        m_value = Now();
        ShowValue();
    }
}

void CDatePicker::ShowDate(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid) {
        SetBlank();
        return;
    }
    SetTime(QDateTime(QDate(value.GetYear(), value.GetMonth(), value.GetDay()),
                      QTime(value.GetHour(), value.GetMinute(), value.GetSecond())));
    // SetTime keeps the old format on a picker that wasn't blank; this rebuilds it from the flags.
    ShowValue();
}

COleDateTime CDatePicker::Date() const
{
    QDateTime value;
    // A blank picker and an invalid value both give a default COleDateTime.
    if (!GetTime(value) || !value.isValid())
        return {};
    return COleDateTime(value.date().year(), value.date().month(), value.date().day(),
                        value.time().hour(), value.time().minute(), value.time().second());
}
