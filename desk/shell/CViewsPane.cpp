/*
 * Carries out the commands that add, edit, remove, rescan and open views. Buttons, their menus and
 * the tree's Command signal meet in OnCommand, which looks the id up in a map filled by the
 * constructor. The view dialogs share one working copy: it is installed before a dialog runs,
 * discarded on cancel, and taken over on OK to go into the main view or a new file. Structural
 * changes snapshot the tree before clearing and rebuilding it, because the snapshot is what
 * carries the folders and views across. Most handlers also need g_pMainView and check it for null
 * first.
 */
#include "CViewsPane.h"

#include "CBPROFIL.h"
#include "CDeskWindowHelpers.h"
#include "CModifyViewDlg.h"
#include "CNewViewNameDlg.h"
#include "CQvdeskView.h"
#include "CViewDefFile.h"
#include "CViewFontsColorsDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "ViewNaming.h"

#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <strings.h>

// Points to the pane constructed last, and is null before the first one exists and once that last
// one is destroyed.
CViewsPane* g_pViewsPane = nullptr;

namespace {

// The same numbers serve as the kind passed to ReloadFolder and RefreshFolder and as nNumber in a
// folder's own tree entry, which RemoveView relies on.
constexpr int kFolderStandard = 1, kFolderPersonal = 2, kFolderGlobal = 3;

// Decodes the Windows-1252 bytes of a definition or entry for display. File names are not passed
// through here; they stay bytes so that they compare and open as stored.
QString Text(std::string_view bytes)
{
    return qv::os::FromCp1252(bytes);
}

// Whether a view entry belongs to the folder kind a reload rescans.
bool InReloadedFolder(const ViewTreeEntry& entry, int kind)
{
    // Folder entries never match, so a rescan drops views but leaves the folders themselves in the
    // list.
    if (entry.cKind != 'V')
        return false;
    switch (kind) {
    case kFolderGlobal:
        return entry.cScope == 'G';
    // Personal and standard views share scope 'P' and are told apart by number alone: 899 is
    // personal, 900 and 999 are standard, and a 'P' view numbered 1000 belongs to neither, so no
    // rescan drops it.
    case kFolderPersonal:
        return entry.cScope == 'P' && entry.nNumber < 900;
    case kFolderStandard:
        return entry.cScope == 'P' && entry.nNumber >= 900 && entry.nNumber <= 999;
    default:
        return false;
    }
}

// A copy of the definition becomes the working copy the view dialogs edit.
void InstallWorkingCopy(const CViewDef* view)
{
    // The dialogs work on a clone, so cancelling leaves the main view's own definition as it was.
    // Any leftover working copy is dropped before the new one goes in.
    DiscardEditViewDef();
    ViewDefPtr copy = CViewFilter::NewViewDef();
    CViewFilter::CloneViewDef(view, copy.get());
    InstallEditViewDef(std::move(copy));
}

// The main view takes the edited working copy, saves it and shows it again.
void InstallEditedView(ViewDefPtr edited)
{
    CQvdeskView* view = g_pMainView;
    // A null definition is accepted and ignored, which lets EditViewAppearance pass on the result
    // of TakeEditViewDef without checking it.
    if (!view || !edited)
        return;
    // SaveNewView is given no definition and works on the view's current one, so the replacement
    // has to come before it. The descriptor is read after both, so the reload asks for the view as
    // edited.
    view->ReplaceCurrentView(std::move(edited));
    view->SaveNewView();
    const ViewTreeEntry descriptor = view->CurrentDescriptor();
    view->LoadView(descriptor, 1, nullptr, 0);
}

} // namespace

CViewsPane::CViewsPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewsPane"));
    g_pViewsPane = this;

    m_pBar = new QToolBar(this);
    m_pBar->setObjectName(QStringLiteral("Bar%1").arg(IDR_VIEWS_BAR));
    m_pBar->setIconSize(QSize(20, 20));
    m_pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Makes one split button: its face sends the button's own id, while the arrow opens a menu
    // whose entries send theirs. Both go through OnCommand.
    const auto dropDown
        = [this](int id, const QString& tip, QStyle::StandardPixmap icon, const QString& title,
                 std::initializer_list<std::pair<int, const char*>> items) {
              auto* button = new QToolButton(m_pBar);
              button->setObjectName(QStringLiteral("Button%1").arg(id));
              button->setToolTip(tip);
              button->setIcon(style()->standardIcon(icon));
              button->setFixedSize(25, 25);
              button->setPopupMode(QToolButton::MenuButtonPopup);
              auto* menu = new QMenu(title, button);
              menu->setObjectName(QStringLiteral("Menu%1").arg(id));
              for (const auto& [command, text] : items) {
                  QAction* action = menu->addAction(QString::fromLatin1(text));
                  action->setData(command);
                  // The id is copied into the lambda by an init-capture, because it comes from a
                  // structured binding, which C++17 does not allow to be captured by name, and
                  // because the lambda outlives the loop.
                  connect(action, &QAction::triggered, this,
                          [this, command = command] { OnCommand(command); });
              }
              button->setMenu(menu);
              connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
              m_pBar->addWidget(button);
          };
    dropDown(ID_ADD_VIEWS, QStringLiteral("Add Views"), QStyle::SP_FileDialogNewFolder,
             QStringLiteral("View"),
             {{ID_ADD_VIEW, "Add View"},
              {ID_EDIT_CURRENT_VIEW, "Edit Current View"},
              {ID_REMOVE_VIEW, "Remove View"}});
    m_pBar->addSeparator();
    dropDown(ID_MODIFY_LIST, QStringLiteral("Modify List Of Views"), QStyle::SP_BrowserReload,
             QStringLiteral("List"),
             {{ID_REBUILD_STANDARD, "Rebuild Standard Views"},
              {ID_RESET_MY_VIEWS, "Reset List With My Views"},
              {ID_REFRESH_GLOBAL, "Refresh List With Global Views"}});
    m_pBar->addSeparator();
    QAction* help = m_pBar->addAction(style()->standardIcon(QStyle::SP_DialogHelpButton),
                                      QStringLiteral("Help"));
    help->setData(ID_HELP);
    connect(help, &QAction::triggered, this, [this] { OnCommand(ID_HELP); });

    m_pTree = new CViewTreeCtrl(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pTree, 1);
    connect(m_pTree, &CViewTreeCtrl::Command, this, [this](int id) { OnCommand(id); });
    connect(m_pTree, &CViewTreeCtrl::Opened, this, [this] { OpenSelectedView(); });

    // The button, its menu entry and the tree's own menu use different ids for the same action, so
    // each id gets its own map entry with the same handler.
    for (int id : {ID_ADD_VIEW, ID_ADD_VIEW_ITEM, ID_ADD_VIEWS})
        m_commands[id] = [this] { AddView(); };
    m_commands[ID_EDIT_CURRENT_VIEW] = [this] { EditCurrentView(); };
    for (int id : {ID_REMOVE_VIEW, ID_REMOVE_VIEW_ITEM})
        m_commands[id] = [this] { RemoveView(); };
    // Passing false makes these three commands save the main view before the rescan and load it
    // again afterwards.
    m_commands[ID_REBUILD_STANDARD] = [this] { ReloadFolder(kFolderStandard, false); };
    m_commands[ID_RESET_MY_VIEWS] = [this] { ReloadFolder(kFolderPersonal, false); };
    m_commands[ID_REFRESH_GLOBAL] = [this] { ReloadFolder(kFolderGlobal, false); };
    m_commands[ID_ADD_PERSONAL_FOLDER] = [this] { AddPersonalFolder(); };
    m_commands[ID_ADD_GLOBAL_FOLDER] = [this] { AddGlobalFolder(); };
    m_commands[ID_ADD_AS_TAB] = [this] { AddSelectedViewAsTab(); };
    // The pane has no help of its own: its button opens the help's contents.
    m_commands[ID_HELP] = [this] { ShowHelpTopic(this, kHelpContents, 0); };
}

CViewsPane::~CViewsPane()
{
    // If a newer pane has taken over the global pointer, destroying the older one must not clear
    // it.
    if (g_pViewsPane == this)
        g_pViewsPane = nullptr;
}

void CViewsPane::OnCreate()
{
    // The tree has to be built before g_hCurrentViewItem is tested. Zero means no item is current,
    // and the standard views are then rebuilt with keepMainView set, so the main view is neither
    // saved nor reloaded.
    m_pTree->BuildTree();
    if (g_hCurrentViewItem == 0)
        ReloadFolder(kFolderStandard, true);
    m_pTree->SelectCurrentItem();
    if (g_pMainView && g_hCurrentViewItem != 0)
        ResetQuickFind();
}

bool CViewsPane::OnCommand(int id)
{
    // An id without a map entry runs nothing and is reported as not taken.
    const auto found = m_commands.find(id);
    if (found == m_commands.end())
        return false;
    found->second();
    return true;
}

void CViewsPane::SaveViewTree()
{
    m_pTree->SnapshotTree();
}

void CViewsPane::RebuildTree()
{
    // The snapshot must come before the items are deleted. It records changes made only in the
    // tree, such as the item RemoveView has just deleted, and the rebuild would otherwise not know
    // of them.
    m_pTree->SnapshotTree();
    m_pTree->DeleteAllItems();
    m_pTree->BuildTree();
    m_pTree->SelectCurrentItem();
}

void CViewsPane::AddView()
{
    if (g_pMainView)
        g_pMainView->SaveNewView();
    CNewViewModelDlg modelDlg(this);
    if (modelDlg.DoModal() != IDOK || !modelDlg.m_pModel)
        return;
    // The model may be an entry of g_pViewList, which the steps below may replace.
    const ViewTreeEntry model = *modelDlg.m_pModel;
    // An empty definition is installed first and then filled from the model's file. The returned
    // pointer does not own it; the installed slot does until TakeEditViewDef.
    DiscardEditViewDef();
    CViewDef* copy = InstallEditViewDef(CViewFilter::NewViewDef());
    CViewDefFile().LoadView(copy, std::string(FixedText(model.szFileName)).c_str(), model.nNumber);

    CModifyViewDlg modify(this);
    modify.m_bNewView = 1;
    if (modify.DoModal() != IDOK) {
        // Each cancelled dialog discards the working copy, so that no half-edited definition is
        // left for the next command to find.
        DiscardEditViewDef();
        return;
    }
    CNewViewNameDlg nameDlg(this);
    if (nameDlg.DoModal() != IDOK) {
        DiscardEditViewDef();
        return;
    }
    // Ownership moves to this function here, so the later early returns free the definition
    // without a discard.
    ViewDefPtr view = TakeEditViewDef();
    if (!view)
        return;
    // The name dialog supplies identity only: file, scope, name, description and number. The
    // remaining content comes from the model as changed in the modify dialog. snprintf with the
    // field's size cuts overlong text and keeps it terminated.
    const ViewTreeEntry& named = nameDlg.m_Entry;
    std::snprintf(view->szFileName, sizeof view->szFileName, "%s",
                  std::string(FixedText(named.szFileName)).c_str());
    view->bGlobal = named.cScope == 'G' ? 1 : 0;
    std::snprintf(view->szName, sizeof view->szName, "%s",
                  std::string(FixedText(named.szName)).c_str());
    std::snprintf(view->szDescription, sizeof view->szDescription, "%s",
                  std::string(FixedText(named.szDescription)).c_str());
    view->nViewNumber = named.nNumber;
    // At most four characters of the technician id are stored, so "ABCDE" would become "ABCD".
    std::snprintf(view->szOwner, sizeof view->szOwner, "%.4s", g_szCurTechID);
    view->cSaveState = 0;
    ResetQuickFind();
    // The file comes first: its creation may move the view to the next free number, and a view
    // whose file could not be written gets no entry and no tab.
    if (!CreateNewViewFile(view.get()))
        return;
    // Filled from the definition rather than from the dialog's entry, so the tree gets the number
    // the view ended up with if CreateNewViewFile moved it.
    ViewTreeEntry entry {};
    CViewFilter::FillTreeEntry(view.get(), &entry);
    m_pTree->AddViewEntry(entry);
    if (g_pMainView && g_pMainView->Tabs())
        g_pMainView->Tabs()->AddTab(Text(FixedText(view->szName)),
                                    std::string(FixedText(view->szFileName)), 1);
}

void CViewsPane::EditCurrentView()
{
    CQvdeskView* main = g_pMainView;
    if (!main || !main->CurrentView())
        return;
    // The content of views numbered 904 and up is fixed, so only their fonts and colours can be
    // edited: 903 gets the full dialog, 904 the message and then the appearance dialog.
    if (main->CurrentView()->nViewNumber >= 904) {
        AfxMessageBox(QStringLiteral("Content for Query View cannot be changed."), MB_ICONWARNING);
        EditViewAppearance();
        return;
    }
    InstallWorkingCopy(main->CurrentView());
    CModifyViewDlg dlg(this);
    dlg.m_bNewView = 0;
    if (dlg.DoModal() != IDOK) {
        DiscardEditViewDef();
        return;
    }
    ViewDefPtr edited = TakeEditViewDef();
    if (!edited)
        return;
    // Name, description and file are copied out now because the definition is moved away below,
    // while the tabs are renamed after that.
    const std::string name(FixedText(edited->szName));
    const std::string description(FixedText(edited->szDescription));
    const std::string file(FixedText(edited->szFileName));
    main->RenameCurrentEntry(name.c_str(), description.c_str());
    InstallEditedView(std::move(edited));
    // Tabs are found by file name, so those showing this file receive the new name.
    if (main->Tabs())
        main->Tabs()->RenameTabs(file, Text(name));
    RebuildTree();
    m_pTree->viewport()->update();
}

// Same course as EditCurrentView, but without renaming the entry or the tabs or rebuilding the
// tree; a repaint of the tree is enough.
void CViewsPane::EditViewAppearance()
{
    CQvdeskView* main = g_pMainView;
    if (!main || !main->CurrentView())
        return;
    InstallWorkingCopy(main->CurrentView());
    CViewFontsColorsDlg dlg(this);
    if (dlg.DoModal() != IDOK) {
        DiscardEditViewDef();
        return;
    }
    ViewDefPtr edited = TakeEditViewDef();
    ResetQuickFind();
    InstallEditedView(std::move(edited));
    m_pTree->viewport()->update();
}

void CViewsPane::RemoveView()
{
    QTreeWidgetItem* item = m_pTree->SelectedItem();
    const ViewTreeEntry* entry = m_pTree->Entry(item);
    if (!item || !entry)
        return;
    // Views are matched to the shown one by file name, ignoring case. Folders skip this test and
    // face their own conditions below.
    if (g_pMainView && entry->cKind == 'V'
        && strcasecmp(std::string(FixedText(entry->szFileName)).c_str(),
                      g_pMainView->ShownFile().c_str())
            == 0) {
        AfxMessageBox(QStringLiteral("Can't remove the active view"), MB_ICONERROR);
        return;
    }
    if (CViewTreeCtrl::IsFolder(item)) {
        if (CViewTreeCtrl::HasChildren(item)) {
            AfxMessageBox(QStringLiteral("This folder has children"), MB_ICONERROR);
            return;
        }
        // The count includes the folder about to go, so with one personal folder 1 < 2 refuses,
        // while with two the removal goes ahead and leaves one. Global folders follow the same
        // rule.
        if (entry->nNumber == kFolderPersonal && m_pTree->CountFolders(kFolderPersonal) < 2) {
            AfxMessageBox(QStringLiteral("Must have at least one Personal Folder"), MB_ICONERROR);
            return;
        }
        if (entry->nNumber == kFolderGlobal && m_pTree->CountFolders(kFolderGlobal) < 2) {
            AfxMessageBox(QStringLiteral("Must have at least one Global Folder"), MB_ICONERROR);
            return;
        }
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the snapshot in RebuildTree no
    // longer contains it.
    delete item;
    RebuildTree();
}

void CViewsPane::ReloadFolder(int kind, bool keepMainView)
{
    // Taken as a copy before anything changes, because the list entries of this kind are erased
    // below and the main view is reloaded from this descriptor at the end.
    const ViewTreeEntry saved = g_pMainView ? g_pMainView->CurrentDescriptor() : ViewTreeEntry {};
    if (!keepMainView && g_pMainView)
        g_pMainView->SaveNewView();
    if (kind == kFolderStandard)
        CViewDefFile().RebuildStandardViews();
    // The order matters: the snapshot carries the other folders over, the erase drops the views of
    // this kind, RefreshFolder then reads them in again, and BuildTree shows the merged list.
    // Without the erase, the rescanned views would meet their old entries.
    m_pTree->SnapshotTree();
    m_pTree->DeleteAllItems();
    if (g_pViewList) {
        ViewTreeList& list = *g_pViewList;
        // remove_if moves the kept entries forward in their old order and erase cuts off the rest.
        // Null slots fail the test and stay.
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [kind](const auto& e) { return e && InReloadedFolder(*e, kind); }),
            list.end());
    }
    CBPROFIL().RefreshFolder(kind);
    m_pTree->BuildTree();
    ResetQuickFind();
    m_pTree->SelectCurrentItem();
    if (!keepMainView && g_pMainView)
        g_pMainView->LoadView(saved, 1, nullptr, 0);
}

void CViewsPane::AddFolder(int kind, const QString& editText)
{
    m_pTree->AddFolderItem(kind, "New Folder", editText);
}

void CViewsPane::AddPersonalFolder()
{
    AddFolder(0, QStringLiteral("New Personal Folder"));
}

void CViewsPane::AddGlobalFolder()
{
    AddFolder(kFolderGlobal, QStringLiteral("New Global Folder"));
}

void CViewsPane::OpenSelectedView()
{
    QTreeWidgetItem* item = m_pTree->SelectedItem();
    const ViewTreeEntry* found = m_pTree->Entry(item);
    if (!found || CViewTreeCtrl::IsFolder(item) || !g_pMainView)
        return;
    // Copied so that nothing below depends on the pointer staying valid while the tabs change and
    // the view loads.
    const ViewTreeEntry entry = *found;
    g_hCurrentViewItem = CViewTreeCtrl::Key(item);
    ResetQuickFind();
    const QString name = Text(FixedText(entry.szName));
    const std::string file(FixedText(entry.szFileName));
    // An existing tab is switched over to the view, and only an empty tab control gets a new one.
    // The view loads even when there is no tab control at all.
    if (CViewTabCtrl* tabs = g_pMainView->Tabs()) {
        if (tabs->count() > 0)
            tabs->SetCurrentTab(name, file);
        else
            tabs->AddTab(name, file, 0);
    }
    g_pMainView->LoadView(entry, 0, nullptr, 1);
}

// Unlike OpenSelectedView, this needs a tab control and makes no LoadView call of its own; it
// marks the item as current and adds the tab.
void CViewsPane::AddSelectedViewAsTab()
{
    QTreeWidgetItem* item = m_pTree->SelectedItem();
    const ViewTreeEntry* found = m_pTree->Entry(item);
    if (!found || CViewTreeCtrl::IsFolder(item) || !g_pMainView || !g_pMainView->Tabs())
        return;
    const ViewTreeEntry entry = *found;
    g_hCurrentViewItem = CViewTreeCtrl::Key(item);
    ResetQuickFind();
    g_pMainView->Tabs()->AddTab(Text(FixedText(entry.szName)),
                                std::string(FixedText(entry.szFileName)), 1);
}
