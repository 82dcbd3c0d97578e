/*
 * Builds a modeless find window or a find-and-replace window and turns its buttons into signals;
 * it does no searching itself. The owner answers a signal by reading the strings and FindFlags
 * from the dialog. Find Next and Cancel arrive through CDialog's OnCommand as OnOK and OnCancel,
 * while the replace buttons send their signals directly.
 */
#include "CFindReplaceDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CFindReplaceDialog::CFindReplaceDialog(bool findDialogOnly, const QString& findWhat,
                                       const QString& replaceWith, unsigned flags, QWidget* parent)
    : CDialog(parent, findDialogOnly ? 236 : 230, findDialogOnly ? 62 : 94),
      m_findOnly(findDialogOnly)
{
    setObjectName(findDialogOnly ? QStringLiteral("FindDialog")
                                 : QStringLiteral("FindReplaceDialog"));
    setWindowTitle(findDialogOnly ? QStringLiteral("Find") : QStringLiteral("Replace"));
    setModal(false);

    AddStatic(QStringLiteral("Fi&nd what:"), 4, 8, 50, 8);
    // Created right after its label, so that RegisterItem makes it the target of the label's
    // mnemonic.
    AddControl<QLineEdit>(IDC_FINDWHAT, 56, 7, 112, 12);
    AddButton(IDOK, QStringLiteral("&Find Next"), findDialogOnly ? 182 : 174, 4, 50, 14, true);
    if (findDialogOnly) {
        AddControl<QCheckBox>(IDC_WHOLEWORD, 4, 26, 100, 12)
            ->setText(QStringLiteral("Match &whole word only"));
        AddControl<QCheckBox>(IDC_MATCHCASE, 4, 42, 64, 12)->setText(QStringLiteral("Match &case"));
        // Only a frame: the radio buttons are children of the dialog, and as siblings they exclude
        // each other.
        AddControl<QGroupBox>(IDC_STATIC, 107, 22, 68, 32)->setTitle(QStringLiteral("Direction"));
        AddControl<QRadioButton>(IDC_UP, 111, 38, 25, 12)->setText(QStringLiteral("&Up"));
        AddControl<QRadioButton>(IDC_DOWN, 138, 38, 35, 12)->setText(QStringLiteral("&Down"));
        AddButton(IDCANCEL, QStringLiteral("Cancel"), 182, 21, 50, 14);
        CheckDlgButton((flags & FR_DOWN) ? IDC_DOWN : IDC_UP, BST_CHECKED);
    } else {
        AddStatic(QStringLiteral("Re&place with:"), 4, 26, 52, 8);
        AddControl<QLineEdit>(IDC_REPLACEWITH, 56, 24, 112, 12);
        AddControl<QCheckBox>(IDC_WHOLEWORD, 5, 46, 104, 12)
            ->setText(QStringLiteral("Match &whole word only"));
        AddControl<QCheckBox>(IDC_MATCHCASE, 5, 62, 59, 12)->setText(QStringLiteral("Match &case"));
        AddButton(IDC_REPLACE, QStringLiteral("&Replace"), 174, 21, 50, 14);
        AddButton(IDC_REPLACEALL, QStringLiteral("Replace &All"), 174, 38, 50, 14);
        AddButton(IDCANCEL, QStringLiteral("Cancel"), 174, 55, 50, 14);
        SetDlgItemText(IDC_REPLACEWITH, replaceWith);
        // CDialog connects only OK and Cancel by itself, so these two need their own handlers.
        connect(Item<QPushButton>(IDC_REPLACE), &QPushButton::clicked, this,
                [this] { Q_EMIT ReplaceRequested(); });
        connect(Item<QPushButton>(IDC_REPLACEALL), &QPushButton::clicked, this,
                [this] { Q_EMIT ReplaceAllRequested(); });
    }
    CheckDlgButton(IDC_WHOLEWORD, (flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MATCHCASE, (flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_FINDWHAT, findWhat);
    connect(Item<QLineEdit>(IDC_FINDWHAT), &QLineEdit::textChanged, this,
            [this] { UpdateButtons(); });
    // The text was set before the connection, so the first state has to be worked out here.
    UpdateButtons();
}

void CFindReplaceDialog::UpdateButtons()
{
    // Nothing to look for: nothing to press but Cancel.
    const bool any = !GetFindString().isEmpty();
    EnableItem(IDOK, any);
    // The find-only layout has neither replace button, and EnableItem passes over the missing ids.
    EnableItem(IDC_REPLACE, any);
    EnableItem(IDC_REPLACEALL, any);
}

QString CFindReplaceDialog::GetFindString() const
{
    return GetDlgItemText(IDC_FINDWHAT);
}

QString CFindReplaceDialog::GetReplaceString() const
{
    // Empty in the find-only layout, which has no such field.
    return GetDlgItemText(IDC_REPLACEWITH);
}

bool CFindReplaceDialog::SearchDown() const
{
    // The replace layout has no direction buttons and searches downwards.
    return m_findOnly ? IsDlgButtonChecked(IDC_DOWN) == BST_CHECKED : true;
}

bool CFindReplaceDialog::MatchCase() const
{
    return IsDlgButtonChecked(IDC_MATCHCASE) == BST_CHECKED;
}

bool CFindReplaceDialog::MatchWholeWord() const
{
    return IsDlgButtonChecked(IDC_WHOLEWORD) == BST_CHECKED;
}

QTextDocument::FindFlags CFindReplaceDialog::FindFlags() const
{
    // No flags means forward, ignoring case, parts of words included; Up with Match case gives
    // FindBackward and FindCaseSensitively.
    QTextDocument::FindFlags f;
    if (!SearchDown())
        f |= QTextDocument::FindBackward;
    if (MatchCase())
        f |= QTextDocument::FindCaseSensitively;
    if (MatchWholeWord())
        f |= QTextDocument::FindWholeWords;
    return f;
}

// Does not call EndDialog, unlike the base. The text is tested again because accept can lead here
// without the button.
void CFindReplaceDialog::OnOK()
{
    // Find Next: the window stays open.
    if (!GetFindString().isEmpty())
        Q_EMIT FindNextRequested();
}

void CFindReplaceDialog::OnCancel()
{
    // Sent before the end, so the owner hears of it while the dialog is still open; Esc takes this
    // path too, through reject.
    Q_EMIT Terminating();
    EndDialog(IDCANCEL);
}
