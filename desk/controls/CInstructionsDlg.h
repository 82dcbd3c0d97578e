// The "Instructions" notice of the record dialogs: one of three fixed messages chosen by the
// owner before it is shown.
#pragma once

#include "CDialog.h"

inline constexpr int IDD_INSTRUCTIONS = 32012;
inline constexpr int IDC_INSTRUCTIONS_TEXT = 8072;
inline constexpr int IDC_INSTRUCTIONS_DONT_SHOW = 8070;

class CInstructionsDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CInstructionsDlg(QWidget* parent = nullptr);

    // Caption, message and buttons by the mode; topmost, in place.
    bool OnInitDialog() override;

    int m_nMode = 0; // 1 field names, 2 invalid status, 3 save question
    QString m_strCaption;
    QString m_strMessage;
};
