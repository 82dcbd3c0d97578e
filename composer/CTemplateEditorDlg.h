// The template editor's one dialog: the head fields of an e-mail template in ordinary controls,
// the body in a colouring editor, and the set and field lists that insert placeholders. The
// body holds the editing form with LF line ends; the file holds the stored form.
#pragma once

#include "CDialog.h"
#include "CTemplateLanguage.h"
#include "TemplateFile.h"

#include <QString>

#include <filesystem>
#include <memory>

class QPlainTextEdit;

inline constexpr int IDC_TPL_DESCRIPTION = 1023;
inline constexpr int IDC_TPL_TO = 1007;
inline constexpr int IDC_TPL_CC = 1008;
inline constexpr int IDC_TPL_BCC = 1014;
inline constexpr int IDC_TPL_SUBJECT = 1009;
inline constexpr int IDC_TPL_SETS = 1024;
inline constexpr int IDC_TPL_FIELDS = 1022;
inline constexpr int IDC_TPL_BODY = 1005;
inline constexpr int IDC_TPL_NEW = 1004;
inline constexpr int IDC_TPL_OPEN = 1001;
inline constexpr int IDC_TPL_SAVE = 1002;
inline constexpr int IDC_TPL_SAVEAS = 1003;
inline constexpr int IDC_TPL_PRINT = 1006;
inline constexpr int IDC_TPL_HELP = 9;
inline constexpr int IDC_TPL_CLOSE = 2;

struct TEMPLATE_RECIPIENT
{
    const char* szDisplay; // at most 30 characters
    const char* szCode; // at most 20 characters
};

extern const TEMPLATE_RECIPIENT g_TemplateRecipients[6];

class CTemplateAboutDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CTemplateAboutDlg(QWidget* parent = nullptr);
};

class CTemplateEditorDlg : public CDialog
{
    Q_OBJECT
public:
    // `fileName` is the template given on the command line (empty: none); the language
    // definition is read from `languageFile`.
    CTemplateEditorDlg(const QString& fileName, std::filesystem::path languageFile,
                       QWidget* parent = nullptr);
    ~CTemplateEditorDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    void OnNew();
    void OnOpen();
    bool OnSave() { return Save(); }
    bool OnSaveAs() { return SaveAs(); }
    void OnPrint();
    void OnHelp();
    void OnAbout();
    void OnSetSelected();
    void OnFieldSelected();

    bool Save();
    bool SaveAs();
    void OpenFile();
    // Reads a template into the body; false (after the file error box) when it cannot be read.
    bool LoadTemplateFile(const QString& fileName);
    // Writes the body in stored form; false (after a box) when the file is not written.
    bool SaveTemplateText(const QString& fileName);
    bool CollectHeaderFields();
    void ShowHeaderFields();
    void ShowEditControls(bool show);
    void FillSetCombo();
    void FillFieldCombo(char category);
    void FillRecipientCombo();
    void UpdateTitle();
    // The Yes/No/Cancel question before New, Open and Close; false when the command stops.
    bool PromptSave();

    QPlainTextEdit* Body() const { return m_pBody; }
    const QString& FileName() const { return m_strFileName; }
    const TEMPLATE_HEADER& Header() const { return m_Header; }
    const CTemplateLanguage& Language() const { return m_Language; }
    CTemplateHighlighter* Highlighter() const { return m_pHighlighter; }

protected:
    // The body's Tab and Return follow the language's ReplaceTabs and AutoIndent switches.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartEditing();

    QString m_strCmdLineFile;
    QString m_strFileName;
    TEMPLATE_HEADER m_Header;
    char m_cCategory = 0;
    std::filesystem::path m_LanguageFile;
    CTemplateLanguage m_Language;
    QPlainTextEdit* m_pBody = nullptr;
    CTemplateHighlighter* m_pHighlighter = nullptr;
};
