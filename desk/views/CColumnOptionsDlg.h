// The Column Options dialog: what one column of the ticket grid shows and how (field,
// justification, date style, code, description and icon of coded fields, elapsed-time style).
// It edits the grid's descriptor of the clicked column; the view takes the change the next time
// the grid is stored into it.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

#include <cstdint>

struct GridColumn;

class CColumnOptionsDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 165,
        IDC_FIELD = 3058,
        IDC_LEFT = 3060,
        IDC_CENTER = 3061,
        IDC_RIGHT = 3062,
        IDC_DATE_SHORT = 3063,
        IDC_DATE_LONG = 3064,
        IDC_CODE = 3065,
        IDC_DESCRIPTION = 3066,
        IDC_ICON = 3067,
        IDC_ELAPSED_FULL = 3068,
        IDC_ELAPSED_DAYS = 3069,
        IDC_ELAPSED_GRAPH = 3070,
        IDC_HELP_BUTTON = 3071,
    };
    static constexpr int kHelpId = 6504;
    static constexpr int kBlankColumn = 1;

    explicit CColumnOptionsDlg(QWidget* parent = nullptr);

    // Set by the caller before the run; holds the new values after IDOK.
    GridColumn* m_pColumn = nullptr;

    static bool IsCodedField(int column);
    static bool HasIcon(int column);
    static bool IsDateField(int column);
    static bool IsElapsedField(int column);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnFieldChanged();

private:
    void UpdateControls(int column);

    uint8_t m_cJustify = 0;
    uint8_t m_cDateStyle = 0;
    uint8_t m_cCodeFlags = 0;
    uint8_t m_cElapsedStyle = 0;
    int m_nColumn = kBlankColumn;
};
