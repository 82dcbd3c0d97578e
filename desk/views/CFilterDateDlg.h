// The Filter Date dialog: edits one date bound of the filter the Edit Filter dialog is editing,
// as a fixed day or one of the relative forms resolved whenever the view is used.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewDef.h"

#include <cstdint>

class CDatePicker;

class CFilterDateDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 218,
        IDC_EARLIEST = 7060,
        IDC_LATEST = 7061,
        IDC_SPECIFIC = 7062,
        IDC_BEGIN_WEEK = 7063,
        IDC_BEGIN_MONTH = 7064,
        IDC_BEGIN_YEAR = 7065,
        IDC_RELATIVE = 7066,
        IDC_DAYS = 7067,
        IDC_DAYS_SPIN = 7068,
        IDC_CAPTION = 7069,
        IDC_BOUND_TEXT = 7070,
        IDC_DATE = 8000,
    };

    explicit CFilterDateDlg(QWidget* parent = nullptr);

    // Set by the Edit Filter dialog: the "Edit" button that opened it and the record.
    int m_nButton = 0;
    CViewDef* m_pViewDef = nullptr;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnChoice(int radioId);
    void OnDaysChanged();

    int32_t Value() const { return m_nValue; }
    uint8_t Kind() const { return m_cKind; }
    CDatePicker* Picker() const;

private:
    ViewDateBound* Bound() const;
    void Refresh();
    void ShowPickerDay();
    int32_t PickerDay() const;

    int32_t m_nValue = 0;
    uint8_t m_cKind = kDateEarliest;
    bool m_bSettingDays = false;
};
