/*
 * Fills the combo boxes of the supervisor's dialogs from the system settings, the solution tree
 * and the location table, and guards work on the data files. The combo fillers clear the box, add
 * their fixed and stored entries, and then select the wanted one; the variants taking a plain
 * widget do nothing unless it is a combo box. The lock function has the technicians log out before
 * it sets the shared lock, and the backup questions are asked separately. Stored text is converted
 * from code page 1252 on its way to the screen.
 */
#include "SupervisorHelpers.h"

#include "CBKB.h"
#include "CBSync.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "PeopleTables.h"
#include "SupervisorSwitches.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <cstring>
#include <vector>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

namespace {

constexpr int kNotFound = 999;
constexpr int kMaxTreeItems = 10000;

QFont& HelpLabelFont()
{
    static QFont font(QStringLiteral("Arial"), 8);
    return font;
}

// Selects the entry equal to the text whatever its case, searching from the second entry on
// and wrapping round to the first.
void SelectExact(QComboBox* combo, const QString& text)
{
    const int n = combo->count();
    // With three entries the order is 1, 2, 0. The first match wins, and an empty box or no match
    // clears the selection.
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

// Each list is an array of 51-byte rows: up to 50 characters and the terminator, an empty row
// being unused. A level other than 0, 1 or 2 gives the resolution codes.
const char (*PickList(int level))[51]
{
    switch (level) {
    case 0:
        return g_SystemSettings.aszCategories;
    case 1:
        return g_SystemSettings.aszProducts;
    case 2:
        return g_SystemSettings.aszSymptoms;
    default:
        return g_SystemSettings.aszResolutionCodes;
    }
}

} // namespace

void CDeskHelpers::ShowHelp(QWidget* dialog, int contextId, const QString& topic)
{
    // The label is made on the first call with the switch on; m_labelCreated stops later calls
    // from stacking more labels. Its 500 pixels end at the right edge, so a dialog 800 wide puts
    // it at x 300.
    if (g_Switches.bShowHelpContext == 1 && dialog && !m_labelCreated) {
        m_label = new QLabel(dialog);
        m_label->setObjectName(QStringLiteral("HelpContextLabel"));
        m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_label->setFont(HelpLabelFont());
        m_label->setGeometry(dialog->width() - 500, 0, 500, 16);
        m_label->setText(QStringLiteral("%1 - %2").arg(contextId).arg(topic));
        m_label->show();
        m_labelCreated = 1;
    }
    ShowHelpTopic(dialog, kHelpContext, contextId);
}

void CDeskHelpers::FillTechnicianComboWnd(QWidget* combo, std::string_view selectedId, int addEmpty,
                                          int addUserEntered, int addDontCare, int addUnassigned,
                                          int skipInactive)
{
    if (auto* box = qobject_cast<QComboBox*>(combo))
        FillTechnicianCombo(box, selectedId, addEmpty, addUserEntered, addDontCare, addUnassigned,
                            skipInactive);
}

void CDeskHelpers::FillPickCombo(int level, QComboBox* combo, std::string_view wantedText,
                                 int addDontCare)
{
    int found = kNotFound;
    combo->clear();
    std::string wanted(wantedText);
    if (addDontCare) {
        combo->addItem(QString::fromLatin1(kDontCareItem));
        if (wanted.empty())
            wanted = kDontCareItem;
        found = combo->count() - 1;
    }
    const auto list = PickList(level);
    const auto inList = [&](const std::string& name) {
        for (int i = 0; i < 300; ++i)
            if (list[i][0] && name == list[i])
                return true;
        return false;
    };
    const bool flat = g_SystemSettings.bUseFlatLists == 1;
    if (flat)
        for (int i = 0; i < 300; ++i) {
            if (!list[i][0])
                continue;
            combo->addItem(FromCp1252(list[i]));
            if (wanted == list[i])
                found = combo->count() - 1;
        }
    if (g_SystemSettings.bUseSolutionTree == 1 && g_SystemSettings.bTreeInFlatLists == 1) {
        if (!g_ppTreeItems || g_ppTreeItems->empty())
            g_CBKB().LoadTreeFile(1);
        std::vector<std::string> added;
        if (g_ppTreeItems) {
            int walked = 0;
            for (const auto& item : *g_ppTreeItems) {
                if (!item || ++walked > kMaxTreeItems)
                    break;
                if (item->nLevel != level)
                    continue;
                const std::string name(item->Name(level));
                bool seen = false;
                for (const std::string& a : added)
                    seen = seen || a == name;
                // Several tree items may carry the same name on a level, and the flat list may
                // hold it as well; the name is added just once. Without flat lists the second test
                // is skipped, since their names were not put into the box.
                if (seen || (flat && inList(name)))
                    continue;
                added.push_back(name);
                combo->addItem(FromCp1252(name));
                if (name == wanted)
                    found = combo->count() - 1;
            }
        }
    }
    // Reached only when no fixed entry was added and no name matched: the wanted text, even an
    // empty one, becomes an entry of its own so that it can be selected.
    if (found == kNotFound)
        combo->addItem(FromCp1252(wanted));
    SelectExact(combo, FromCp1252(wanted));
}

void CDeskHelpers::FillCategoryPickCombo(QComboBox* c, std::string_view w, int d)
{
    FillPickCombo(0, c, w, d);
}
void CDeskHelpers::FillProductPickCombo(QComboBox* c, std::string_view w, int d)
{
    FillPickCombo(1, c, w, d);
}
void CDeskHelpers::FillSymptomPickCombo(QComboBox* c, std::string_view w, int d)
{
    FillPickCombo(2, c, w, d);
}
void CDeskHelpers::FillResolutionPickCombo(QComboBox* c, std::string_view w, int d)
{
    FillPickCombo(3, c, w, d);
}
void CDeskHelpers::FillCategoryPickComboWnd(QWidget* c, std::string_view w, int d)
{
    if (auto* box = qobject_cast<QComboBox*>(c))
        FillPickCombo(0, box, w, d);
}
void CDeskHelpers::FillProductPickComboWnd(QWidget* c, std::string_view w, int d)
{
    if (auto* box = qobject_cast<QComboBox*>(c))
        FillPickCombo(1, box, w, d);
}
void CDeskHelpers::FillSymptomPickComboWnd(QWidget* c, std::string_view w, int d)
{
    if (auto* box = qobject_cast<QComboBox*>(c))
        FillPickCombo(2, box, w, d);
}
void CDeskHelpers::FillResolutionPickComboWnd(QWidget* c, std::string_view w, int d)
{
    if (auto* box = qobject_cast<QComboBox*>(c))
        FillPickCombo(3, box, w, d);
}

void CDeskHelpers::GetComboTextWnd(QWidget* combo, char* buffer, size_t size)
{
    auto* box = qobject_cast<QComboBox*>(combo);
    if (!box || size == 0)
        return;
    std::string text = ToCp1252(box->currentIndex() >= 0 ? box->currentText()
                                    : box->lineEdit()    ? box->lineEdit()->text()
                                                         : QString());
    // One byte is kept for the terminator: a buffer of 51 takes at most 50 bytes of text, and the
    // copy below includes the closing zero.
    if (text.size() > size - 1)
        text.resize(size - 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void CDeskHelpers::FillDepartmentListCombo(QWidget* window, std::string_view wantedText,
                                           int addDontCare, int addNone)
{
    auto* combo = qobject_cast<QComboBox*>(window);
    if (!combo)
        return;
    int found = kNotFound;
    combo->clear();
    std::string wanted(wantedText);
    if (addNone) {
        combo->addItem(QString::fromLatin1(kNoneItem));
        if (wanted.empty())
            wanted = kNoneItem;
        found = combo->count() - 1;
    }
    // Comes after the none entry, which has by then replaced an empty wanted text; with both flags
    // set, an empty text therefore selects none.
    if (addDontCare) {
        combo->addItem(QString::fromLatin1(kDontCareItem));
        if (wanted.empty())
            wanted = kDontCareItem;
        found = combo->count() - 1;
    }
    for (const auto& dept : g_SystemSettings.aszDepartments) {
        if (!dept[0])
            continue;
        combo->addItem(FromCp1252(dept));
        if (wanted == dept)
            found = combo->count() - 1;
    }
    // Here the missing text goes to the top of the box, whereas FillPickCombo appends it.
    if (found == kNotFound)
        combo->insertItem(0, FromCp1252(wanted));
    SelectExact(combo, FromCp1252(wanted));
}

int CDeskHelpers::FillLocationIdCombo(QWidget* window, std::string_view selectedId, int)
{
    auto* combo = qobject_cast<QComboBox*>(window);
    if (!combo)
        return 0;
    combo->clear();
    CBLoc& table = g_CBLoc();
    if (!table.EnsureOpen())
        return 0;
    DATA4* d4 = table.Table();
    // Discards buffered data so that records changed by other users are read anew from disk.
    d4refresh(d4);
    FIELD4* field = d4field(d4, "LOCATIONID");
    if (!field)
        return 0;
    int select = 0;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        std::string id = f4str(field);
        // Character fields of a dBASE table are padded with blanks to their full width, so an
        // untrimmed id would not equal selectedId.
        while (!id.empty() && id.back() == ' ')
            id.pop_back();
        // The count before adding is the index the new entry will get. An id that is not in the
        // table leaves 0, the first entry.
        if (id == selectedId)
            select = combo->count();
        combo->addItem(FromCp1252(id));
    }
    if (combo->count() == 0)
        return 0;
    combo->setCurrentIndex(select);
    return 1;
}

int LockDataFiles(int mode)
{
    CBSync& sync = g_CBSync();
    if (mode == 1) {
        // Each Retry asks again who is online, so the lock is set only once nobody is reported.
        // Cancel returns 0 with the lock untouched; a mode other than 1 releases it without a
        // question.
        while (sync.AnyoneOnline() == 1) {
            std::string ids;
            sync.GetOnlineList(ids, ",");
            const QString text = QStringLiteral("The following technicians are still online.\n%1\n"
                                                "Please have them log out to continue.")
                                     .arg(FromCp1252(ids));
            if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONSTOP) == IDCANCEL)
                return 0;
        }
        sync.SetLock(1, g_szCurTechID);
        return 1;
    }
    sync.SetLock(0, g_szCurTechID);
    return 1;
}

} // namespace qv::overseer

bool ConfirmBackup()
{
    // A count of one raises no question; from two on, No ends the check before the backup question
    // is asked.
    if (g_CBSync().CountOnline() > 1
        && AfxMessageBox(QStringLiteral("Quorvane has found technicians still logged in. This MAY "
                                        "be incorrect. Failure to log out of Quorvane before "
                                        "shutting off the computer can cause this. Are you are "
                                        "certain all technicians are really out of Quorvane?"),
                         MB_YESNO | MB_ICONQUESTION)
            == IDNO)
        return false;
    return AfxMessageBox(QStringLiteral("Have you made a CURRENT backup???"),
                         MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

int FormatTodayYYYYMMDD(char* buffer, size_t size)
{
    const QDate today = QDate::currentDate();
    // Eight digits and the terminator need 9 bytes; a smaller buffer is left untouched. The zero
    // padding turns month 3 and day 7 into 0307, so the results sort by date as plain text.
    if (size < 9)
        return 0;
    return std::snprintf(buffer, size, "%04d%02d%02d", today.year(), today.month(), today.day());
}
