// "Import": reads an exchange text file into the import grid, where the administrator names,
// corrects and checks the columns, and writes the lines into the chosen table once they pass.
#pragma once

#include "CDialog.h"
#include "ExchangeFormat.h"

#include <QPointer>

#include "CBalloonPopup.h"

// The delimiter and separator the import reads with.
extern char g_chImportDelimiter;
extern char g_chImportSeparator;

namespace qv::overseer {

class CImportGrid;

class CImportDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_GRID = 3511,
        IDC_SHOW_INSTRUCTIONS = 3530,
        IDC_VALIDATE = 3560,
        IDC_SAVE_AS = 3562,
        IDC_HELP = 9
    };
    explicit CImportDlg(QWidget* parent = nullptr);
    ~CImportDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Asks for the file and reads it; 1 read, 0 cancelled or unreadable.
    int ReadImportFile();
    void OnValidate();
    void OnShowInstructions();
    void FreeImportLines();

    CImportGrid* Grid() const { return m_pGrid; }
    const ImportFile& File() const { return m_file; }
    CBalloonPopup* Instructions() const { return m_pBalloon; }

protected:
    bool event(QEvent* event) override;

private:
    void OnValidationChanged(bool validated);

    CImportGrid* m_pGrid = nullptr;
    ImportFile m_file;
    QPointer<CBalloonPopup> m_pBalloon;
};

// "Import options": the delimiter and separator of the file.
class CImportOptionsDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_DELIMITER = 3591, IDC_SEPARATOR = 3593 };
    explicit CImportOptionsDlg(QWidget* parent = nullptr);
    void OnOK() override;
};

// "Import to database": the set the lines go into.
class CImportTargetDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_LOCATIONS = 3546,
        IDC_USERS = 3547,
        IDC_TICKETS = 3548,
        IDC_TECHNICIANS = 3549,
        IDC_EQUIPMENT = 3550,
        IDC_VENDORS = 3551,
        IDC_COMPONENTS = 3552
    };
    explicit CImportTargetDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

} // namespace qv::overseer
