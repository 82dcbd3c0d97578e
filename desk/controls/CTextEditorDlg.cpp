/*
 * Runs a modal-style text editor in which menu picks, the Help button and the keys caught by the
 * event filter all end in OnCommand, which acts on the body edit. The caller's text enters in
 * OnInitDialog, and from then on the document's modified flag is what decides whether OnOK hands a
 * result back and whether OnExit asks first. The find window is shown without blocking and calls
 * back into FindNext and OnReplaceAll through its signals.
 */
#include "CTextEditorDlg.h"

#include "CDeskWindowHelpers.h"
#include "CFindReplaceDialog.h"
#include "CSpellEdit.h"
#include "MessageBox.h"
#include "TechProfile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

CTextEditorDlg::CTextEditorDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QStringLiteral("TextEditorDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(this);
    m_pMenuBar = new QMenuBar(this);
    layout->setMenuBar(m_pMenuBar);
    m_pBody = new CSpellEdit(this);
    m_pBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RegisterItem(IDC_BODY, m_pBody);
    layout->addWidget(m_pBody, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct
    {
        int id;
        const char* text;
    } defs[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_HELP_SCREEN, "Help"}};
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromLatin1(d.text), this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        RegisterItem(d.id, b);
        if (d.id == ID_HELP_SCREEN)
            connect(b, &QPushButton::clicked, this, [this] { OnCommand(ID_HELP_SCREEN); });
    }
    layout->addLayout(buttons);
    // The body's filter sees a key before the edit handles it. The dialog's own filter catches the
    // same keys when a button has the focus and passes them up.
    m_pBody->installEventFilter(this);
    installEventFilter(this);
    BuildMenu();
}

void CTextEditorDlg::BuildMenu()
{
    // The part of a text after the tab is only drawn beside the item and registers no shortcut;
    // the keys this class handles itself are in eventFilter.
    const auto add = [this](QMenu* menu, const char* text, int id) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    QMenu* file = m_pMenuBar->addMenu(QStringLiteral("File"));
    add(file, "Exit", ID_FILE_EXIT);
    QMenu* edit = m_pMenuBar->addMenu(QStringLiteral("&Edit"));
    add(edit, "&Undo\tCtrl+Z", ID_EDIT_UNDO);
    edit->addSeparator();
    add(edit, "Cut\tCtrl+X", ID_EDIT_CUT);
    add(edit, "&Copy\tCtrl+C", ID_EDIT_COPY);
    add(edit, "&Paste\tCtrl+V", ID_EDIT_PASTE);
    add(edit, "&Delete\tDel", ID_EDIT_DELETE);
    edit->addSeparator();
    add(edit, "Select A&ll\tCtrl+A", ID_EDIT_SELECT_ALL);
    edit->addSeparator();
    add(edit, "&Find\tCtrl+F", ID_EDIT_FIND);
    add(edit, "Find Next...\tF3", ID_EDIT_FIND_NEXT);
    add(edit, "&Replace\tCtrl+H", ID_EDIT_REPLACE);
    QMenu* insert = m_pMenuBar->addMenu(QStringLiteral("&Insert"));
    add(insert, "Log &Stamp\tCtrl+S", ID_INSERT_LOG_STAMP);
    add(insert, "Current &Time\tCtrl+T", ID_INSERT_TIME);
    QMenu* tools = m_pMenuBar->addMenu(QStringLiteral("Tools"));
    add(tools, "Spell Check", ID_TOOLS_SPELL);
    QMenu* help = m_pMenuBar->addMenu(QStringLiteral("Help"));
    add(help, "Contents", ID_HELP_CONTENTS);
    add(help, "Index", ID_HELP_INDEX);
    add(help, "Search", ID_HELP_SEARCH);
    help->addSeparator();
    add(help, "About this screen\tF1", ID_HELP_SCREEN);
}

bool CTextEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(m_strCaption);
    m_pBody->SetLimitText(kBodyLimit);
    // setPlainText leaves the document unmodified, so the flag later reports only what happened
    // after this point.
    m_pBody->setPlainText(m_strText);
    if (g_pTechProfile) {
        QPalette pal = m_pBody->palette();
        // The colour keeps red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
        const uint32_t c = g_pTechProfile->crData;
        pal.setColor(QPalette::Text, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        m_pBody->setPalette(pal);
    }
    QTextCursor cursor = m_pBody->textCursor();
    cursor.setPosition(0);
    m_pBody->setTextCursor(cursor);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The focus is placed by hand, and the false return says so, as MFC's OnInitDialog does.
    FocusItem(IDOK);
    return false;
}

// Turns the editor's keys into command ids. Qt may send a ShortcutOverride before the KeyPress for
// the same stroke; both are matched here, but only the KeyPress runs the command, so one stroke
// acts once. Keys without a match go on to the base class untouched.
bool CTextEditorDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return CDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    int command = 0;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // F3, Esc and F1 match whatever modifiers are held, while the letters need Ctrl; Ctrl+Shift+A
    // therefore also selects all.
    if (key->key() == Qt::Key_F3)
        command = ID_EDIT_FIND_NEXT;
    else if (ctrl && key->key() == Qt::Key_A)
        command = ID_EDIT_SELECT_ALL;
    else if (ctrl && key->key() == Qt::Key_S)
        command = ID_INSERT_LOG_STAMP;
    else if (ctrl && key->key() == Qt::Key_T)
        command = ID_INSERT_TIME;
    else if (key->key() == Qt::Key_Escape)
        command = ID_ACCEL_EXIT;
    else if (key->key() == Qt::Key_F1)
        command = ID_HELP_SCREEN;
    if (!command)
        return CDialog::eventFilter(watched, e);
    // Accepting the override makes Qt deliver the stroke as an ordinary key press instead of
    // triggering a shortcut, and that press comes back through this filter.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    OnCommand(command);
    return true;
}

// Returns true when the id was handled. The stamp, find and exit commands go to their own methods;
// an id not listed is offered to the help menu and then to the base class.
bool CTextEditorDlg::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_EXIT:
    case ID_ACCEL_EXIT:
        OnExit();
        return true;
    case ID_EDIT_UNDO:
        m_pBody->undo();
        return true;
    case ID_EDIT_CUT:
        m_pBody->cut();
        return true;
    case ID_EDIT_COPY:
        m_pBody->copy();
        return true;
    case ID_EDIT_PASTE:
        m_pBody->paste();
        return true;
    case ID_EDIT_DELETE:
        // textCursor() returns a copy, but the removal edits the document both share. Without a
        // selection nothing is removed.
        m_pBody->textCursor().removeSelectedText();
        return true;
    case ID_EDIT_SELECT_ALL:
        m_pBody->selectAll();
        m_pBody->ensureCursorVisible();
        return true;
    case ID_EDIT_FIND:
        OpenFindWindow(true);
        return true;
    case ID_EDIT_REPLACE:
        OpenFindWindow(false);
        return true;
    case ID_EDIT_FIND_NEXT:
        // Before the first search the remembered text is empty, and FindNext then answers with its
        // "Cannot find" message.
        FindNext(m_strLastFind, false);
        return true;
    case ID_INSERT_LOG_STAMP:
        AppendStamp(true);
        return true;
    case ID_INSERT_TIME:
        AppendStamp(false);
        return true;
    case ID_TOOLS_SPELL:
        m_pBody->UnderlineMisspelled();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, kHelpContext, IDD + 0x20000);
        return true;
    default:
        return RunHelpMenuCommand(this, id) || CDialog::OnCommand(id);
    }
}

// Refuses silently when fewer than 21 characters are free: with the limit at 8191, a text of 8170
// characters is still stamped and one of 8171 is not.
void CTextEditorDlg::AppendStamp(bool logStamp)
{
    if (m_pBody->toPlainText().size() + 20 >= m_pBody->GetLimitText())
        return;
    // The log stamp uses mode 1, which takes its parts from the system settings; the other asks
    // for the time alone.
    if (logStamp)
        CDeskWindowHelpers::AppendStampToEdit(m_pBody, 1, 0, 0, 0, 0, 0);
    else
        CDeskWindowHelpers::AppendStampToEdit(m_pBody, 0, 0, 0, 1, 0, 0);
    // The helper writes the whole text back into the edit, so the flag is set here explicitly;
    // OnOK returns no text while it is clear.
    m_pBody->document()->setModified(true);
}

void CTextEditorDlg::OpenFindWindow(bool findOnly)
{
    const QString selected = m_pBody->textCursor().selectedText();
    auto* find = new CFindReplaceDialog(findOnly, selected, QString(), FR_DOWN, this);
    // The window deletes itself on closing. m_pFind is a QPointer and becomes null at that moment,
    // which is what OnReplaceAll tests.
    find->setAttribute(Qt::WA_DeleteOnClose);
    // These options are hidden because FindNext ignores them: it searches forward, matches case
    // and accepts parts of words.
    for (int id : {CFindReplaceDialog::IDC_MATCHCASE, CFindReplaceDialog::IDC_WHOLEWORD,
                   CFindReplaceDialog::IDC_UP, CFindReplaceDialog::IDC_DOWN})
        find->ShowItem(id, false);
    // The captured pointer stays valid, as the connection ends with the window that sends the
    // signal.
    connect(find, &CFindReplaceDialog::FindNextRequested, this,
            [this, find] { FindNext(find->GetFindString(), false); });
    connect(find, &CFindReplaceDialog::ReplaceRequested, this,
            [this, find] { FindNext(find->GetFindString(), true, find->GetReplaceString()); });
    connect(find, &CFindReplaceDialog::ReplaceAllRequested, this, [this] { OnReplaceAll(); });
    m_pFind = find;
    find->InitDialog();
    find->show();
}

void CTextEditorDlg::OnReplaceAll()
{
    if (!m_pFind)
        return;
    const QString what = m_pFind->GetFindString();
    const QString with = m_pFind->GetReplaceString();
    const QString text = m_pBody->toPlainText();
    // An empty or absent text goes to FindNext just for its message; the body is left as it is.
    if (what.isEmpty() || !text.contains(what, Qt::CaseSensitive)) {
        FindNext(what, false);
        return;
    }
    QString replaced = text;
    // One pass from left to right that does not search the inserted text again, so replacing "a"
    // with "aa" ends, and "aaa" with "aa" replaced by "b" becomes "ba".
    replaced.replace(what, with, Qt::CaseSensitive);
    // setPlainText clears both the undo history and the modified flag, hence the call that
    // follows.
    m_pBody->setPlainText(replaced);
    // A whole new text is a change the caller must get back.
    m_pBody->document()->setModified(true);
}

// Searches once towards the end and does not wrap. In "abcabc" with the caret at 0, looking for
// "abc" selects 0 to 3, then 3 to 6, and the third call reports failure. A replacement already
// made stays in place even when no further match is found and 0 is returned.
int CTextEditorDlg::FindNext(const QString& find, bool replace, const QString& replacement)
{
    m_strLastFind = find;
    QTextCursor cursor = m_pBody->textCursor();
    // Only a selection that is exactly the find text is replaced, so a first Replace without one
    // merely finds. Inserting leaves the caret behind the new text, and the search below goes on
    // from there.
    if (replace && cursor.hasSelection() && cursor.selectedText() == find) {
        cursor.insertText(replacement);
        m_pBody->setTextCursor(cursor);
    }
    const QString text = m_pBody->toPlainText();
    // Without a selection this is the caret. It can index the plain text because a line break
    // counts as one position in both.
    const int from = m_pBody->textCursor().selectionEnd();
    const int at
        = find.isEmpty() ? -1 : static_cast<int>(text.indexOf(find, from, Qt::CaseSensitive));
    if (at < 0) {
        AfxMessageBox(QStringLiteral("Cannot find the string \"%1\"").arg(find));
        return 0;
    }
    cursor = m_pBody->textCursor();
    cursor.setPosition(at);
    // Keeping the anchor at the match's start turns the move into a selection of the match.
    cursor.setPosition(at + static_cast<int>(find.size()), QTextCursor::KeepAnchor);
    m_pBody->setTextCursor(cursor);
    return 1;
}

// An unedited text also ends with IDOK but leaves m_bModified and m_strResult as they were, so the
// caller must test the flag before using the result.
void CTextEditorDlg::OnOK()
{
    if (m_pBody->document()->isModified()) {
        m_bModified = 1;
        m_strResult = m_pBody->toPlainText();
    }
    EndDialog(IDOK);
}

void CTextEditorDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CTextEditorDlg::reject()
{
    OnExit();
}

void CTextEditorDlg::OnExit()
{
    // An unmodified text leaves without a question. Yes takes the OnOK path and stores the result;
    // an answer other than Yes drops the changes through OnCancel, which itself asks nothing.
    if (m_pBody->document()->isModified()
        && AfxMessageBox(QStringLiteral("Would you like to save any changes?"), MB_YESNO)
            == IDYES) {
        OnOK();
        return;
    }
    OnCancel();
}
