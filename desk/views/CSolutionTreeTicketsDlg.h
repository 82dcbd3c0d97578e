// The Solution Tree Tickets dialog: finds earlier tickets (or archived ones) classified like a
// solution-tree item, newest first, one at a time, and pastes the shown ticket's
// classification, problem or resolution back to the solution tree's caller.
#pragma once

#include "CBTick.h"
#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <array>
#include <string>

// What the dialog and its caller exchange: the chosen item's names going in, the pasted ones
// and the two texts, whole, coming back.
struct TreePasteBlock
{
    std::string strProduct;
    std::string strCategory;
    std::string strSymptom;
    std::string strResCode;
    std::string strProblem;
    std::string strResolution;
    int bPasteAllowed = 0;
};

class CSolutionTreeTicketsDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 253,
        IDC_CHOSEN_CATEGORY = 8014,
        IDC_CHOSEN_PRODUCT = 8015,
        IDC_CHOSEN_SYMPTOM = 8017,
        IDC_CHOSEN_RESCODE = 8019,
        IDC_MATCH_CATEGORY = 8327,
        IDC_MATCH_PRODUCT,
        IDC_MATCH_SYMPTOM,
        IDC_MATCH_RESCODE,
        IDC_ALL_TICKETS = 8311,
        IDC_OPEN_TICKETS,
        IDC_CLOSED_TICKETS,
        IDC_SIGNIFICANT_ONLY,
        IDC_WORD = 8358,
        IDC_SCAN_TICKETS = 8309,
        IDC_SCAN_ARCHIVE = 8310,
        IDC_MESSAGE = 8324,
        IDC_TICKET_NR = 8323,
        IDC_STATUS = 8325,
        IDC_ASSIGNED = 8326,
        IDC_USER = 8341,
        IDC_LOCATION = 8342,
        IDC_RESULT_GROUP = 8332,
        IDC_CLASS_GROUP = 8331,
        IDC_CATEGORY = 8034,
        IDC_PRODUCT = 8036,
        IDC_SYMPTOM = 8038,
        IDC_RESCODE = 8040,
        IDC_SIGNIFICANT = 8343,
        IDC_PROBLEM = 8319,
        IDC_RESOLUTION = 8320,
        IDC_PROBLEM_LABEL = 8321,
        IDC_RESOLUTION_LABEL = 8322,
        IDC_PASTE_GROUP = 8345,
        IDC_PASTE_PROBLEM = 8346,
        IDC_PASTE_CLASS = 8347,
        IDC_PASTE_RESOLUTION = 8348,
        IDC_PASTE = 8351,
        IDC_PREV = 8349,
        IDC_NEXT = 8350,
        IDC_HELP_BUTTON = 10171,
    };
    static constexpr int kHelpId = 8004;
    static constexpr int kRightOk = 2;

    explicit CSolutionTreeTicketsDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    int m_nChosenItem = -1; // in g_ppTreeItems
    TreePasteBlock m_Block;
    // Read by the caller afterwards: classification, problem, resolution pasted.
    int m_bPasted[3] = {0, 0, 0};

    bool OnInitDialog() override;
    void OnScanTickets();
    void OnScanArchive();
    void OnPrev();
    void OnNext();
    void OnPaste();
    void OnHelp();

    int ScanMode() const { return m_nScanMode; }
    bool TicketShown() const { return m_bTicketShown; }
    // The shown ticket's field (the long texts are in ShownProblem and ShownResolution).
    const std::string& ShownField(CBTick::Field f) const
    {
        return m_shown[static_cast<size_t>(f) - 1];
    }
    const std::string& ShownProblem() const { return m_strShownProblem; }
    const std::string& ShownResolution() const { return m_strShownResolution; }

private:
    CBTick& ScanTable();
    void Scan(int mode);
    // Walks the scan's table backward or forward to the next matching ticket; the current
    // record is tested first when `testCurrent`.
    bool Search(bool backward, bool testCurrent);
    void ShowTicket();
    void HideResultArea();
    void ShowResultArea();
    void SetMessage(const QString& text);

    CFieldHelper m_helper;
    std::array<std::string, CBTick::FieldCount> m_shown;
    std::string m_strShownProblem, m_strShownResolution;
    std::string m_chosen[4]; // category, product, symptom, resolution code
    int m_nScanMode = 0;
    bool m_bTicketShown = false;
    std::string m_strSearchWord;
};
