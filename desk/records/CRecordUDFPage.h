// The user-defined-fields page ("Other") of the record dialogs: only the fields whose label is
// set for the record kind show; with none set, a hint with "Settings" and "Don't show me
// again". Each record dialog makes one for its kind and points it at its record's values.
#pragma once

#include "CRecordPage.h"

#include <string_view>

class CUdfValues;
class QComboBox;

class CRecordUDFPage : public CRecordPage
{
    Q_OBJECT
public:
    using ListFiller = void (*)(QComboBox*, std::string_view, int);
    struct Kind
    {
        int templateId;
        int kindBit; // kUdfKindUser …
        const char* settingsArgument; // the supervisor program's editor of the kind's labels
        ListFiller fillList1;
        ListFiller fillList2;
    };
    static constexpr int IDC_LIST1 = 3710;
    static constexpr int IDC_LIST2 = 3711;

    CRecordUDFPage(const Kind& kind, QWidget* parent = nullptr);

    void InitPage() override;
    void LoadFields() override;
    void StoreFields() override;
    void OnDontShowAgain();
    void OnSettings();

    CUdfValues* m_pValues = nullptr;

private:
    // Gives each caption and check box the room of its whole text, moving later columns right.
    void FitLabels();

    Kind m_kind;
};

// The User dialog's page.
class CUserUDFDlg : public CRecordUDFPage
{
    Q_OBJECT
public:
    enum { IDD = 180 };
    explicit CUserUDFDlg(QWidget* parent = nullptr);
};
