// Asks for the text that Find looks for in the solution-tree editor.
#pragma once

#include "CDialog.h"

class CFindTreeItemDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 188, IDC_FIND_TEXT = 3528 };
    static constexpr int kMaxText = 50;

    explicit CFindTreeItemDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The entered text, at most 50 characters; filled by OK.
    QString m_strText;
};
