/*
 * Carries a record dialog from layout to closing and runs the commands its menus and tool bar
 * send. A derived dialog lays out the header, builds the bars and the sheet, shows the record and
 * then calls FinishInitDialog, which relies on the bars being there. Commands arrive in OnCommand;
 * print, mail and link first call StoreRecord(false) and stop when it refuses, so they work on the
 * values on screen. The memo commands and the marker depend on MemoKey, where an empty key means
 * there is no memo to work on. The technician's profile may be absent: the link texts are then
 * empty and no tab is remembered.
 */
#include "CRecordDlg.h"

#include "CDeskWindowHelpers.h"
#include "CEmailMessageDlg.h"
#include "CEmbeddedSheet.h"
#include "CFieldLabel.h"
#include "CInstructionsDlg.h"
#include "CMapiMailer.h"
#include "CRecordPage.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MailCommands.h"
#include "MemoFiles.h"
#include "SearchCommands.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

CRecordDlg::CRecordDlg(int templateId, RecordKind kind, QWidget* parent, int widthDu, int heightDu)
    : CHDIDialog(templateId, parent, widthDu, heightDu), m_nKind(kind), m_nWidthDu(widthDu),
      m_nHeightDu(heightDu)
{ }

CRecordDlg::~CRecordDlg()
{
    // The notice is created without a parent, so Qt does not delete it along with this dialog. The
    // QPointer is null if it was never made or is already gone.
    if (m_pInstructions)
        delete m_pInstructions.data();
}

QLineEdit* CRecordDlg::AddHeader(const RecordHeader& header)
{
    // Two rows 16 units apart; a caption sits 2 units lower than its edit.
    const int editLeft = 8 + header.captionWidth + 2;
    AddStatic(QString::fromUtf8(header.keyCaption), 8, 9, header.captionWidth, 10,
              header.keyCaptionId);
    auto* key = AddControl<QLineEdit>(header.keyId, editLeft, 7, header.keyWidth, 12);
    key->setReadOnly(true); // only a new record's key is typed
    AddStatic(QString::fromUtf8(header.secondCaption), 8, 25, header.captionWidth, 10,
              header.secondCaptionId);
    AddControl<QLineEdit>(header.secondId, editLeft, 23, header.secondWidth, 12);
    if (header.memoMarker) {
        // The marker clears the wider of the two edits: with edits of 80 and 120 starting at 70,
        // it sits at 70 + 120 + 8 = 198. It stays hidden until ShowMemoMarker finds a memo.
        const int memoLeft = editLeft + std::max(header.keyWidth, header.secondWidth) + 8;
        auto* memo = AddControl<QLabel>(IDC_MEMO_MARKER, memoLeft, 9, 40, 10);
        memo->setText(QStringLiteral("Memo"));
        memo->hide();
    }
    // This hidden control only reserves the rectangle that PlaceSheet later lays the sheet over.
    AddControl<QWidget>(CEmbeddedSheet::kPlaceholderId, 5, 40, m_nWidthDu - 10, header.sheetHeight)
        ->hide();
    // The three buttons are counted back from the right edge, each 50 wide with gaps of 5: in a
    // dialog 320 wide they start at 155, 210 and 265.
    const int buttonTop = m_nHeightDu - 20;
    AddButton(IDOK, QStringLiteral("OK"), m_nWidthDu - 165, buttonTop, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), m_nWidthDu - 110, buttonTop, 50, 14);
    AddButton(ID_HELP_SCREEN, QStringLiteral("Help"), m_nWidthDu - 55, buttonTop, 50, 14);
    connect(Item<QPushButton>(ID_HELP_SCREEN), &QPushButton::clicked, this,
            [this] { OnCommand(ID_HELP_SCREEN); });
    return key;
}

void CRecordDlg::ShowHeader(const RecordHeader& header, bool bNew, const std::string& key,
                            const std::string& second)
{
    auto* keyEdit = Item<QLineEdit>(header.keyId);
    // The limits are set before the texts and apply to them as well, as QLineEdit cuts a longer
    // text. Windows-1252 uses one byte per character, so a limit in characters is also one in
    // bytes.
    keyEdit->setMaxLength(header.keyLimit);
    Item<QLineEdit>(header.secondId)->setMaxLength(header.secondLimit);
    if (bNew)
        keyEdit->setReadOnly(false);
    SetDlgItemText(header.keyId, FromCp1252(key));
    SetDlgItemText(header.secondId, FromCp1252(second));
    // The sheet must be in place by now: without it SheetPages is empty and no page loads its
    // fields.
    for (CRecordPage* page : SheetPages())
        page->LoadFields();
}

std::vector<CRecordPage*> CRecordDlg::SheetPages() const
{
    std::vector<CRecordPage*> pages;
    // A missing sheet gives an empty list, and a tab that is not a CRecordPage is passed over.
    for (int i = 0; m_pSheet && i < m_pSheet->count(); ++i)
        if (auto* page = qobject_cast<CRecordPage*>(m_pSheet->widget(i)))
            pages.push_back(page);
    return pages;
}

int CRecordDlg::DoModalWithRight(SearchKind kind)
{
    if (!CheckAddRight(kind))
        return IDCANCEL;
    // The dialog is initialized before it runs, so that a record refused during that step never
    // gets shown. Callers receive IDCANCEL, the same answer as for a cancelled dialog or a missing
    // right.
    if (!InitDialog() || m_bRefused)
        return IDCANCEL;
    // The qualified call skips virtual dispatch, so a derived DoModal that calls this method is
    // not entered again.
    return CDialog::DoModal();
}

void CRecordDlg::BuildCommandBars(const std::vector<MenuEntry>& menus,
                                  const std::vector<ToolEntry>& buttons, bool bindKeys)
{
    // The menu bar comes first because the tool bar, the routing and the update handlers below all
    // attach to the object it returns.
    m_pBars = m_FieldHelper.AddMenuBar(*this, menus);
    // "How Do I..." sits at the right end of the menu bar.
    if (ShowsHowDoI()) {
        QMenuBar* bar = qobject_cast<QMainWindow*>(m_pBars->parent())->menuBar();
        QAction* action = m_pBars->Action(ID_HOW_DO_I);
        action->setText(QStringLiteral("How Do I..."));
        // A button shows the icon text, which drops a trailing "..." unless it is set.
        action->setIconText(action->text());
        auto* howDoI = new QToolButton(bar);
        howDoI->setObjectName(QStringLiteral("HowDoI"));
        howDoI->setAutoRaise(true);
        howDoI->setToolButtonStyle(Qt::ToolButtonTextOnly);
        howDoI->setDefaultAction(action);
        // The bar places its corner widget by the size hint: a fixed width would push the caption
        // past the dialog's right edge.
        bar->setCornerWidget(howDoI, Qt::TopRightCorner);
    }
    m_pToolBar = m_FieldHelper.AddToolBar(*m_pBars, QStringLiteral("Record"), buttons, *this);
    CFieldHelper::RouteCommands(*m_pBars, *this, menus, buttons);
    m_pBars->OnCommand(ID_HOW_DO_I, [this] { OnCommand(ID_HOW_DO_I); });
    // The link item takes its text from the technician's profile; without one it is disabled and
    // keeps its default text.
    m_pBars->OnUpdate(ID_LINK, [this](CCmdUI& ui) {
        const QString caption = LinkCaption();
        if (!caption.isEmpty())
            ui.SetText(caption);
        ui.Enable(!caption.isEmpty());
    });
    m_pBars->OnUpdate(ID_DELETE_MEMO, [this](CCmdUI& ui) {
        const std::string key = MemoKey();
        ui.Enable(!key.empty() && CDeskHelpers::MemoExists(MemoKind(), key));
    });
    if (bindKeys) {
        // A menu that shows F1 binds it already; a second binding would leave the key ambiguous.
        const QList<QAction*> actions = m_pBars->findChildren<QAction*>();
        if (std::none_of(actions.begin(), actions.end(), [](const QAction* action) {
                return action->shortcut() == QKeySequence(Qt::Key_F1);
            }))
            AddAccelerator(QKeySequence(Qt::Key_F1), ID_HELP_SCREEN);
        for (const QAction* action : actions)
            if (!action->shortcut().isEmpty())
                m_BoundKeys.append(action->shortcut());
        // F1 is added separately because the list was gathered before AddAccelerator ran. A
        // duplicate does no harm, as the list is only searched.
        m_BoundKeys.append(QKeySequence(Qt::Key_F1));
        // An edit would otherwise keep Ctrl+A for itself.
        qApp->installEventFilter(this);
    } else {
        CFieldHelper::LeaveKeysUnbound(*m_pBars);
    }
    // The states follow the record while the dialog is idle.
    connect(m_pBars, &CommandBars::CommandIssued, this, [this] { m_pBars->UpdateCommands(); });
}

std::vector<MenuEntry> CRecordDlg::PrintMemoMenu(bool withMemo)
{
    using M = MenuEntry;
    std::vector<MenuEntry> file
        = {M(ID_PRINT, QStringLiteral("&Print\tCtrl+P")),
           M(ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view")), MenuSeparator(),
           M(ID_LINK, QStringLiteral("&Link")), MenuSeparator()};
    // The memo block brings its own separator, so the menu without it still has a single line
    // between Link and Delete.
    if (withMemo)
        file.insert(file.end(),
                    {M(ID_MEMO, QStringLiteral("Add/Edit &Memo")),
                     M(ID_DELETE_MEMO, QStringLiteral("Delete Memo")), MenuSeparator()});
    file.push_back(M(ID_DELETE, QStringLiteral("&Delete")));
    return {
        M(QStringLiteral("&File"), file),
        M(QStringLiteral("&Help"),
          {M(ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(ID_HELP_INDEX, QStringLiteral("&Index")), M(ID_HELP_SEARCH, QStringLiteral("&Search")),
           MenuSeparator(), M(ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

std::vector<ToolEntry> CRecordDlg::PrintMemoToolBar()
{
    return {
        ToolEntry(ID_PRINT, QStringLiteral("Print"), {},
                  {MenuEntry(ID_PRINT, QStringLiteral("&Print\tCtrl+P")),
                   MenuEntry(ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view"))}),
        ToolEntry(ID_LINK, QStringLiteral("Link")),
        ToolEntry(ID_MEMO, QStringLiteral("Add/Edit Memo")),
        ToolEntry(ID_HELP_SCREEN, QStringLiteral("About this screen")),
    };
}

bool CRecordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Qt offers a key to the focused widget as ShortcutOverride before it tries the shortcuts.
    // Returning true keeps the edit from claiming the key, and the ignored event leaves it to the
    // shortcut. The filter sits on the whole application, so the ancestor test limits it to this
    // dialog's own controls; other windows keep their keys.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && isAncestorOf(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_BoundKeys.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
    }
    return CHDIDialog::eventFilter(watched, event);
}

void CRecordDlg::PlaceSheet(const std::vector<SheetPage>& pages, CEmbeddedSheet* sheet)
{
    m_pSheet = sheet ? sheet : new CEmbeddedSheet(this);
    for (const SheetPage& entry : pages) {
        // A skipped page leaves no gap: the later ones move up, so a tab's index can differ from
        // its place in this list.
        if (!entry.page)
            continue;
        entry.page->setParent(m_pSheet);
        // A caption customized for the page number replaces the default title.
        const std::string custom = CFieldHelper::GetPageCaption(entry.pageNumber);
        m_pSheet->addTab(entry.page, custom.empty() ? entry.title : FromCp1252(custom));
    }
    m_pSheet->CreateInDialog(this);
    m_pSheet->PlaceOverControl(this);
}

void CRecordDlg::ApplyCaptionsAndFonts()
{
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
}

void CRecordDlg::EnterFieldNameMode(const std::vector<int>& headerCaptionIds)
{
    if (!g_bEditFieldNames)
        return;
    // The notice is made once and reused by later calls. It opens at the dialog's top right corner
    // as a window of its own.
    if (!m_pInstructions) {
        m_pInstructions = new CInstructionsDlg(nullptr);
        m_pInstructions->m_nMode = 1;
        m_pInstructions->InitDialog();
        m_pInstructions->move(frameGeometry().topRight());
        m_pInstructions->show();
    }
    MakeFieldLabels(*this, headerCaptionIds);
}

void CRecordDlg::ShowMemoMarker()
{
    const std::string key = MemoKey();
    ShowItem(IDC_MEMO_MARKER, !key.empty() && CDeskHelpers::MemoExists(MemoKind(), key));
}

void CRecordDlg::OpenRememberedTab()
{
    if (!m_pSheet || !g_pTechProfile)
        return;
    // The stored byte is read as signed, so 255 becomes -1 and falls back to the first tab. So
    // does an index past the end, such as 3 in a sheet of three tabs.
    const int page = static_cast<int8_t>(g_pTechProfile->abLastPage[RememberedTabSlot()]);
    m_pSheet->setCurrentIndex(page >= 0 && page < m_pSheet->count() ? page : 0);
}

void CRecordDlg::FinishInitDialog(const std::vector<int>& headerCaptionIds, int keyId, bool bNew)
{
    ApplyCaptionsAndFonts();
    EnterFieldNameMode(headerCaptionIds);
    m_pBars->UpdateCommands();
    // A new record ends here, without the memo lookup or the remembered tab.
    if (bNew) {
        FocusItem(keyId);
        return;
    }
    ShowMemoMarker(); // nothing in a dialog without the marker
    OpenRememberedTab();
}

void CRecordDlg::FinishInitDialog(const RecordHeader& header, bool bNew)
{
    FinishInitDialog({header.keyCaptionId, header.secondCaptionId}, header.keyId, bNew);
}

void CRecordDlg::RememberActivePage()
{
    // An empty sheet has the index -1, which is not stored.
    if (g_pTechProfile && m_pSheet && m_pSheet->currentIndex() >= 0)
        g_pTechProfile->abLastPage[RememberedTabSlot()]
            = static_cast<uint8_t>(m_pSheet->currentIndex());
}

void CRecordDlg::CloseRecordDialog(int result)
{
    RememberActivePage();
    // The notice is only hidden here; the destructor deletes it.
    if (m_pInstructions)
        m_pInstructions->hide();
    EndDialog(result);
}

void CRecordDlg::SayUnreadable(long n) const
{
    // Indexed by RecordKind, so the names must stay in that enum's order: KindEquipment is 4 and
    // gives "equipment". A new kind needs its name at the same position.
    static const char* const kKindNames[]
        = {"ticket", "user", "location", "technician", "equipment", "vendor"};
    AfxMessageBox(QStringLiteral("The %1 record %2 cannot be read.")
                      .arg(QString::fromLatin1(kKindNames[m_nKind]))
                      .arg(n),
                  MB_OK | MB_ICONERROR);
}

void CRecordDlg::DeleteThroughOK(int& bDeleted, int& bChanged)
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete this record?"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // The flags are set before OnOK because that is where the deletion is carried out. If the
    // dialog is still open afterwards, OK was refused and the flags are put back; otherwise a
    // later OK would delete a record the user went on editing.
    const int wasChanged = bChanged;
    bDeleted = 1;
    bChanged = 1;
    OnOK();
    if (!IsEnded()) {
        bDeleted = 0;
        bChanged = wasChanged;
    }
}

std::string CRecordDlg::HeaderText(int id) const
{
    return ToCp1252(GetDlgItemText(id));
}

bool CRecordDlg::RequireHeaderText(int id)
{
    if (!GetDlgItemText(id).isEmpty())
        return true;
    MessageBeep(MB_ICONWARNING);
    FocusItem(id);
    return false;
}

bool CRecordDlg::CheckKey(int keyId, const std::string& key, bool bNew,
                          const std::function<bool(const std::string&)>& isUsed,
                          const QString& usedText)
{
    // The emptiness test looks at the edit, while the lookup uses the key passed in, so callers
    // must derive that key from the same edit.
    if (!RequireHeaderText(keyId))
        return false;
    // A stored key cannot change, so only a new one is looked up.
    if (bNew && isUsed(key)) {
        AfxMessageBox(usedText, MB_OK | MB_ICONINFORMATION);
        FocusItem(keyId);
        Item<QLineEdit>(keyId)->selectAll();
        return false;
    }
    return true;
}

void CRecordDlg::OnCancel()
{
    // Cancelling remembers the active tab too, as the shared closing step does it.
    CloseRecordDialog(IDCANCEL);
}

bool CRecordDlg::OnCommand(int id)
{
    // True means the command was recognized, even if its handler then declined to act. A derived
    // dialog passes the ids it does not handle to this method; those unknown here go to the help
    // commands and last to the base class.
    switch (id) {
    case ID_PRINT:
        OnPrint(0);
        return true;
    case ID_PRINT_PREVIEW:
        OnPrint(1);
        return true;
    case ID_EMAIL:
        OnEmail();
        return true;
    case ID_LINK:
        OnLink();
        return true;
    case ID_MEMO:
        OnAddEditMemo();
        return true;
    case ID_DELETE_MEMO:
        OnDeleteMemo();
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, kHelpContext, HelpContext());
        return true;
    default:
        return RunHelpMenuCommand(this, id) || CHDIDialog::OnCommand(id);
    }
}

std::string CRecordDlg::PrintTemplateName() const
{
    return DefaultPrintTemplate(m_nKind);
}

std::string CRecordDlg::LinkProgram() const
{
    // The profile keeps one entry per record kind, so the kind is the index; the parameters and
    // the caption are looked up the same way.
    return g_pTechProfile ? std::string(FixedText(g_pTechProfile->aExternal[m_nKind].szCommand))
                          : std::string();
}

std::string CRecordDlg::LinkParameters() const
{
    return g_pTechProfile ? std::string(FixedText(g_pTechProfile->aszExternalParams[m_nKind]))
                          : std::string();
}

QString CRecordDlg::LinkCaption() const
{
    return g_pTechProfile ? FromCp1252(FixedText(g_pTechProfile->aExternal[m_nKind].szMenuText))
                          : QString();
}

void CRecordDlg::OnPrint(int preview)
{
    // The print shows what the technician sees, saved or not.
    if (!StoreRecord(false))
        return;
    const std::string name = PrintTemplateName();
    // Without a template nothing is printed and no message appears.
    if (!name.empty())
        RunPrintView(name, preview);
}

void CRecordDlg::OnEmail()
{
    if (!StoreRecord(false))
        return;
    // Asked for after the store, so that the answer can come from the record as just filled in.
    const std::string address = EmailAddress();
    if (address.empty()) {
        AfxMessageBox(NoEmailAddressText());
        return;
    }
    // With mail not enabled the command ends silently. Otherwise the profile chooses between MAPI
    // and the built-in message dialog, both given the address.
    if (ProfileMailSettings().bEnabled != 1)
        return;
    if (ProfileMailSettings().bUseMapi == 1) {
        SendMailThroughMapi(nullptr, address);
        return;
    }
    CEmailMessageDlg compose(ProfileMailSettings(), nullptr, this);
    compose.AddRecipient(address);
    compose.DoModal();
}

void CRecordDlg::OnLink()
{
    // The caption decides whether a link exists, by the same test that disables the menu item. It
    // is repeated here because this method is public and can be called without the menu.
    if (LinkCaption().isEmpty())
        return;
    if (!StoreRecord(false))
        return;
    RunLink(LinkProgram(), LinkParameters());
}

void CRecordDlg::OnAddEditMemo()
{
    const std::string key = MemoKey();
    // An empty key means there is nothing yet to attach a memo to, so the user gets the derived
    // dialog's text instead of the editor.
    if (key.empty()) {
        AfxMessageBox(MemoSaveFirstText(), MB_OK | MB_ICONERROR);
        return;
    }
    CDeskWindowHelpers::EditMemo(MemoKind(), key);
    // Editing can create the memo, so the marker is checked again.
    ShowMemoMarker();
}

void CRecordDlg::OnDeleteMemo()
{
    const std::string key = MemoKey();
    if (key.empty() || !CDeskHelpers::MemoExists(MemoKind(), key))
        return;
    // A result other than 1 leaves the marker as it is.
    if (CDeskWindowHelpers::DeleteMemo(MemoKind(), key) == 1)
        ShowMemoMarker();
}
