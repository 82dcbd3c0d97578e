// The modeless Find and Find/Replace window of text editors. It edits nothing itself: its
// buttons raise signals, and the editor reads the find text, the replacement and the options.
#pragma once

#include "CDialog.h"

#include <QTextDocument>

// Option flags as the editors store them.
inline constexpr unsigned FR_DOWN = 0x1;
inline constexpr unsigned FR_WHOLEWORD = 0x2;
inline constexpr unsigned FR_MATCHCASE = 0x4;

class CFindReplaceDialog : public CDialog
{
    Q_OBJECT
public:
    // Control ids, as the system's find window numbers them.
    enum {
        IDC_FINDWHAT = 1152,
        IDC_REPLACEWITH = 1153,
        IDC_WHOLEWORD = 1040,
        IDC_MATCHCASE = 1041,
        IDC_UP = 1056,
        IDC_DOWN = 1057,
        IDC_REPLACE = 1024,
        IDC_REPLACEALL = 1025
    };

    // A find-only window lacks the replacement and the replace buttons (and has Up/Down).
    CFindReplaceDialog(bool findDialogOnly, const QString& findWhat,
                       const QString& replaceWith = {}, unsigned flags = FR_DOWN,
                       QWidget* parent = nullptr);

    QString GetFindString() const;
    QString GetReplaceString() const;
    bool SearchDown() const;
    bool MatchCase() const;
    bool MatchWholeWord() const;
    // The options as QTextDocument search flags (backward when searching up).
    QTextDocument::FindFlags FindFlags() const;
    bool IsFindOnly() const { return m_findOnly; }

    void OnOK() override;
    void OnCancel() override;

Q_SIGNALS:
    void FindNextRequested();
    void ReplaceRequested();
    void ReplaceAllRequested();
    // The window is closing; the editor drops its pointer to it.
    void Terminating();

private:
    void UpdateButtons();
    bool m_findOnly;
};
