/*
 * Keeps a strip of view tabs, each carrying a file base name and an id in its tab data. Ids come
 * from a rising counter and stay with a tab when it is dragged or others are inserted before it,
 * so tabs are remembered by id and turned into an index only when needed. FillTabs loads the strip
 * from the profile and SaveTabsToProfile writes it back. A temporary tab without a file can stand
 * in front, and the flags behind IsSelectable mark the times when the strip itself is causing a
 * change of tab.
 */
#include "CViewTabCtrl.h"

#include "CViewDefFile.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QVariantMap>

#include <cstdio>
#include <cstring>

namespace {

const QString kFileKey = QStringLiteral("file");
const QString kIdKey = QStringLiteral("id");

// The caption of a view file, read without rebuilding a missing or unreadable file; empty when
// it cannot be read.
bool ReadViewName(const std::string& fileName, QString& caption)
{
    ViewDefPtr view = CViewFilter::NewViewDef();
    CViewDefFile store;
    if (store.LoadView(view.get(), fileName.c_str(), -2) != 1)
        return false;
    caption = qv::os::FromCp1252(view->szName);
    return true;
}

} // namespace

CViewTabCtrl::CViewTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("ViewTabs"));
    setDocumentMode(true);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
}

CViewTabCtrl::~CViewTabCtrl() = default;

std::string CViewTabCtrl::BaseName(const std::string& fileName)
{
    // Without a dot, find gives npos and the whole name is taken. HELPDESK.VEW ends up as HELPDES,
    // seven characters being what SaveTabsToProfile stores.
    std::string base = fileName.substr(0, fileName.find('.'));
    if (base.size() > 7)
        base.resize(7);
    return base;
}

int CViewTabCtrl::IndexOf(int id) const
{
    // -1 stands for no tab, and IdOf returns it for a tab without data, so it must not be searched
    // for.
    if (id < 0)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (IdOf(i) == id)
            return i;
    return -1;
}

int CViewTabCtrl::IdOf(int index) const
{
    // An index outside the strip gives an empty map and so -1, which lets callers pass
    // currentIndex() even when nothing is selected.
    return tabData(index).toMap().value(kIdKey, -1).toInt();
}

std::string CViewTabCtrl::TabFile(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return qv::os::ToCp1252(tabData(index).toMap().value(kFileKey).toString());
}

int CViewTabCtrl::NewTab(int at, const QString& caption, const std::string& base)
{
    const int id = m_nNextId++;
    // insertTab appends when the position is out of range, so the data goes to the index it
    // returns.
    const int index = insertTab(at, caption);
    QVariantMap data;
    data.insert(kFileKey, qv::os::FromCp1252(base));
    data.insert(kIdKey, id);
    setTabData(index, data);
    return id;
}

void CViewTabCtrl::FillTabs()
{
    // Adding the first tab to an empty QTabBar makes it current and emits currentChanged, so
    // IsSelectable has to give 0 while the strip fills.
    m_bReady = 0;
    TechProfile* profile = g_pTechProfile;
    if (profile)
        for (const auto& slot : profile->aszViewTabs) {
            const std::string name(slot, strnlen(slot, sizeof slot));
            // Slots are saved without gaps, so the first empty one ends the list.
            if (name.empty())
                break;
            QString caption;
            if (ViewFileExists(name + ".VEW") && ReadViewName(name + ".VEW", caption))
                AddTab(caption, name, 0);
        }
    // Tried only when the profile gave no tab. The caption comes from the list entry, so the view
    // file need not be read.
    if (count() == 0 && g_pViewList)
        for (const auto& entry : *g_pViewList) {
            const std::string file(entry->szFileName,
                                   strnlen(entry->szFileName, sizeof entry->szFileName));
            if (entry->cKind == 'V' && entry->bCurrent == 1 && ViewFileExists(file))
                AddTab(qv::os::FromCp1252(entry->szName), file, 0);
        }
    // As a last resort up to four numbered files are tried: a g_szCurTechID of AB gives AB900.vew
    // to AB903.vew.
    if (count() == 0)
        for (int i = 0; i < 4; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "%s90%i.vew", g_szCurTechID, i);
            QString caption;
            if (ViewFileExists(file) && ReadViewName(file, caption))
                AddTab(caption, file, 0);
        }
    setMovable(true);
    const int selected = profile ? profile->bTabOptions : 0;
    m_bReady = 1;
    // The selection is made once the strip is ready, so that it loads its view.
    if (count() > 0) {
        const int index = selected <= kMaxViewTabs && selected < count() ? selected : 0;
        // setCurrentIndex emits nothing for the tab that is already current, so the signal is sent
        // by hand in that case.
        if (currentIndex() == index)
            Q_EMIT currentChanged(index);
        else
            setCurrentIndex(index);
    }
}

int CViewTabCtrl::AddTab(const QString& caption, const std::string& fileName, int select)
{
    if (count() >= kMaxViewTabs) {
        AfxMessageBox(QStringLiteral("Can not add tab.\n\nReason: There is a maximum of %1 tabs, "
                                     "please remove one to add another.")
                          .arg(kMaxViewTabs));
        return 0;
    }
    // Even a tab added without selecting it becomes current in an empty strip; the flag keeps
    // IsSelectable at 0 during that insertion.
    m_bAddingQuietly = select ? 0 : 1;
    const int id = NewTab(count(), caption, BaseName(fileName));
    m_bAddingQuietly = 0;
    if (select)
        setCurrentIndex(IndexOf(id));
    return 1;
}

void CViewTabCtrl::DeleteCurrentTab()
{
    if (count() < 2) {
        AfxMessageBox(QStringLiteral("Can not delete last tab."));
        return;
    }
    removeTab(currentIndex());
    // Removing the current tab makes a neighbour current, so the id is read again afterwards.
    m_nCurrentId = IdOf(currentIndex());
}

void CViewTabCtrl::DeleteTab(int index)
{
    if (count() < 2 || index < 0 || index >= count())
        return;
    removeTab(index);
}

void CViewTabCtrl::SetCurrentTab(const QString& caption, const std::string& fileName)
{
    const int index = currentIndex();
    if (index < 0)
        return;
    setTabText(index, caption);
    // The map is changed and put back whole, so the tab shows another view but keeps its id.
    QVariantMap data = tabData(index).toMap();
    data.insert(kFileKey, qv::os::FromCp1252(BaseName(fileName)));
    setTabData(index, data);
}

void CViewTabCtrl::RenameTabs(const std::string& fileName, const QString& caption)
{
    // Base names are compared without case, so AB900.vew also matches a tab holding ab900. Several
    // tabs on one file are all renamed.
    const QString base = qv::os::FromCp1252(BaseName(fileName));
    for (int i = 0; i < count(); ++i)
        if (IdOf(i) != m_nTemporaryId
            && tabData(i).toMap().value(kFileKey).toString().compare(base, Qt::CaseInsensitive)
                == 0)
            setTabText(i, caption);
}

void CViewTabCtrl::SaveTabsToProfile()
{
    TechProfile* profile = g_pTechProfile;
    if (!profile)
        return;
    // Clearing first leaves zero bytes after the shorter names and empty slots after the last tab,
    // which FillTabs relies on to find the ends.
    std::memset(profile->aszViewTabs, 0, sizeof profile->aszViewTabs);
    int slot = 0;
    for (int i = 0; i < count() && slot < kMaxViewTabs; ++i) {
        // The slot number does not advance here, so the temporary tab leaves no gap.
        if (IdOf(i) == m_nTemporaryId)
            continue;
        const std::string base = TabFile(i);
        std::memcpy(profile->aszViewTabs[slot++], base.data(), std::min<size_t>(base.size(), 7));
    }
    const int selected = currentIndex();
    profile->bTabOptions
        = static_cast<uint8_t>(selected < 0 || selected > kMaxViewTabs ? 0 : selected);
}

void CViewTabCtrl::InsertTemporaryTab(const QString& caption)
{
    // Read first, because the removal and insertion below can change which tab is current.
    m_nBeforeTemporaryId = IdOf(currentIndex());
    m_bInserting = 1;
    if (const int old = IndexOf(m_nTemporaryId); old >= 0)
        removeTab(old);
    m_nTemporaryId = NewTab(0, caption, std::string());
    setCurrentIndex(0);
    m_bInserting = 0;
}

void CViewTabCtrl::MarkTemporaryCurrent()
{
    m_nCurrentId = m_nTemporaryId;
}

void CViewTabCtrl::RemoveTemporaryTab()
{
    const int index = IndexOf(m_nTemporaryId);
    if (index < 0)
        return;
    m_bInserting = 1;
    removeTab(index);
    m_bInserting = 0;
    m_nTemporaryId = -1;
    m_nBeforeTemporaryId = -1;
}

int CViewTabCtrl::RestoreSelection()
{
    // Has to run before RemoveTemporaryTab, which forgets this id. The result is 0 when the
    // earlier tab no longer exists.
    const int index = IndexOf(m_nBeforeTemporaryId);
    if (index < 0)
        return 0;
    setCurrentIndex(index);
    return 1;
}

void CViewTabCtrl::SetCurrentFromSelection()
{
    // The temporary tab goes first, as its removal can shift the current index that is read next.
    RemoveTemporaryTab();
    m_nCurrentId = IdOf(currentIndex());
}

int CViewTabCtrl::IsSelectable() const
{
    return m_bReady && !m_bInserting && !m_bAddingQuietly ? 1 : 0;
}
