/*
 * Edits a ticket's problem and resolution texts and four of its flags. ShowResolution fills the
 * controls from the ticket and StoreResolution writes them back; in between, the text editor and
 * the stamp buttons change the controls alone, so their results reach the ticket with the next
 * store. OnInitDialog sets the length limits and enables two of the boxes according to the user's
 * rights. DisableControls locks the page, and the edit and stamp handlers respect that by testing
 * whether their text control is enabled.
 */
#include "CTicketResolutionDlg.h"

#include "CSpellEdit.h"
#include "CTextEditorDlg.h"
#include "Cp1252.h"
#include "SpellDictionaries.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// These two rights decide in OnInitDialog whether the No Archive and Private boxes are enabled;
// the Significant and Show Flag boxes depend on no right there.
constexpr int kArchiveLockRight = 24;
constexpr int kPrivateRight = 25;

// The check box of each FLAGS character the page shows (0-based index into the seven).
struct FlagBox
{
    int id;
    // Index into the ticket's nFlags, used for both loading and storing: the No Archive box has 6
    // and so stands for the seventh flag.
    size_t flag;
    const char* caption;
};
constexpr FlagBox kFlagBoxes[] = {
    {CTicketResolutionDlg::IDC_SIGNIFICANT, 2, "Significant"},
    {CTicketResolutionDlg::IDC_PRIVATE, 5, "Private"},
    {CTicketResolutionDlg::IDC_NO_ARCHIVE, 6, "No Archive"},
    {CTicketResolutionDlg::IDC_SHOW_FLAG, 3, "Show Flag"},
};

} // namespace

CTicketResolutionDlg::CTicketResolutionDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketResolutionPage"));
    AddStatic(QStringLiteral("Problem"), 4, 2, 60, 8, IDC_PROBLEM_CAPTION);
    AddStatic(QStringLiteral("Resolution"), 228, 2, 60, 8, IDC_RESOLUTION_CAPTION);
    AddControl<CSpellEdit>(IDC_PROBLEM, 4, 12, 196, 90);
    AddControl<CSpellEdit>(IDC_RESOLUTION, 228, 12, 196, 90);
    AddButton(IDC_EDIT_PROBLEM, QStringLiteral("..."), 204, 12, 18, 14);
    AddButton(IDC_STAMP_PROBLEM, QStringLiteral("+"), 204, 30, 18, 14);
    AddButton(IDC_EDIT_RESOLUTION, QStringLiteral("..."), 428, 12, 18, 14);
    AddButton(IDC_STAMP_RESOLUTION, QStringLiteral("+"), 428, 30, 18, 14);
    // Boxes 70 units wide are placed 80 apart, at x = 4, 84, 164 and 244.
    int x = 4;
    for (const FlagBox& box : kFlagBoxes) {
        AddControl<QCheckBox>(box.id, x, 106, 70, 10)->setText(QString::fromLatin1(box.caption));
        x += 80;
    }
    Item<QPushButton>(IDC_EDIT_PROBLEM)->setToolTip(QStringLiteral("Edit the problem text"));
    Item<QPushButton>(IDC_EDIT_RESOLUTION)->setToolTip(QStringLiteral("Edit the resolution text"));
    Item<QPushButton>(IDC_STAMP_PROBLEM)->setToolTip(QStringLiteral("Add a stamp"));
    Item<QPushButton>(IDC_STAMP_RESOLUTION)->setToolTip(QStringLiteral("Add a stamp"));
    // The handlers serve both texts: false selects the problem, true the resolution.
    connect(Item<QPushButton>(IDC_EDIT_PROBLEM), &QPushButton::clicked, this,
            [this] { OnEditText(false); });
    connect(Item<QPushButton>(IDC_EDIT_RESOLUTION), &QPushButton::clicked, this,
            [this] { OnEditText(true); });
    connect(Item<QPushButton>(IDC_STAMP_PROBLEM), &QPushButton::clicked, this,
            [this] { OnStamp(false); });
    connect(Item<QPushButton>(IDC_STAMP_RESOLUTION), &QPushButton::clicked, this,
            [this] { OnStamp(true); });
}

CSpellEdit* CTicketResolutionDlg::ProblemEdit() const
{
    return Item<CSpellEdit>(IDC_PROBLEM);
}

CSpellEdit* CTicketResolutionDlg::ResolutionEdit() const
{
    return Item<CSpellEdit>(IDC_RESOLUTION);
}

bool CTicketResolutionDlg::OnInitDialog()
{
    EnableItem(IDC_NO_ARCHIVE, HasRight(kArchiveLockRight));
    EnableItem(IDC_PRIVATE, HasRight(kPrivateRight));
    ProblemEdit()->SetLimitText(kTextLimit);
    ResolutionEdit()->SetLimitText(kTextLimit);
    m_FieldHelper.ApplyFonts(this);
    return true;
}

void CTicketResolutionDlg::ShowResolution(int reload)
{
    if (!m_pTicket)
        return;
    ProblemEdit()->setPlainText(FromCp1252(m_pTicket->strProblem));
    ResolutionEdit()->setPlainText(FromCp1252(m_pTicket->strResolution));
    // Captions are applied when reload is 0; other values refresh the texts and boxes alone.
    if (reload == 0)
        m_FieldHelper.ApplyCaptions(this);
    for (const FlagBox& box : kFlagBoxes)
        CheckDlgButton(box.id, m_pTicket->nFlags[box.flag] ? BST_CHECKED : BST_UNCHECKED);
}

void CTicketResolutionDlg::StoreResolution()
{
    if (!m_pTicket)
        return;
    m_pTicket->strProblem = ToCp1252(ProblemEdit()->toPlainText());
    m_pTicket->strResolution = ToCp1252(ResolutionEdit()->toPlainText());
    // A disabled box keeps the switch as loaded, since it shows it.
    for (const FlagBox& box : kFlagBoxes)
        m_pTicket->nFlags[box.flag] = IsDlgButtonChecked(box.id) == BST_CHECKED ? 1 : 0;
}

void CTicketResolutionDlg::DisableControls()
{
    for (int id : {int(IDC_PROBLEM), int(IDC_RESOLUTION), int(IDC_EDIT_PROBLEM),
                   int(IDC_EDIT_RESOLUTION), int(IDC_STAMP_PROBLEM), int(IDC_STAMP_RESOLUTION),
                   int(IDC_SIGNIFICANT), int(IDC_PRIVATE), int(IDC_NO_ARCHIVE), int(IDC_SHOW_FLAG)})
        EnableItem(id, false);
}

void CTicketResolutionDlg::SpellCheck()
{
    // Without a spell checker the texts, selection and scroll position stay untouched.
    if (!g_pSpellChecker)
        return;
    ProblemEdit()->UnderlineMisspelled();
    ResolutionEdit()->UnderlineMisspelled();
    // textCursor returns a copy, so clearing its selection shows only once setTextCursor puts it
    // back. The cursor keeps its position, and the resolution text is scrolled to it.
    QTextCursor cursor = ResolutionEdit()->textCursor();
    cursor.clearSelection();
    ResolutionEdit()->setTextCursor(cursor);
    ResolutionEdit()->ensureCursorVisible();
}

void CTicketResolutionDlg::FocusProblem()
{
    ProblemEdit()->setFocus();
}

void CTicketResolutionDlg::OnEditText(bool resolution)
{
    CSpellEdit* edit = resolution ? ResolutionEdit() : ProblemEdit();
    // A disabled text is not opened for editing, even if the call does not come from the button.
    if (!edit->isEnabled())
        return;
    // Ticket number 1042 with resolution false gives "Ticket 1042 - Problem Description"; without
    // a ticket the number is left empty. Both values go into one arg call, so a percent sign in
    // the number is not taken for a placeholder.
    const QString title
        = QStringLiteral("Ticket %1 - %2 Description")
              .arg(FromCp1252(m_pTicket ? m_pTicket->strTicketNr : std::string()),
                   resolution ? QStringLiteral("Resolution") : QStringLiteral("Problem"));
    CTextEditorDlg editor(this);
    editor.m_strCaption = title;
    editor.m_strText = edit->toPlainText();
    // Replacing the text resets the control's undo history and cursor, so it is done only when the
    // editor was confirmed and its text was changed.
    if (editor.DoModal() == IDOK && editor.m_bModified)
        edit->setPlainText(editor.m_strResult);
}

void CTicketResolutionDlg::OnStamp(bool resolution)
{
    CSpellEdit* edit = resolution ? ResolutionEdit() : ProblemEdit();
    // As in OnEditText, a locked text takes no stamp.
    if (!edit->isEnabled())
        return;
    AppendStampToEdit(edit, 0, 1, 1, 1, 1, 1);
}
