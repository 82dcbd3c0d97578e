// The Edit Field Name dialog: renames one custom caption (with its related captions when asked)
// or one record kind's user-defined-field label.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <string>

class QCheckBox;
class QLineEdit;

class CEditFieldNameDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32011,
        IDC_NAME = 8108,
        IDC_RESET = 8109,
        IDC_CHANGE_ALL = 1007,
        IDC_HELP_BUTTON = 10171
    };
    static constexpr int kHelpId = 100;

    explicit CEditFieldNameDlg(QWidget* parent = nullptr);

    // A caption id to rename.
    void SetFieldId(int id) { m_nFieldId = id; }
    // A user-defined-field label: kind index 0 ticket, 1 user, 2 location, 3 equipment,
    // 4 vendor, 5 technician, and the page control (or its label) the label belongs to.
    void SetUdfMode(int kindIndex, int controlId);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnReset();
    void OnHelp();

    // The text after OK, Windows-1252 bytes.
    const std::string& GetResult() const { return m_strResult; }
    const std::string& GetDefault() const { return m_strDefault; }

private:
    int m_nFieldId = -1;
    int m_bUdfMode = 0;
    int m_nKindIndex = 0;
    int m_nControlId = 0;
    std::string m_strDefault;
    std::string m_strResult;
    QLineEdit* m_edit;
    QCheckBox* m_changeAll;
    CFieldHelper m_helper;
};
