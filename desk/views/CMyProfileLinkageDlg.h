// The Linkage page of My Preferences: an outside program per record kind with its parameters
// and menu text, and the external knowledge base, web browser and memo word processor.
#pragma once

#include "CMyProfilePage.h"

#include <vector>

class CMyProfileLinkageDlg : public CMyProfilePage
{
    Q_OBJECT
public:
    enum {
        IDD = 210,
        // Row k (0 ticket, 1 user, 2 location, 3 technician, 4 equipment, 5 vendor) uses
        // IDC_COMMAND + k and so on.
        IDC_COMMAND = 3600,
        IDC_BROWSE = 3610,
        IDC_PARAMETERS = 3620,
        IDC_MENU_TEXT = 3630,
        IDC_KNOWLEDGE_BASE = 3640,
        IDC_WEB_BROWSER = 3641,
        IDC_WORD_PROCESSOR = 3642,
        IDC_BROWSE_KNOWLEDGE_BASE = 3650,
        IDC_BROWSE_WEB_BROWSER = 3651,
        IDC_BROWSE_WORD_PROCESSOR = 3652,
    };
    static constexpr int kRows = 6;
    static constexpr int kCommandLimit = 254;
    static constexpr int kMenuTextLimit = 24;
    static constexpr int kParametersLimit = 29;

    explicit CMyProfileLinkageDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void Load() override;
    void Store() override;

    // The "..." of a box: the chosen program's path goes into it; Cancel leaves it.
    void BrowseProgram(int boxId);

    // The merge names offered in a row's parameter list, in order.
    static std::vector<const char*> MergeNames(int row);
};
