// The large editor for a ticket's problem or resolution text: a spell-checking body with find
// and replace, time and log stamps and a spell check. The caller reads the modified flag and
// the result text after the run.
#pragma once

#include "CDialog.h"

#include <QPointer>

class CSpellEdit;
#include "CFindReplaceDialog.h"
class QMenuBar;

class CTextEditorDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDD = 161,
        IDR_MENU = 162,
        IDC_BODY = 3658,
        ID_HELP_SCREEN = 10171,
        ID_FILE_EXIT = 10112,
        ID_ACCEL_EXIT = 6500,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_CUT = 57635,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_DELETE = 32861,
        ID_EDIT_SELECT_ALL = 32862,
        ID_EDIT_FIND = 57636,
        ID_EDIT_FIND_NEXT = 32863,
        ID_EDIT_REPLACE = 57641,
        ID_INSERT_LOG_STAMP = 32864,
        ID_INSERT_TIME = 32865,
        ID_TOOLS_SPELL = 10098,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        kBodyLimit = 8191,
    };

    explicit CTextEditorDlg(QWidget* parent = nullptr);

    // Inputs, set before the run.
    QString m_strText;
    QString m_strCaption;
    // Outputs: 1 and the body's text when OK ended an edited text.
    int m_bModified = 0;
    QString m_strResult;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;
    // The close box, "Exit" and Esc: ask before dropping changes.
    void OnExit();
    void reject() override;

    // Searches forward from the selection's end; with `replace` a selection equal to the find
    // text is replaced first. 1 when found (and selected).
    int FindNext(const QString& find, bool replace, const QString& replacement = {});
    CSpellEdit* Body() const { return m_pBody; }
    CFindReplaceDialog* FindWindow() const { return m_pFind; }
    QMenuBar* MenuBar() const { return m_pMenuBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildMenu();
    void OpenFindWindow(bool findOnly);
    void OnReplaceAll();
    void AppendStamp(bool logStamp);

    CSpellEdit* m_pBody;
    QMenuBar* m_pMenuBar;
    QPointer<CFindReplaceDialog> m_pFind;
    QString m_strLastFind;
};
