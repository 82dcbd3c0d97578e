// The Operation page of My Preferences: new-ticket notices and the poll interval, the record
// kinds whose user-defined-fields page stays hidden, search and display options, and the switch
// that lets the technician rename dialog captions.
#pragma once

#include "CMyProfilePage.h"

class CMyProfileOperationDlg : public CMyProfilePage
{
    Q_OBJECT
public:
    enum {
        IDD = 208,
        IDC_MY_HIGH = 3300,
        IDC_MY_LOW = 3301,
        IDC_UNASSIGNED_HIGH = 3302,
        IDC_UNASSIGNED_LOW = 3303,
        IDC_DEPT_HIGH = 3304,
        IDC_DEPT_LOW = 3305,
        IDC_WANT_MESSAGE = 3306,
        IDC_WANT_BEEP = 3307,
        IDC_CHECK_EVERY = 3308,
        IDC_UDF_ALL = 3310,
        IDC_UDF_TICKET = 3311,
        IDC_UDF_USER = 3312,
        IDC_UDF_LOCATION = 3313,
        IDC_UDF_EQUIPMENT = 3314,
        IDC_UDF_VENDOR = 3315,
        IDC_UDF_TECHNICIAN = 3316,
        IDC_PROGRESS_BAR = 3320,
        IDC_ALWAYS_REFRESH = 3321,
        IDC_SHOW_HOW_DO_I = 3322,
        IDC_OLD_STYLE_MENU = 3323,
        IDC_EDIT_FIELD_NAMES = 3324,
    };
    // The record-kind boxes of the Don't Show list and their bits, in list order.
    struct KindBox
    {
        int id;
        int bit;
    };
    static const KindBox kKindBoxes[6];

    explicit CMyProfileOperationDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void Load() override;
    void Store() override;

    void OnUdfAll();
    void OnUdfKind(int id);
    void OnEditFieldNames();
};
