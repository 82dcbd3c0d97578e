// The Templates page of My Preferences: the technician's own print template per record kind
// and e-mail template per ticket mail event, chosen among the REPORTS folder's files, and the
// doors to editing a template or making a new one.
#pragma once

#include "CMyProfilePage.h"

#include <string>

class QComboBox;

class CMyProfileTemplatesDlg : public CMyProfilePage
{
    Q_OBJECT
public:
    enum {
        IDD = 211,
        // Row kind k (1 to 11) uses IDC_LIST + k - 1 and IDC_EDIT + k - 1.
        IDC_LIST = 3700,
        IDC_EDIT = 3720,
        IDC_CREATE_PRINT = 3740,
        IDC_CREATE_EMAIL = 3741,
    };
    static constexpr int kKinds = 11;
    static constexpr int kFirstEmailKind = 7;
    static constexpr int kNameLimit = 24;

    explicit CMyProfileTemplatesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The lists show the profile's choices; the stores of this page run only on OK.
    void Load() override;
    void Store() override;

    // Fills one row's list: "Use Default", then the row's templates, the profile's choice
    // selected.
    void FillList(int kind, QComboBox* list);
    // The "Edit" button of a row.
    void EditTemplate(int kind, QComboBox* list);
    void OnCreatePrintTemplate();
    void OnCreateEmailTemplate();

    // The right-34 value that enables a row.
    static int RightNeeded(int kind);
    // The right's value for the logged-in technician; 0 without a level.
    static int TemplateRights();
};
