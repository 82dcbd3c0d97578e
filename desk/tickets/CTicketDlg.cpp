/*
 * Builds the ticket window and carries a loaded ticket into its controls. The constructors note
 * which ticket is wanted and create the header and the tab sheet; OnInitDialog later installs the
 * command bars, loads the records and shows them. ShowTicket, ShowUser and ShowLocation copy one
 * way, from m_Ticket, m_User and m_Location to the header and the pages of m_pSheet. The commands
 * in kHandledCommands meet in OnCommand, whether chosen from the menu or the tool bar. m_bReadOnly
 * decides whether the controls end up disabled, and OnCancel gives back the edit lock and settles
 * the work timer.
 */
#include "CTicketDlg.h"

#include "CDatePicker.h"
#include "CFlatListCombo.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "SpellDictionaries.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "WindowText.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kLastTicketPage = 5; // the ticket's slot among the profile's remembered pages

// The header fields whose tip is their own text.
constexpr int kTippedFields[] = {
    CTicketDlg::IDC_USER_NAME,    CTicketDlg::IDC_LOCATION,    CTicketDlg::IDC_PRIORITY,
    CTicketDlg::IDC_STATUS,       CTicketDlg::IDC_PRODUCT,     CTicketDlg::IDC_SYMPTOM,
    CTicketDlg::IDC_RES_CODE,     CTicketDlg::IDC_CATEGORY,    CTicketDlg::IDC_LOCATION_COMMENT,
    CTicketDlg::IDC_USER_COMMENT, CTicketDlg::IDC_USER_STATUS, CTicketDlg::IDC_LOCATION_STATUS,
};
constexpr int kTipLimit = 80;

// A read-only text box of the header.
QLineEdit* AddShow(CDialog& dialog, int id, int x, int y, int cx)
{
    auto* edit = dialog.AddControl<QLineEdit>(id, x, y, cx, 12);
    edit->setReadOnly(true);
    return edit;
}

// The template pop-ups; OnInitCommandsPopup fills them each time they open.
MenuEntry PrintUsingTemplate()
{
    return MenuEntry(QStringLiteral("Print Using Template"),
                     {MenuEntry(CTicketDlg::ID_PRINT_DEFAULT, QStringLiteral("Default Template"))});
}

MenuEntry PreviewUsingTemplate()
{
    return MenuEntry(
        QStringLiteral("Print Preview Using Template"),
        {MenuEntry(CTicketDlg::ID_PREVIEW_DEFAULT, QStringLiteral("Default Template"))});
}

MenuEntry EmailUsingTemplate()
{
    return MenuEntry(QStringLiteral("Email Using Template"),
                     {MenuEntry(CTicketDlg::ID_EMAIL_DEFAULT, QStringLiteral("Default Template"))});
}

// Called twice by BuildCommandBars, once to create the menu and once to walk its ids, so it must
// return the same entries each time.
std::vector<MenuEntry> TicketMenu()
{
    using M = MenuEntry;
    // Ids written as plain numbers are values of the header's enum: 10318 is ID_COPY_AS_TEXT and
    // therefore counts as handled, while 145 is ID_TRANSFER and does not.
    return {
        M(QStringLiteral("&File"),
          {M(CTicketDlg::ID_PRINT, QStringLiteral("&Print\tCtrl+P")),
           M(10088, QStringLiteral("Print Pre&view")), PrintUsingTemplate(), PreviewUsingTemplate(),
           M(CTicketDlg::ID_QUICK_TICKET, QStringLiteral("&Quick Ticket")), MenuSeparator(),
           M(CTicketDlg::ID_EMAIL, QStringLiteral("&Email")), EmailUsingTemplate(),
           M(CTicketDlg::ID_LINK, QStringLiteral("&Link")),
           M(CTicketDlg::ID_CLOSE_TICKET, QStringLiteral("&Close Ticket")),
           M(CTicketDlg::ID_DELETE, QStringLiteral("&Delete\tCtrl+D")), MenuSeparator(),
           M(CTicketDlg::ID_MEMO, QStringLiteral("Add/Edit &Memo")),
           M(CTicketDlg::ID_DELETE_MEMO, QStringLiteral("Delete Memo")),
           M(CTicketDlg::ID_SPELL_CHECK, QStringLiteral("&Spell Check")),
           M(CTicketDlg::ID_CHANGE_TIME_STAMP, QStringLiteral("Change &Time Stamp"))}),
        M(QStringLiteral("&Edit"),
          {M(10318, QStringLiteral("&Copy as Text...")),
           M(CTicketDlg::ID_EDIT_USER, QStringLiteral("&User")),
           M(CTicketDlg::ID_EDIT_LOCATION, QStringLiteral("&Location"))}),
        M(QStringLiteral("&View"),
          {M(10347, QStringLiteral("&Solution Tree")), M(10348, QStringLiteral("&Notes")),
           M(10349, QStringLiteral("External &Help Files")),
           M(10372, QStringLiteral("News&Board"))}),
        M(QStringLiteral("&User"),
          {M(CTicketDlg::ID_EDIT_USER, QStringLiteral("&Edit")),
           M(145, QStringLiteral("&Transfer")), M(10160, QStringLiteral("&Print")),
           M(10089, QStringLiteral("Print Pre&view"))}),
        M(QStringLiteral("&Location"),
          {M(CTicketDlg::ID_EDIT_LOCATION, QStringLiteral("&Edit")),
           M(10084, QStringLiteral("&Print")), M(10090, QStringLiteral("Print Pre&view"))}),
        M(QStringLiteral("&Help"),
          {M(CTicketDlg::ID_HELP_CONTENTS, QStringLiteral("&Contents")),
           M(CTicketDlg::ID_HELP_INDEX, QStringLiteral("&Index")),
           M(CTicketDlg::ID_HELP_SEARCH, QStringLiteral("&Search")), MenuSeparator(),
           M(CTicketDlg::ID_HELP_SCREEN, QStringLiteral("&About this screen\tF1"))}),
    };
}

// The buttons and their arrow menus reuse the ids of the menu bar, so one handler and one enabling
// rule per id serve both places.
std::vector<ToolEntry> TicketToolBar()
{
    return {
        // Print and Email are split buttons: their arrows open menus 134 and 137.
        ToolEntry(CTicketDlg::ID_PRINT, QStringLiteral("Print"), {},
                  {MenuEntry(CTicketDlg::ID_PRINT, QStringLiteral("&Print")),
                   MenuEntry(CTicketDlg::ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view")),
                   PrintUsingTemplate(), PreviewUsingTemplate()}),
        ToolEntry(CTicketDlg::ID_QUICK_TICKET, QStringLiteral("Quick Ticket")),
        ToolEntry(
            CTicketDlg::ID_EMAIL, QStringLiteral("Email"), {},
            {MenuEntry(CTicketDlg::ID_EMAIL, QStringLiteral("&Email")), EmailUsingTemplate()}),
        ToolEntry(CTicketDlg::ID_LINK, QStringLiteral("Link")),
        ToolEntry(CTicketDlg::ID_CLOSE_TICKET, QStringLiteral("Close Ticket")),
        ToolEntry(CTicketDlg::ID_MEMO, QStringLiteral("Add/Edit Memo")),
        ToolEntry(CTicketDlg::ID_SPELL_CHECK, QStringLiteral("Spell Check")),
        ToolEntry(CTicketDlg::ID_EDIT_USER, QStringLiteral("User")),
        ToolEntry(CTicketDlg::ID_EDIT_LOCATION, QStringLiteral("Location")),
        ToolEntry(CTicketDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

// The commands this dialog carries out itself; every other command of its bars stays disabled.
const int kHandledCommands[] = {
    CTicketDlg::ID_SPELL_CHECK, CTicketDlg::ID_HELP_SCREEN, CTicketDlg::ID_HELP_CONTENTS,
    CTicketDlg::ID_HELP_INDEX,  CTicketDlg::ID_HELP_SEARCH,
    CTicketDlg::ID_CLOSE_TICKET, CTicketDlg::ID_DELETE,
    CTicketDlg::ID_QUICK_TICKET, CTicketDlg::ID_COPY_AS_TEXT,
};

} // namespace

// With flag 0 the user argument is ignored and the caller sets m_nTicketRecNo before the dialog
// initialises. A user is taken over only for a flag of exactly 1.
CTicketDlg::CTicketDlg(int newTicket, long userRecNo, QWidget* parent)
    : CHDIDialog(IDD, parent, 470, 300)
{
    m_bNewTicket = newTicket;
    m_bExistingTicket = newTicket ? 0 : 1;
    if (newTicket == 1)
        m_nUserRecNo = userRecNo;
    Construct();
}

CTicketDlg::CTicketDlg(long userRecNo, const QString& problem, QWidget* parent)
    : CHDIDialog(IDD, parent, 470, 300)
{
    m_bNewTicket = 1;
    m_bExistingTicket = 0;
    m_nUserRecNo = userRecNo;
    // The limit is applied after the conversion, so it counts CP1252 bytes: a text of 9000
    // characters is cut to its first 8191. Each character is a single byte there, so the cut
    // cannot split one.
    m_strInitialProblem = ToCp1252(problem);
    if (m_strInitialProblem.size() > static_cast<size_t>(kProblemLimit))
        m_strInitialProblem.resize(kProblemLimit);
    Construct();
}

CTicketDlg::CTicketDlg(const QString& ticketNumber, QWidget* parent)
    : CHDIDialog(IDD, parent, 470, 300)
{
    m_bNewTicket = 0;
    m_bExistingTicket = 1;
    // Only the number is kept here; m_nTicketRecNo stays at -1.
    m_strOpenTicketNr = ToCp1252(ticketNumber);
    Construct();
}

CTicketDlg::~CTicketDlg()
{
    // The active page must be read while the sheet still exists, which holds in this body because
    // child widgets are destroyed later, by the QWidget base class.
    RememberActivePage();
    // A dialog torn down without OK or Cancel leaves no lock behind.
    ReleaseLock();
}

// Creates controls but reads no ticket data, which leaves the caller free to set members between
// construction and OnInitDialog.
void CTicketDlg::Construct()
{
    setWindowTitle(QStringLiteral("Ticket"));
    setObjectName(QStringLiteral("TicketDlg"));
    BuildHeader();
    m_pSheet = new CTicketTabSheet(this);
}

void CTicketDlg::BuildHeader()
{
    // Row 1: the ticket's number and stamps.
    AddStatic(QStringLiteral("Ticket Number"), 4, 6, 50, 8, 2001);
    AddShow(*this, IDC_TICKETNR, 56, 4, 44);
    AddStatic(QStringLiteral("Entered By"), 102, 6, 45, 8, 2013);
    AddShow(*this, IDC_TAKEN_BY, 148, 4, 30);
    AddShow(*this, IDC_DATE_IN, 182, 4, 44);
    AddShow(*this, IDC_TIME_IN, 230, 4, 36);
    AddStatic(QStringLiteral("Review Date"), 280, 6, 56, 8, 2019);
    auto* review = AddControl<CDatePicker>(IDC_REVIEW_DATE, 338, 4, 86, 12);
    review->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
    AddControl<QSpinBox>(IDC_NAVIGATOR, 430, 4, 20, 12);
    // The mark for an existing memo; OnInitDialog shows or hides it.
    AddStatic(QString(), 454, 4, 12, 12, IDC_MEMO_BITMAP)->setText(QStringLiteral("M"));
    // Row 2: closing and transfer.
    AddStatic(QStringLiteral("Closed By"), 102, 20, 45, 8, 2016);
    AddShow(*this, IDC_RESOLVED_BY, 148, 18, 30);
    AddShow(*this, IDC_DATE_OUT, 182, 18, 44);
    AddShow(*this, IDC_TIME_OUT, 230, 18, 36);
    // No caption id: 2022 is the resolution's caption.
    AddStatic(QStringLiteral("Transferred By"), 280, 20, 56, 8);
    AddShow(*this, IDC_XFER_FROM, 338, 18, 40);
    // Rows 3 and 4: the user and the location, each captioned by the button that edits it.
    AddButton(IDC_USER_BUTTON, QStringLiteral("User"), 4, 34, 50, 12);
    AddShow(*this, IDC_USER_NAME, 56, 34, 126);
    AddShow(*this, IDC_USER_STATUS, 186, 34, 90);
    AddShow(*this, IDC_USER_COMMENT, 280, 34, 186);
    AddButton(IDC_LOCATION_BUTTON, QStringLiteral("Location"), 4, 48, 50, 12);
    AddShow(*this, IDC_LOCATION, 56, 48, 126);
    // Shares its place with the location status added next, both at 186, 48. ShowLocation shows
    // exactly one of them, depending on whether the ticket has a location.
    AddButton(IDC_PICK_LOCATION, QStringLiteral("..."), 186, 48, 14, 12);
    AddShow(*this, IDC_LOCATION_STATUS, 186, 48, 90);
    AddShow(*this, IDC_LOCATION_COMMENT, 280, 48, 186);
    // Row 5: assignment, priority and status.
    AddStatic(QStringLiteral("Assigned To"), 4, 66, 50, 8, 2002);
    AddShow(*this, IDC_ASSIGNMENT, 56, 64, 110);
    AddButton(IDC_ASSIGN_PICK, QStringLiteral("..."), 168, 64, 14, 12);
    AddStatic(QStringLiteral("Priority"), 188, 66, 30, 8, 2003);
    AddControl<QComboBox>(IDC_PRIORITY, 220, 64, 100, 80);
    AddStatic(QStringLiteral("Status"), 326, 66, 26, 8, 2005);
    AddControl<QComboBox>(IDC_STATUS, 354, 64, 112, 80);
    // Rows 6 and 7: the classification.
    const struct
    {
        int caption;
        const char* text;
        int combo;
        int editList;
        int x, y, width;
    } classes[] = {
        {2010, "Category", IDC_CATEGORY, IDC_EDIT_CATEGORIES, 4, 80, 150},
        {2009, "Product", IDC_PRODUCT, IDC_EDIT_PRODUCTS, 234, 80, 136},
        {2011, "Symptom", IDC_SYMPTOM, IDC_EDIT_SYMPTOMS, 4, 94, 150},
        {2012, "Resolution Code", IDC_RES_CODE, IDC_EDIT_RES_CODES, 234, 94, 136},
    };
    // Each row is a caption, a combo 60 to the right of it and a button 2 past the combo's end.
    // For Category, x 4 and width 150 put the combo at 64 and the button at 216, which ends at
    // 230, short of the second column at 234.
    for (const auto& c : classes) {
        AddStatic(QString::fromLatin1(c.text), c.x, c.y + 2, 58, 8, c.caption);
        // The combos must be editable: LimitComboText needs their line edit, and ShowTicket writes
        // free text into them when flat lists are off.
        AddControl<CFlatListCombo>(c.combo, c.x + 60, c.y, c.width, 80)->setEditable(true);
        AddButton(c.editList, QStringLiteral("..."), c.x + 62 + c.width, c.y, 14, 12);
    }
    // A height of 26 spans both classification rows, from 80 to 106.
    AddButton(IDC_SOLUTION_TREE, QStringLiteral("T"), 452, 80, 14, 26);
    // The sheet lies over this frame.
    AddControl<QWidget>(IDC_SHEET_FRAME, 4, 112, 462, 164);
    AddButton(IDOK, QStringLiteral("OK"), 362, 282, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 416, 282, 50, 14);

    // The connection exists before any status is filled in, so code that fills this combo has to
    // block its signals, as ShowTicket does.
    connect(Item<QComboBox>(IDC_STATUS), &QComboBox::currentIndexChanged, this,
            [this] { OnStatusChanged(); });
    connect(Item<QPushButton>(IDC_PICK_LOCATION), &QPushButton::clicked, this,
            [this] { OnPickUserLocation(); });
    // Routes the tool tip events of these fields through eventFilter. The controls must already
    // exist, hence the place at the end.
    for (int id : kTippedFields)
        GetDlgItem(id)->installEventFilter(this);
}

QString CTicketDlg::OnToolTipText(int controlId) const
{
    // An id outside the list gets an empty tip, which eventFilter treats as nothing to show.
    if (std::find(std::begin(kTippedFields), std::end(kTippedFields), controlId)
        == std::end(kTippedFields))
        return {};
    return qv::ui::GetWindowText(GetDlgItem(controlId)).left(kTipLimit);
}

bool CTicketDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        for (int id : kTippedFields)
            if (GetDlgItem(id) == watched) {
                const QString tip = OnToolTipText(id);
                // An empty field also takes down a tip still visible from the field before it.
                if (tip.isEmpty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                                       static_cast<QWidget*>(watched));
                // The event counts as handled even without a tip, so the control's own tool tip
                // handling does not run as well.
                return true;
            }
    return CHDIDialog::eventFilter(watched, event);
}

void CTicketDlg::BuildCommandBars()
{
    // The bars have to exist before handlers and update rules can be attached to them. The rules
    // are applied by UpdateCommands near the end, once the Install methods have run.
    m_pBars = m_FieldHelper.AddMenuBar(*this, TicketMenu());
    m_FieldHelper.AddToolBar(*m_pBars, QStringLiteral("Ticket"), TicketToolBar(), *this);
    for (int id : kHandledCommands)
        m_pBars->OnCommand(id, [this, id] { OnCommand(id); });
    // Spell checking can be chosen only while a spell checker object exists; the test runs at each
    // update, not just once here.
    m_pBars->OnUpdate(ID_SPELL_CHECK, [](CCmdUI& ui) { ui.Enable(g_pSpellChecker != nullptr); });
    // The commands of saving, mailing, printing and the record tools come with their own
    // handlers; until then they cannot be chosen.
    const auto disableOthers
        = [this](const auto& self, const std::vector<MenuEntry>& entries) -> void {
        // A lambda cannot name itself, so it receives itself as the argument self. Sub-items are
        // visited before the entry's own id is tested, so that a pop-up without an id still has
        // its commands disabled.
        for (const MenuEntry& entry : entries) {
            self(self, entry.items);
            if (entry.id != 0
                && std::find(std::begin(kHandledCommands), std::end(kHandledCommands), entry.id)
                    == std::end(kHandledCommands))
                m_pBars->OnUpdate(entry.id, [](CCmdUI& ui) { ui.Enable(false); });
        }
    };
    disableOthers(disableOthers, TicketMenu());
    // Each button is wrapped as a menu entry so that the same test applies. The arrow menus are
    // not walked here because their ids all occur in TicketMenu as well.
    for (const ToolEntry& button : TicketToolBar())
        disableOthers(disableOthers, {MenuEntry(button.id, button.text)});
    // These calls come after the blanket disabling, so whatever rules they register are later than
    // the ones that switch a command off.
    InstallCommandPopups();
    InstallRecordCommands();
    InstallTemplateCommands();
    m_pBars->UpdateCommands();
    AddAccelerator(QKeySequence(Qt::Key_F1), ID_HELP_SCREEN);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_D), ID_DELETE);
    // Escape becomes a command of its own, which OnCommand hands to OnClose instead of going
    // straight to OnCancel.
    AddAccelerator(QKeySequence(Qt::Key_Escape), ID_CLOSE_COMMAND);
}

bool CTicketDlg::OnInitDialog()
{
    BuildCommandBars();
    m_FieldHelper.ApplyCaptions(this);

    // Reset before the loading steps, because ShowTicket and OnStatusChanged act on its value
    // further down.
    m_bReadOnly = 0;
    LoadTicket();
    LoadUser(-1);
    LoadLocation(0);
    InitAssignment();
    ApplySecurity();
    // The sheet's pages have to be in place before ShowTicket and ShowLocation, which write into
    // them.
    CreateSheet();
    StyleButtons();
    LimitComboText();
    ShowTicket(0);
    ShowUser();
    ShowLocation();
    ApplyFonts();
    // ShowTicket fills the status with signals blocked, so the review date rule has to be run by
    // hand for the status just shown.
    OnStatusChanged();

    ShowItem(IDC_MEMO_BITMAP, MemoExists(kMemoTicket, m_Ticket.strTicketNr) != 0);
    if (auto* spin = Item<QSpinBox>(IDC_NAVIGATOR)) {
        // Up (+1) is the previous ticket, down (-1) the next; the box always returns to 0.
        spin->setRange(-1, 1);
        // Set before the signal is connected, so that this does not count as a move.
        spin->setValue(0);
        connect(spin, &QSpinBox::valueChanged, this, [this, spin](int value) {
            if (value == 0)
                return;
            // The box goes back to 0 before the move, so that the next click changes the value
            // again and is noticed. The blocker lasts to the end of the handler, so changes to the
            // box during the move do not start another one.
            const QSignalBlocker block(spin);
            spin->setValue(0);
            OnMoveToAdjacent(value);
        });
    }

    CTicketTabSheet& sheet = *m_pSheet;
    if (m_bNewTicket) {
        const int initial = g_SystemSettings.nInitialTicketTab;
        // An index beyond the pages present, for example from a setting made when more tabs were
        // shown, leaves the current page as it is.
        if (initial < sheet.count())
            sheet.setCurrentIndex(initial);
    } else {
        sheet.m_ResolutionPage.FocusProblem();
        // Reads the slot that RememberActivePage writes when a ticket dialog is destroyed; without
        // a profile the first page is chosen.
        const int last = g_pTechProfile ? g_pTechProfile->abLastPage[kLastTicketPage] : 0;
        if (last < sheet.count())
            sheet.setCurrentIndex(last);
    }
    // A new ticket has no neighbours to move to, so the navigator is hidden for it whatever
    // m_bShowNavigator says.
    ShowItem(IDC_NAVIGATOR, m_bShowNavigator && !m_bNewTicket);
    return true;
}

void CTicketDlg::StyleButtons()
{
    Item<QPushButton>(IDC_SOLUTION_TREE)->setToolTip(QStringLiteral("Solution Tree"));
    Item<QPushButton>(IDC_LOCATION_BUTTON)->setToolTip(QStringLiteral("Location"));
    Item<QPushButton>(IDC_USER_BUTTON)->setToolTip(QStringLiteral("User"));
}

void CTicketDlg::LimitComboText()
{
    // A combo that is missing or has no line edit is passed over. The limit counts typed
    // characters, 51 at most.
    for (int id : {IDC_CATEGORY, IDC_PRODUCT, IDC_SYMPTOM, IDC_RES_CODE})
        if (auto* combo = Item<QComboBox>(id); combo && combo->lineEdit())
            combo->lineEdit()->setMaxLength(51);
}

void CTicketDlg::ApplyFonts()
{
    m_FieldHelper.ApplyFonts(this);
    // Runs after the general pass, so that the font these combos set for themselves is applied
    // last.
    for (int id : {IDC_CATEGORY, IDC_PRODUCT, IDC_SYMPTOM, IDC_RES_CODE})
        if (auto* combo = Item<CFlatListCombo>(id))
            combo->ApplyProfileFont();
}

// Technician "AB" in department "HW" gives "AB@HW", the department alone "@HW" and the technician
// alone "AB". The @ therefore always announces a department.
QString CTicketDlg::AssignmentText(const std::string& technician, const std::string& department)
{
    if (technician.empty() && department.empty())
        return QStringLiteral("* Unassigned *");
    if (technician.empty())
        return QStringLiteral("@") + FromCp1252(department);
    if (department.empty())
        return FromCp1252(technician);
    return FromCp1252(technician) + QStringLiteral("@") + FromCp1252(department);
}

// A date that is not valid gives an empty text, which is how an open ticket's closing stamp stays
// blank. 5 March 2024 reads "03/05/2024", or "05/03/2024" with international dates on.
QString CTicketDlg::FormatDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    const int first = g_SystemSettings.bInternationalDates ? date.GetDay() : date.GetMonth();
    const int second = g_SystemSettings.bInternationalDates ? date.GetMonth() : date.GetDay();
    return QStringLiteral("%1/%2/%3")
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(date.GetYear(), 4, 10, QLatin1Char('0'));
}

QString CTicketDlg::FormatTime(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    // Hours 0 and 12 both leave a remainder of 0 and are shown as 12: 00:07 gives "12:07 AM",
    // 12:00 gives "12:00 PM" and 13:05 gives "01:05 PM".
    const int hour = date.GetHour() % 12 == 0 ? 12 : date.GetHour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(date.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(date.GetHour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Overwrites whatever the controls hold with m_Ticket, so edits not yet read back into the record
// are lost. The reload value is not used here but passed on to the pages.
void CTicketDlg::ShowTicket(int reload)
{
    SetDlgItemText(IDC_TICKETNR, FromCp1252(m_Ticket.strTicketNr));
    SetDlgItemText(IDC_TAKEN_BY, FromCp1252(m_Ticket.strTakenBy));
    SetDlgItemText(IDC_DATE_IN, FormatDate(m_Ticket.dtIn));
    SetDlgItemText(IDC_TIME_IN, FormatTime(m_Ticket.dtIn));
    SetDlgItemText(IDC_RESOLVED_BY, FromCp1252(m_Ticket.strResolvedBy));
    SetDlgItemText(IDC_DATE_OUT, FormatDate(m_Ticket.dtOut));
    SetDlgItemText(IDC_TIME_OUT, FormatTime(m_Ticket.dtOut));
    SetDlgItemText(IDC_XFER_FROM, FromCp1252(m_Ticket.strXferFrom));

    const std::pair<int, const std::string*> classes[] = {
        {IDC_CATEGORY, &m_Ticket.strCategory},
        {IDC_PRODUCT, &m_Ticket.strProduct},
        {IDC_SYMPTOM, &m_Ticket.strSymptom},
        {IDC_RES_CODE, &m_Ticket.strResCode},
    };
    for (const auto& [id, value] : classes) {
        auto* combo = Item<QComboBox>(id);
        // With flat lists the helper gets the list as well as the ticket's value; otherwise just
        // the value is put in as text and the combo's entries are left alone.
        if (g_SystemSettings.bUseFlatLists) {
            switch (id) {
            case IDC_CATEGORY:
                FillCategoryCombo(combo, *value);
                break;
            case IDC_PRODUCT:
                FillProductCombo(combo, *value);
                break;
            case IDC_SYMPTOM:
                FillSymptomCombo(combo, *value);
                break;
            // Stands for IDC_RES_CODE, the one id of the table above without a case of its own.
            default:
                FillResolutionCodeCombo(combo, *value);
                break;
            }
        } else {
            combo->setEditText(FromCp1252(*value));
        }
    }
    SetDlgItemText(IDC_ASSIGNMENT, AssignmentText(m_Ticket.strAssignTo, m_Ticket.strDepartment));
    FillPriorityCombo(Item<QComboBox>(IDC_PRIORITY), m_Ticket.strPriority);
    {
        // Filling is not a choice of the technician: the review-date rule runs once the
        // ticket is shown, not against the picker of the ticket shown before.
        const QSignalBlocker quiet(Item<QComboBox>(IDC_STATUS));
        FillTicketStatusCombo(Item<QComboBox>(IDC_STATUS), m_Ticket.strStatus);
    }

    auto* review = Item<CDatePicker>(IDC_REVIEW_DATE);
    review->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
    const COleDateTime& r = m_Ticket.dtReview;
    // The blank picker is the state for a ticket without a review date; the record's date parts
    // are read only when its status is valid.
    if (r.GetStatus() != COleDateTime::valid)
        review->SetBlank();
    else
        review->SetTime(QDateTime(QDate(r.GetYear(), r.GetMonth(), r.GetDay()),
                                  QTime(r.GetHour(), r.GetMinute(), r.GetSecond())));

    CTicketTabSheet& sheet = *m_pSheet;
    sheet.m_ResolutionPage.ShowResolution(reload);
    // Equipment, billing and user-defined fields are optional pages, each guarded by its flag;
    // resolution and attachments are filled without a test.
    if (sheet.m_bHasEquipment)
        sheet.m_EquipmentPage.ShowEquipment(reload);
    sheet.m_AttachmentsPage.ShowAttachments(reload);
    if (sheet.m_bHasBilling)
        sheet.m_BillingPage.ShowBilling(reload);
    if (sheet.m_bHasUDF)
        sheet.m_UDFPage.ShowUDFValues();
    // Comes last, once the header and the pages are filled, so that the disabling covers their
    // final state.
    if (m_bReadOnly)
        DisableAllControls();
}

void CTicketDlg::ShowUser()
{
    // A record number of -1 means that no user record is loaded, so the name stored in the ticket
    // itself is shown instead. Comment and status still come from m_User.
    SetDlgItemText(IDC_USER_NAME,
                   FromCp1252(m_User.nRecNo == -1 ? m_Ticket.strUserName : m_User.strName));
    SetDlgItemText(IDC_USER_COMMENT, FromCp1252(m_User.strComment));
    SetDlgItemText(IDC_USER_STATUS,
                   QStringLiteral("%1 - %2").arg(FromCp1252(m_User.strStatus),
                                                 FromCp1252(GetStatusText(1, m_User.strStatus))));
}

void CTicketDlg::ShowLocation()
{
    // The ticket's own field decides whether there is a location, but the texts come from
    // m_Location, so LoadLocation has to run first.
    const bool has = !m_Ticket.strLocation.empty();
    if (has) {
        SetDlgItemText(IDC_LOCATION, FromCp1252(m_Location.strLocationID));
        SetDlgItemText(IDC_LOCATION_COMMENT, FromCp1252(m_Location.strComment));
        SetDlgItemText(
            IDC_LOCATION_STATUS,
            QStringLiteral("%1 - %2").arg(FromCp1252(m_Location.strStatus),
                                          FromCp1252(GetStatusText(2, m_Location.strStatus))));
        if (m_pSheet->m_bHasBilling)
            m_pSheet->m_BillingPage.SetDlgItemInt(CTicketBillingDlg::IDC_MINUTES_AVAILABLE,
                                                  static_cast<int>(m_Location.billing.nTCurBal));
    } else {
        // The comment and status boxes are not cleared in this case; hiding them below keeps the
        // texts of an earlier location out of sight.
        SetDlgItemText(IDC_LOCATION, QStringLiteral("* Unassigned *"));
    }
    // The button needs both a location to edit and the right to edit it.
    EnableItem(IDC_LOCATION_BUTTON, has && HasRight(kRightEditLocation));
    ShowItem(IDC_LOCATION_COMMENT, has);
    ShowItem(IDC_LOCATION_STATUS, has);
    ShowItem(IDC_PICK_LOCATION, !has);
    m_pSheet->m_BillingPage.UpdateLocationControls();
}

void CTicketDlg::OnStatusChanged()
{
    auto* review = Item<CDatePicker>(IDC_REVIEW_DATE);
    const QString status = Item<QComboBox>(IDC_STATUS)->currentText();
    if (m_bReadOnly)
        return;
    // The first letter of the displayed text decides: a status beginning with a capital C counts
    // as closed, and any other one opens the picker for a review date.
    if (!status.startsWith(QLatin1Char('C'))) {
        review->setEnabled(true);
        return;
    }
    if (g_SystemSettings.bReviewClosedTickets)
        return;
    review->setEnabled(false);
    // The message appears only when a date is really being dropped; a blank picker is disabled
    // silently. Since OnInitDialog calls this method too, opening a closed ticket that has a
    // review date can also bring it up.
    if (!review->IsBlank()) {
        AfxMessageBox(
            QStringLiteral("The Review Date has been removed because the option to choose a Review "
                           "Date on Closed Tickets is turned off.   The setting may be changed in "
                           "the Supervisor program under Options -> General -> Operations."),
            MB_OK | MB_ICONERROR);
        review->SetBlank();
    }
}

void CTicketDlg::DisableAllControls()
{
    // Cancel is left out on purpose of leaving a way to close the dialog, as OK is disabled. The
    // casts give the list one element type, because IDOK does not belong to this class's enum.
    for (int id :
         {int(IDOK), int(IDC_ASSIGN_PICK), int(IDC_CATEGORY), int(IDC_PRODUCT), int(IDC_SYMPTOM),
          int(IDC_RES_CODE), int(IDC_EDIT_CATEGORIES), int(IDC_EDIT_PRODUCTS),
          int(IDC_EDIT_SYMPTOMS), int(IDC_EDIT_RES_CODES), int(IDC_SOLUTION_TREE),
          int(IDC_PRIORITY), int(IDC_STATUS), int(IDC_REVIEW_DATE), int(IDC_NAVIGATOR)})
        EnableItem(id, false);
    CTicketTabSheet& sheet = *m_pSheet;
    sheet.m_ResolutionPage.DisableControls();
    if (sheet.m_bHasEquipment)
        sheet.m_EquipmentPage.DisableControls();
    sheet.m_AttachmentsPage.DisableControls();
    if (sheet.m_bHasBilling)
        sheet.m_BillingPage.DisableControls();
    if (sheet.m_bHasUDF)
        sheet.m_UDFPage.DisableControls();
}

void CTicketDlg::OnCancel()
{
    m_bClosing = 1;
    // A new or read-only ticket is skipped here; the destructor calls ReleaseLock in every case.
    if (!m_bNewTicket && !m_bReadOnly)
        ReleaseLock();
    // The timer is touched only when it belongs to this ticket, either by the number noted in the
    // dialog or by the one the running work timer reports.
    if (TimerCanBeUsed()
        && (m_Ticket.strTicketNr == m_strTimerTicket
            || m_Ticket.strTicketNr == GetWorkTimerTicket())) {
        if (m_bTimerTakenOver && g_pTechProfile) {
            // Put back as it was taken over.
            TechProfile& p = *g_pTechProfile;
            // The ticket number is cut to its first 6 characters for the profile's field.
            qv::data::CopyField(p.szTimerTicket, m_strTimerTicket.substr(0, 6));
            p.nTimerStart = static_cast<int32_t>(m_tTimerStart);
            // A start time other than 0 is written back with state 1, a start time of 0 with state
            // 2.
            p.nTimerState = m_tTimerStart != 0 ? 1 : 2;
        } else if (!m_bTimerTakenOver) {
            // A timer that was not taken over is stopped, since the work on this ticket ends with
            // the cancel.
            StopWorkTimer();
        }
    }
    EndDialog(IDCANCEL);
}

bool CTicketDlg::OnCommand(int id)
{
    switch (id) {
    case ID_SPELL_CHECK:
        // The resolution page is brought to the front first, so that the text being checked is
        // visible.
        m_pSheet->setCurrentWidget(&m_pSheet->m_ResolutionPage);
        m_pSheet->m_ResolutionPage.SpellCheck();
        return true;
    case ID_HELP_SCREEN:
        ShowHelpTopic(this, ::kHelpContext, kHelpId);
        return true;
    case ID_CLOSE_TICKET:
        OnCloseTicket();
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    case ID_CLOSE_COMMAND:
        OnClose();
        return true;
    case ID_QUICK_TICKET:
        return true; // its pop-up offers the patterns
    case ID_COPY_AS_TEXT:
        OnCopyAsText();
        return true;
    default:
        // Ids not listed above are offered to the help menu first and reach the base class only if
        // it does not take them.
        return RunHelpMenuCommand(this, id) || CHDIDialog::OnCommand(id);
    }
}

void CTicketDlg::RememberActivePage()
{
    // An index of -1, meaning no current page, must not get through: cast to a byte it would be
    // stored as 255.
    if (g_pTechProfile && m_pSheet && m_pSheet->count() > 0 && m_pSheet->currentIndex() >= 0)
        g_pTechProfile->abLastPage[kLastTicketPage]
            = static_cast<uint8_t>(m_pSheet->currentIndex());
}
