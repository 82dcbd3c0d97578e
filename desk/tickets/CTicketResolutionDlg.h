// The Resolution page: the problem and resolution texts and four switches of the ticket.
#pragma once

#include "CTicketPage.h"

// Declares a page that moves two texts and four flags between its controls and the ticket:
// ShowResolution loads them and StoreResolution writes them back, and both return at once while
// m_pTicket is null.
class CSpellEdit;

class CTicketResolutionDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum {
        IDD = 113,
        IDC_PROBLEM = 3651,
        IDC_RESOLUTION = 3660,
        IDC_PROBLEM_CAPTION = 9228,
        IDC_RESOLUTION_CAPTION = 9229,
        IDC_EDIT_PROBLEM = 1189,
        IDC_EDIT_RESOLUTION = 1146,
        IDC_STAMP_PROBLEM = 1128,
        IDC_STAMP_RESOLUTION = 1158,
        IDC_SIGNIFICANT = 3665,
        IDC_PRIVATE = 3666,
        IDC_NO_ARCHIVE = 3662,
        IDC_SHOW_FLAG = 3663,
    };
    // OnInitDialog sets this one limit on both text controls.
    static constexpr int kTextLimit = 8191;
    static constexpr int kFocusProblemMessage = 2525;

    explicit CTicketResolutionDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ShowResolution(int reload);
    void StoreResolution();
    void DisableControls() override;
    void SpellCheck();
    void FocusProblem();
    // True picks the resolution text and false the problem text, here and in OnStamp.
    void OnEditText(bool resolution);
    void OnStamp(bool resolution);

    CSpellEdit* ProblemEdit() const;
    CSpellEdit* ResolutionEdit() const;
};
