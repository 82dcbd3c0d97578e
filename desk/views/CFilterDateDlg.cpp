/*
 * Edits one of the six date bounds of a view filter, chosen by the button id in m_nButton.
 * OnInitDialog() copies the bound into m_nValue and m_cKind, the handlers change those two and
 * Refresh() shows them, so the record stays as it was until OnOK() writes the pair back through
 * Bound(). The meaning of m_nValue follows m_cKind: a day number for kDateFixed, the entered count
 * for kDateTodayPlus, and 0 once another kind is chosen. The caller must set m_nButton and
 * m_pViewDef before the run.
 */
#include "CFilterDateDlg.h"

#include "CDatePicker.h"
#include "DateKeys.h"
#include "FilterCriteria.h"
#include "SystemSettings.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

struct BoundChoice
{
    int nButton;
    int nBound; // ViewDateIndex
    const char* pszCaption;
    int nRemoved; // the default radio button this bound never offers
};

// The ids are those of the Edit buttons in the filter dialog. For an id missing here Bound()
// returns null, and OK then closes the dialog without storing anything.
constexpr BoundChoice kBounds[] = {
    {7016, kEnteredFrom, "Input Date From:", CFilterDateDlg::IDC_LATEST},
    {7018, kEnteredTo, "Input Date To:", CFilterDateDlg::IDC_EARLIEST},
    {7021, kResolvedFrom, "Closed Date From:", CFilterDateDlg::IDC_LATEST},
    {7023, kResolvedTo, "Closed Date To:", CFilterDateDlg::IDC_EARLIEST},
    {7026, kReviewFrom, "Review Date From:", CFilterDateDlg::IDC_LATEST},
    {7028, kReviewTo, "Review Date To:", CFilterDateDlg::IDC_EARLIEST},
};

const BoundChoice* ChoiceOf(int button)
{
    for (const BoundChoice& c : kBounds)
        if (c.nButton == button)
            return &c;
    return nullptr;
}

struct Radio
{
    int id;
    const char* text;
    uint8_t kind;
};

// The order of the rows sets the layout. They start at 22 and step by 14, so the third sits at 50
// beside the date picker and the seventh at 106 beside the day count. Moving a row means moving
// those controls too.
constexpr Radio kRadios[] = {
    {CFilterDateDlg::IDC_EARLIEST, "Earliest Date (Default)", kDateEarliest},
    {CFilterDateDlg::IDC_LATEST, "Latest Date (Default)", kDateLatest},
    {CFilterDateDlg::IDC_SPECIFIC, "Specific Date", kDateFixed},
    {CFilterDateDlg::IDC_BEGIN_WEEK, "Beginning of Week", kDateWeekStart},
    {CFilterDateDlg::IDC_BEGIN_MONTH, "Beginning of Month", kDateMonthStart},
    {CFilterDateDlg::IDC_BEGIN_YEAR, "Beginning of Year", kDateYearStart},
    {CFilterDateDlg::IDC_RELATIVE, "Relative Date", kDateTodayPlus},
};

} // namespace

CFilterDateDlg::CFilterDateDlg(QWidget* parent) : CDialog(parent, 200, 170)
{
    setWindowTitle(QStringLiteral("Filter Date"));
    setObjectName(QStringLiteral("FilterDateDlg"));
    AddStatic(QString(), 7, 7, 90, 8, IDC_CAPTION);
    AddStatic(QString(), 100, 7, 93, 8, IDC_BOUND_TEXT);
    int y = 22;
    for (const Radio& r : kRadios) {
        auto* radio = AddControl<QRadioButton>(r.id, 14, y, 100, 10);
        radio->setText(QString::fromLatin1(r.text));
        connect(radio, &QRadioButton::clicked, this, [this, id = r.id] { OnChoice(id); });
        y += 14;
    }
    auto* picker = AddControl<CDatePicker>(IDC_DATE, 118, 50, 75, 12);
    picker->SetDayFirst(0);
    auto* days = AddControl<QLineEdit>(IDC_DAYS, 118, 106, 40, 12);
    days->setMaxLength(6);
    auto* spin = AddControl<QSpinBox>(IDC_DAYS_SPIN, 160, 106, 12, 12);
    spin->setRange(-365, 0);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A step travels through the edit box: at -7 the text becomes "-7", textChanged runs
    // OnDaysChanged(), and that stores -7 in m_nValue. The range limits the spin box only; a typed
    // number is not held to it.
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_bSettingDays)
            SetDlgItemText(IDC_DAYS, QString::number(value));
    });
    connect(days, &QLineEdit::textChanged, this, [this] { OnDaysChanged(); });
    AddButton(IDOK, QStringLiteral("OK"), 88, 150, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 143, 150, 50, 14);
}

CDatePicker* CFilterDateDlg::Picker() const
{
    return Item<CDatePicker>(IDC_DATE);
}

ViewDateBound* CFilterDateDlg::Bound() const
{
    const BoundChoice* choice = ChoiceOf(m_nButton);
    return choice && m_pViewDef ? &m_pViewDef->filter.dates[choice->nBound] : nullptr;
}

bool CFilterDateDlg::OnInitDialog()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    Item<QSpinBox>(IDC_DAYS_SPIN)->setDisplayIntegerBase(10);
    if (const BoundChoice* choice = ChoiceOf(m_nButton)) {
        SetDlgItemText(IDC_CAPTION, QString::fromLatin1(choice->pszCaption));
        EnableItem(choice->nRemoved, false);
        ShowItem(choice->nRemoved, false);
    }
    if (const ViewDateBound* bound = Bound()) {
        m_nValue = bound->nValue;
        m_cKind = bound->cKind;
    }
    Picker()->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
    if (m_cKind == kDateFixed) {
        CheckDlgButton(IDC_SPECIFIC, BST_CHECKED);
        ShowPickerDay();
    }
    if (m_cKind == kDateTodayPlus) {
        // textChanged also fires for text set from code. The flag makes OnDaysChanged() ignore
        // this one, since the value came from m_nValue.
        m_bSettingDays = true;
        SetDlgItemText(IDC_DAYS, QString::number(m_nValue));
        m_bSettingDays = false;
    }
    Refresh();
    return true;
}

void CFilterDateDlg::ShowPickerDay()
{
    // The stored day, or today when none is stored yet.
    int month = 0, day = 0, year = 0;
    if (m_nValue != 0)
        DayNumberToDate(m_nValue, month, day, year);
    // The year is still 0 when no day was converted, which selects today.
    const QDate date = year ? QDate(year, month, day) : QDate::currentDate();
    Picker()->SetTime(QDateTime(date, QTime(0, 0)));
}

// Returns kNoDateKey when the picker gives no date, so callers must test for it before they store
// the result.
int32_t CFilterDateDlg::PickerDay() const
{
    QDateTime value;
    if (!Picker()->GetTime(value))
        return kNoDateKey;
    return YYYYMMDDToDateKey(value.date().toString(QStringLiteral("yyyyMMdd")).toStdString());
}

void CFilterDateDlg::Refresh()
{
    const ViewDateBound bound {m_nValue, m_cKind};
    SetDlgItemText(IDC_BOUND_TEXT, QString::fromLatin1(FilterBoundText(bound, false)));
    for (const Radio& r : kRadios)
        if (r.kind == m_cKind) {
            CheckDlgButton(r.id, BST_CHECKED);
            // isVisible() is false for the radio removed for this bound and while the dialog is
            // not on screen, so the focus is left alone in both cases.
            if (GetDlgItem(r.id)->isVisible())
                FocusItem(r.id);
        }
    ShowItem(IDC_DATE, m_cKind == kDateFixed);
    const bool relative = m_cKind == kDateTodayPlus;
    EnableItem(IDC_DAYS, relative);
    EnableItem(IDC_DAYS_SPIN, relative);
    ShowItem(IDC_DAYS, relative);
    ShowItem(IDC_DAYS_SPIN, relative);
}

void CFilterDateDlg::OnChoice(int radioId)
{
    for (const Radio& r : kRadios) {
        if (r.id != radioId)
            continue;
        m_cKind = r.kind;
        // A new choice starts from 0, which makes ShowPickerDay() offer today. That day is read
        // back at once so that Refresh() can print it; if it cannot be read, the value stays 0.
        m_nValue = 0;
        if (r.kind == kDateFixed) {
            ShowPickerDay();
            const int32_t day = PickerDay();
            m_nValue = day == kNoDateKey ? 0 : day;
        } else if (r.kind == kDateTodayPlus) {
            // The flag covers both calls, because the edit box and the spin box each signal their
            // own change.
            m_bSettingDays = true;
            SetDlgItemText(IDC_DAYS, QStringLiteral("0"));
            Item<QSpinBox>(IDC_DAYS_SPIN)->setValue(0);
            m_bSettingDays = false;
        }
        Refresh();
        return;
    }
}

void CFilterDateDlg::OnDaysChanged()
{
    if (m_bSettingDays || m_cKind != kDateTodayPlus)
        return;
    bool valid = false;
    const int value = GetDlgItemText(IDC_DAYS).trimmed().toInt(&valid);
    // Text that is not a whole number leaves m_nValue at the last good one.
    if (!valid) {
        FocusItem(IDC_DAYS_SPIN);
        return;
    }
    m_nValue = value;
    const ViewDateBound bound {m_nValue, m_cKind};
    SetDlgItemText(IDC_BOUND_TEXT, QString::fromLatin1(FilterBoundText(bound, false)));
}

void CFilterDateDlg::OnOK()
{
    // Changes made in the picker do not reach m_nValue by themselves, so the day is read again
    // here. Without a usable date the dialog stays open with the focus on the picker, and the
    // record is not touched.
    if (IsDlgButtonChecked(IDC_SPECIFIC) == BST_CHECKED) {
        const int32_t day = PickerDay();
        if (day == kNoDateKey) {
            FocusItem(IDC_DATE);
            return;
        }
        m_cKind = kDateFixed;
        m_nValue = day;
        const ViewDateBound bound {m_nValue, m_cKind};
        SetDlgItemText(IDC_BOUND_TEXT, QString::fromLatin1(FilterBoundText(bound, false)));
    }
    if (ViewDateBound* bound = Bound()) {
        bound->nValue = m_nValue;
        bound->cKind = m_cKind;
    }
    EndDialog(IDOK);
}
