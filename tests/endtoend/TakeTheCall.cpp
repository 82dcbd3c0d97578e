// Step 1: MS's desk runs on another machine before anything is saved; JD logs in, looks at her
// current work and takes Ann Baker's call through Handle Call.
#include "CBSync.h"
#include "CBTick.h"
#include "CHandleCallDlg.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "CTicketDlg.h"
#include "Day.h"
#include "DemoDirectory.h"
#include "GridTestUtil.h"
#include "ModalSteps.h"
#include "SearchListModel.h"
#include "SecondDesk.h"
#include "Steps.h"
#include "TheCall.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace thecall;

std::set<std::string> thecall::TicketsOnFile(const std::function<bool(const CTicketRecord&)>& keep)
{
    std::set<std::string> numbers;
    for (long recNo = 1; recNo <= g_CBTick().GetRecCount(); ++recNo) {
        CTicketRecord ticket;
        if (g_CBTick().LoadRecord(recNo, ticket) == 1 && !ticket.bDeleted && keep(ticket))
            numbers.insert(ticket.strTicketNr);
    }
    return numbers;
}

namespace {

constexpr int kUserCallCommand = 32807; // "User Call"
constexpr int kReturnCommand = 32823; // "Return"

// Clicks the view tab of that caption, as JD does; false when there is none.
bool ShowViewTab(const QString& caption)
{
    CViewTabCtrl* tabs = g_pMainView->Tabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            tabs->setCurrentIndex(i);
            return true;
        }
    return false;
}

// The texts of one column of the Search dialog's list, row by row.
QStringList ColumnTexts(const CSearchDlg& search, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = search.List()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Selects the first row showing `text` in any column and presses OK; false when none does.
bool ChooseRowShowing(CSearchDlg& search, const QString& text)
{
    const QAbstractItemModel* model = search.List()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == text) {
                search.List()->selectionModel()->select(model->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect
                                                            | QItemSelectionModel::Rows);
                search.OnOK();
                return true;
            }
    ADD_FAILURE() << "no row shows " << text.toStdString();
    search.OnCancel();
    return false;
}

// The User Call's search: the name as heard finds nobody by its letters, and by its sound
// only Ann Baker.
void FindTheCallerBySound(Day& day, CSearchDlg& search)
{
    auto* key = search.Item<QLineEdit>(CSearchDlg::IDC_SEARCH_KEY);
    auto* phonetic = search.Item<QCheckBox>(CSearchDlg::IDC_PHONETIC);
    if (phonetic->isChecked())
        phonetic->click();
    key->clear();
    QTest::keyClicks(key, kCallerByEar);
    EXPECT_EQ(ColumnTexts(search, 0), QStringList {}) << "the letters as heard match nobody";
    phonetic->click();
    EXPECT_EQ(ColumnTexts(search, 0), QStringList {QString::fromLatin1(kCaller)});
    day.Snap(&search, QStringLiteral("1_caller_search"));
    ChooseRowShowing(search, QString::fromLatin1(kCaller));
}

// Opens the spell editor's menu at the caret, as a right click there does, and picks the
// correction from its Corrections pop-up.
void CorrectFromTheMenu(CSpellEdit& edit, const QString& correction)
{
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* corrections = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*> {})
            if (action->menu() && action->text() == QStringLiteral("Corrections"))
                corrections = action;
        if (!corrections) {
            ADD_FAILURE() << "no Corrections in the spell editor's menu";
            if (menu)
                menu->close();
            return;
        }
        menu->setActiveAction(corrections);
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = corrections->menu();
        for (QAction* action : sub->actions()) {
            offered << action->text();
            if (action->text() == correction) {
                sub->setActiveAction(action);
                QTest::keyClick(sub, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "the corrections offer no " << correction.toStdString();
        menu->close();
    });
    edit.OnContextMenu(edit.viewport()->mapToGlobal(edit.cursorRect().center()));
    EXPECT_FALSE(offered.isEmpty());
}

// The problem typed into the new ticket, its misspelt word (and only that) underlined once the
// spell check runs, and corrected from the spell editor's suggestions.
void TypeTheProblem(CTicketDlg& ticket)
{
    CSpellEdit& edit = *ticket.Sheet().m_ResolutionPage.ProblemEdit();
    edit.setFocus();
    QTest::keyClicks(&edit, kProblemTyped);
    // Spell Check on the tool bar starts the underlining.
    ticket.Bars()->UpdateCommands();
    ASSERT_TRUE(ticket.Bars()->Action(CTicketDlg::ID_SPELL_CHECK)->isEnabled());
    ticket.Bars()->Action(CTicketDlg::ID_SPELL_CHECK)->trigger();
    const int at = static_cast<int>(kProblemTyped.indexOf(kMisspelt));
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(edit.UnderlinedRanges(), (Ranges {{at, static_cast<int>(kMisspelt.size())}}));
    QTextCursor caret = edit.textCursor();
    caret.setPosition(at + 2);
    edit.setTextCursor(caret);
    CorrectFromTheMenu(edit, kCorrection);
    EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(kProblem));
    EXPECT_EQ(edit.UnderlinedRanges(), Ranges {});
}

// JD's name picked in the technician search that the assignment's button opens.
void AssignToJD(CTicketDlg& ticket)
{
    WhenModal<CSearchDlg>([](CSearchDlg* search) { ChooseRowShowing(*search, "JD"); });
    ticket.Item<QPushButton>(CTicketDlg::IDC_ASSIGN_PICK)->click();
    EXPECT_EQ(ticket.m_Ticket.strAssignTo, "JD");
}

// Ann's desktop picked on the Equipment page, from the items the search offers for her.
void PickTheCallersItem(CTicketDlg& ticket)
{
    CTicketEquipmentDlg& page = ticket.Sheet().m_EquipmentPage;
    ticket.Sheet().setCurrentWidget(&page);
    WhenModal<CSearchDlg>(
        [](CSearchDlg* search) { ChooseRowShowing(*search, QString::fromLatin1(kCallerItem)); });
    page.Item<QPushButton>(CTicketEquipmentDlg::IDC_SEARCH)->click();
    EXPECT_EQ(page.GetDlgItemText(CTicketEquipmentDlg::IDC_EQUIPNR),
              QString::fromLatin1(kCallerItem));
    ticket.Sheet().setCurrentWidget(&ticket.Sheet().m_ResolutionPage);
}

// The new ticket of the caller filled in as JD does and saved; its number, empty when it was
// not saved.
std::string WriteTheTicket(Day& day, CTicketDlg& ticket)
{
    EXPECT_EQ(ticket.m_bNewTicket, 1);
    EXPECT_EQ(ticket.GetDlgItemText(CTicketDlg::IDC_USER_NAME), QString::fromLatin1(kCaller));
    EXPECT_EQ(ticket.GetDlgItemText(CTicketDlg::IDC_LOCATION),
              QString::fromLatin1(kCallerLocation));
    TypeTheProblem(ticket);
    AssignToJD(ticket);
    PickTheCallersItem(ticket);
    day.Snap(&ticket, QStringLiteral("1_new_ticket"));
    ticket.OnOK();
    EXPECT_EQ(ticket.ModalResult(), IDOK);
    return ticket.ModalResult() == IDOK ? ticket.m_Ticket.strTicketNr : std::string();
}

} // namespace

void TakeTheCall(Day& day)
{
    // MS is logged in and polling before JD saves anything.
    day.secondDesk = std::make_unique<SecondDesk>(day.dataDir);
    ASSERT_TRUE(day.secondDesk->Start("MS", kDemoPassword));
    ASSERT_TRUE(day.StartDesk("JD", kDemoPassword));
    CMainFrame* frame = day.Frame();
    frame->showNormal();
    frame->resize(1100, 700);

    // Her current work: her open tickets and the unassigned ones, nothing else.
    ASSERT_TRUE(ShowViewTab(QStringLiteral("My Current Work")));
    const std::set<std::string> mine = TicketsOnFile([](const CTicketRecord& t) {
        return t.strStatus != "C" && (t.strAssignTo == "JD" || t.strAssignTo.empty());
    });
    EXPECT_EQ(mine, (std::set<std::string> {"000001", "000003"}));
    EXPECT_EQ(ListedTickets(), mine);
    day.Snap(frame, QStringLiteral("1_jd_grid"));

    // User Call: the caller found by sound, and her history in the call view.
    const std::string next = g_CBSync().NextTicketNumber(0);
    QString shownUser, shownLocation;
    WhenModal<CSearchDlg>([&](CSearchDlg* search) {
        WhenModal<CHandleCallDlg>([&](CHandleCallDlg* call) {
            shownUser = call->GetDlgItemText(CHandleCallDlg::IDC_USER_NAME);
            shownLocation = call->GetDlgItemText(CHandleCallDlg::IDC_LOC_ID);
            day.Snap(call, QStringLiteral("1_handle_call"));
            call->Item<QPushButton>(CHandleCallDlg::IDC_USER_HISTORY)->click();
        });
        FindTheCallerBySound(day, *search);
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(kUserCallCommand));
    EXPECT_EQ(shownUser, QString::fromLatin1(kCaller));
    EXPECT_EQ(shownLocation, QString::fromLatin1(kCallerLocation));
    const std::set<std::string> history
        = TicketsOnFile([](const CTicketRecord& t) { return t.strUserNumber == kCallerNumber; });
    EXPECT_EQ(history, (std::set<std::string> {"000001", "000004"})) << "open and closed";
    EXPECT_EQ(ListedTickets(), history);
    day.Snap(frame, QStringLiteral("1_caller_history"));

    // Return leads back to her call, where Add Ticket starts her new ticket.
    WhenModal<CHandleCallDlg>([&](CHandleCallDlg* call) {
        WhenModal<CTicketDlg>(
            [&](CTicketDlg* ticket) { day.ticket = WriteTheTicket(day, *ticket); });
        call->Item<QPushButton>(CHandleCallDlg::IDC_ADD_TICKET)->click();
        call->OnOK();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(kReturnCommand));
    ASSERT_FALSE(day.ticket.empty()) << "the ticket was not saved";
    EXPECT_EQ(day.ticket, next) << "the counter's next number";
    day.CheckQuiet("step 1");
}
