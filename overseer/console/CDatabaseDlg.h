// The raw record editor: one table of the data directory record by record, every field as
// stored and deleted records marked, with delete, undelete and the overwrite of one field.
#pragma once

#include "CDialog.h"
#include "d4all.h"

#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace qv::overseer {

// The edit of one field's stored text.
class CFieldValueDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_LABEL = 3503, IDC_LINE = 3504, IDC_MEMO = 3505 };
    // `bytes` is the field's stored text (Windows-1252); `length` its width in bytes.
    CFieldValueDlg(QWidget* parent, int index, const std::string& name, char type, int length,
                   const std::string& bytes);
    bool OnInitDialog() override;
    void OnOK() override;
    // The accepted text as stored bytes.
    const std::string& Bytes() const { return m_bytes; }
    void SetText(const QString& text);

    // Whether a text may be stored in a field of this type and width: empty always; no longer
    // than the field in Windows-1252 bytes (memos have no limit); digits only for dates and
    // numbers, and a date of all eight or none.
    static bool Acceptable(char type, int length, const std::string& bytes);

private:
    char m_cType;
    int m_nLength;
    std::string m_bytes;
    QLineEdit* m_pLine = nullptr;
    QPlainTextEdit* m_pMemo = nullptr;
};

// Asks for a technician's password when his id changes: the stored password code is made with
// the id, so it must be made again under the new one, and the password is not kept anywhere.
class CTechPasswordDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_PROMPT = 3508, IDC_PASSWORD = 3509 };
    CTechPasswordDlg(QWidget* parent, const QString& oldId, const QString& newId);
    void OnOK() override;
    void SetPassword(const QString& password);
    // The typed password as stored bytes.
    const std::string& Password() const { return m_strPassword; }

private:
    std::string m_strPassword;
};

class CDatabaseDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_LIST = 3502,
        IDC_DELETE = 3506,
        IDC_UNDELETE = 3507,
        IDC_WARNING = 4915,
        IDC_HELP = 9
    };
    explicit CDatabaseDlg(QWidget* parent = nullptr);
    ~CDatabaseDlg() override;
    // The table kind 1 to 10 of the View DB Structures menu.
    void SetTable(int kind);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QTableWidget* List() const { return m_pList; }
    void OnSelectionChanged();
    void OnDelete();
    void OnUnDelete();
    // Edits the field of a list cell (column 1 on are the fields).
    void EditCell(int row, int column);
    // The table's path for a kind; empty outside 1 to 10.
    static std::string TablePath(int kind);

private:
    struct Field
    {
        std::string name;
        char type;
        int length;
        int decimals;
    };
    void FillList();
    QString CellText(int field);
    std::string FieldBytes(int field);
    void StoreField(int field, const std::string& bytes);
    // A technician's new id with his password code made again under it; false when the
    // password is not given or does not match the stored code, and nothing is changed then.
    bool RenameTechnician(int field, const std::string& newId);
    int FieldIndex(const char* name) const;
    long RecordOfRow(int row) const;
    void CloseTable();

    int m_nKind = 0;
    std::string m_strPath;
    DATA4* m_pData = nullptr;
    std::vector<Field> m_fields;
    QTableWidget* m_pList = nullptr;
};

} // namespace qv::overseer
