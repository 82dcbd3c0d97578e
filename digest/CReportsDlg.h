// The reports program's main dialog: the tree of report groups and reports read from the report
// list file of the data directory's reports folder.
#pragma once

#include "CDialog.h"

#include <filesystem>
#include <string>
#include <vector>

class QTreeWidget;

inline constexpr int IDC_REPORT_TREE = 1000;
inline constexpr int IDC_REPORT_PICTURE = 5106;

struct REPORT_LIST_ENTRY
{
    char cKind = 0; // 'p' report, 'g' group
    char cOption1 = 0;
    char cOption2 = 0;
    std::string strCode;
    std::string strTitle;
    std::string strRange; // groups: "1000 - 1099"
};

// The lines of a report list as the program reads them: pieces of at most 99 characters in
// text mode (CR LF is one line feed), up to the end or the first line shorter than 10
// characters with its line break. Comment lines are skipped.
std::vector<REPORT_LIST_ENTRY> ParseReportList(const std::string& bytes);

class CReportsAboutDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CReportsAboutDlg(QWidget* parent = nullptr);
};

class CReportsDlg : public CDialog
{
    Q_OBJECT
public:
    // The list is QVREPTS.QVW in the reports folder of `dataDir` (a stored path).
    explicit CReportsDlg(std::string dataDir, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    int ReadReportList();
    void FillReportTree();
    void OnHelp();
    void OnAbout();

    QTreeWidget* Tree() const { return m_pTree; }
    const std::vector<REPORT_LIST_ENTRY>& Entries() const { return m_Entries; }

private:
    std::string m_strDataDir;
    std::vector<REPORT_LIST_ENTRY> m_Entries;
    QTreeWidget* m_pTree = nullptr;
};
