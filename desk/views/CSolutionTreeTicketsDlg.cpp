/*
 * Searches the live tickets or the archive for those classified like a chosen solution tree item,
 * shows one match at a time and can hand its classification and texts back through m_Block. The
 * caller fills m_Block before the run; OnInitDialog copies its four names into m_chosen as the
 * search criteria. A scan starts with Scan, which picks the table, positions it and calls Search;
 * Prev and Next then go on from wherever that table stands. Search copies each match into m_shown
 * and the two text members, and display and paste work from those copies, not from the table.
 */
#include "CSolutionTreeTicketsDlg.h"

#include "CTicketFilter.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Applied twice: to the characters typed into the edit box and, in Scan, to the converted word's
// bytes.
constexpr size_t kWordLimit = 30;

// The wait cursor for as long as the object lives.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Override cursors are stacked and each set needs exactly one restore; a copy of this object
    // would restore a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

using qv::os::FromCp1252;

} // namespace

// Creates the controls without any ticket data. Ids given to captions and values here are the ones
// HideResultArea and ShowResultArea switch later, so a new control in the ticket area must also go
// into kResultIds or kPasteIds.
CSolutionTreeTicketsDlg::CSolutionTreeTicketsDlg(QWidget* parent) : CDialog(parent, 350, 326)
{
    setWindowTitle(QStringLiteral("Solution Tree Tickets"));
    setObjectName(QStringLiteral("SolutionTreeTicketsDlg"));

    auto* item = AddControl<QGroupBox>(IDC_STATIC, 7, 4, 336, 64);
    item->setTitle(QStringLiteral("Solution Tree Item"));
    const int matchIds[4]
        = {IDC_MATCH_CATEGORY, IDC_MATCH_PRODUCT, IDC_MATCH_SYMPTOM, IDC_MATCH_RESCODE};
    const int chosenIds[4]
        = {IDC_CHOSEN_CATEGORY, IDC_CHOSEN_PRODUCT, IDC_CHOSEN_SYMPTOM, IDC_CHOSEN_RESCODE};
    const char* levels[4] = {"Category", "Product", "Symptom", "Res Code"};
    for (int i = 0; i < 4; ++i) {
        auto* match = AddControl<QCheckBox>(matchIds[i], 14, 16 + 12 * i, 58, 10);
        match->setText(QString::fromLatin1(levels[i]));
        AddStatic(QString(), 74, 17 + 12 * i, 160, 8, chosenIds[i]);
    }
    auto* all = AddControl<QRadioButton>(IDC_ALL_TICKETS, 244, 16, 90, 10);
    all->setText(QStringLiteral("All Tickets"));
    AddControl<QRadioButton>(IDC_OPEN_TICKETS, 244, 28, 90, 10)
        ->setText(QStringLiteral("Open Tickets"));
    AddControl<QRadioButton>(IDC_CLOSED_TICKETS, 244, 40, 90, 10)
        ->setText(QStringLiteral("Closed Tickets"));
    AddControl<QCheckBox>(IDC_SIGNIFICANT_ONLY, 244, 52, 96, 10)
        ->setText(QStringLiteral("Only Significant Tickets"));

    AddStatic(QStringLiteral("&Word Search:"), 7, 77, 48, 8);
    auto* word = AddControl<QLineEdit>(IDC_WORD, 56, 75, 120, 12);
    word->setMaxLength(static_cast<int>(kWordLimit));
    // Upper-cases while typing. textEdited is not emitted by setText, so this doesn't call itself,
    // and the cursor is put back because setText moves it to the end.
    connect(word, &QLineEdit::textEdited, word, [word](const QString& text) {
        const int at = word->cursorPosition();
        word->setText(text.toUpper());
        word->setCursorPosition(at);
    });
    AddButton(IDC_SCAN_TICKETS, QStringLiteral("Scan &Tickets"), 184, 74, 76, 14, true);
    AddButton(IDC_SCAN_ARCHIVE, QStringLiteral("Scan &Archive"), 266, 74, 76, 14);
    AddStatic(QString(), 7, 94, 336, 8, IDC_MESSAGE);

    auto* result = AddControl<QGroupBox>(IDC_RESULT_GROUP, 7, 104, 336, 166);
    result->setTitle(QStringLiteral("Ticket"));
    AddStatic(QString(), 14, 116, 44, 8, IDC_TICKET_NR);
    AddStatic(QString(), 60, 116, 90, 8, IDC_STATUS);
    AddStatic(QString(), 152, 116, 40, 8, IDC_ASSIGNED);
    AddStatic(QString(), 194, 116, 80, 8, IDC_USER);
    AddStatic(QString(), 276, 116, 62, 8, IDC_LOCATION);
    auto* classification = AddControl<QGroupBox>(IDC_CLASS_GROUP, 14, 128, 322, 36);
    classification->setTitle(QStringLiteral("Classification"));
    const int labelIds[4] = {2460, 2461, 2462, 2463};
    const int valueIds[4] = {IDC_CATEGORY, IDC_PRODUCT, IDC_SYMPTOM, IDC_RESCODE};
    const char* labels[4] = {"Category", "Product", "Symptom", "Resolution Code"};
    for (int i = 0; i < 4; ++i) {
        AddStatic(QString::fromLatin1(labels[i]), 20 + 79 * i, 139, 76, 8, labelIds[i]);
        AddStatic(QString(), 20 + 79 * i, 150, 76, 8, valueIds[i]);
    }
    // Disabled for good: the box only displays the ticket's mark, and the show and hide methods
    // change its visibility alone.
    auto* significant = AddControl<QCheckBox>(IDC_SIGNIFICANT, 14, 168, 90, 10);
    significant->setText(QStringLiteral("Significant Ticket"));
    significant->setEnabled(false);
    AddStatic(QStringLiteral("Problem Description"), 14, 182, 150, 8, IDC_PROBLEM_LABEL);
    AddStatic(QStringLiteral("Resolution Description"), 178, 182, 150, 8, IDC_RESOLUTION_LABEL);
    AddControl<QPlainTextEdit>(IDC_PROBLEM, 14, 192, 158, 72)->setReadOnly(true);
    AddControl<QPlainTextEdit>(IDC_RESOLUTION, 178, 192, 158, 72)->setReadOnly(true);

    auto* paste = AddControl<QGroupBox>(IDC_PASTE_GROUP, 7, 274, 206, 26);
    paste->setTitle(QStringLiteral("Paste into current ticket"));
    AddControl<QCheckBox>(IDC_PASTE_CLASS, 13, 286, 60, 10)
        ->setText(QStringLiteral("Classification"));
    AddControl<QCheckBox>(IDC_PASTE_PROBLEM, 76, 286, 42, 10)->setText(QStringLiteral("Problem"));
    AddControl<QCheckBox>(IDC_PASTE_RESOLUTION, 120, 286, 50, 10)
        ->setText(QStringLiteral("Resolution"));
    AddButton(IDC_PASTE, QStringLiteral("&Paste"), 174, 284, 34, 13);
    AddButton(IDC_PREV, QStringLiteral("<< &Prev"), 228, 282, 50, 14);
    AddButton(IDC_NEXT, QStringLiteral("&Next >>"), 284, 282, 50, 14);

    AddButton(IDOK, QStringLiteral("OK"), 182, 306, 50, 14);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 237, 306, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 292, 306, 50, 14);

    // Pairs each button with its handler; the lambda below keeps its own copy of the member
    // pointer, as the loop's variables are gone when a click arrives.
    const std::pair<int, void (CSolutionTreeTicketsDlg::*)()> commands[] = {
        {IDC_SCAN_TICKETS, &CSolutionTreeTicketsDlg::OnScanTickets},
        {IDC_SCAN_ARCHIVE, &CSolutionTreeTicketsDlg::OnScanArchive},
        {IDC_PREV, &CSolutionTreeTicketsDlg::OnPrev},
        {IDC_NEXT, &CSolutionTreeTicketsDlg::OnNext},
        {IDC_PASTE, &CSolutionTreeTicketsDlg::OnPaste},
        {IDC_HELP_BUTTON, &CSolutionTreeTicketsDlg::OnHelp},
    };
    for (const auto& [id, handler] : commands)
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, h = handler] { (this->*h)(); });
}

// Expects m_Block to be filled already. It sets the starting state: nothing to paste, no result
// shown, all tickets wanted.
bool CSolutionTreeTicketsDlg::OnInitDialog()
{
    m_helper.ApplyCaptions(this);
    m_helper.ApplyFonts(this);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());

    // From here on index 0 to 3 means category, product, symptom, resolution code, the same order
    // as the match boxes and the field table in Search. The copy also keeps the criteria apart
    // from m_Block, which OnPaste overwrites.
    m_chosen[0] = m_Block.strCategory;
    m_chosen[1] = m_Block.strProduct;
    m_chosen[2] = m_Block.strSymptom;
    m_chosen[3] = m_Block.strResCode;
    const int chosenIds[4]
        = {IDC_CHOSEN_CATEGORY, IDC_CHOSEN_PRODUCT, IDC_CHOSEN_SYMPTOM, IDC_CHOSEN_RESCODE};
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(chosenIds[i], FromCp1252(m_chosen[i]));
    for (int id : {IDC_PASTE_PROBLEM, IDC_PASTE_CLASS, IDC_PASTE_RESOLUTION})
        CheckDlgButton(id, BST_UNCHECKED);

    // Must come before any scan, since the constructor leaves the result controls visible.
    HideResultArea();
    // With an empty archive the button is greyed once here; the scans don't touch it again.
    if (g_CBArch().GetRecCount() == 0)
        EnableItem(IDC_SCAN_ARCHIVE, false);

    // A level is matched only when the chosen item names it.
    for (int i = 0; i < 4; ++i) {
        const bool named = !m_chosen[i].empty();
        // The id arithmetic needs the four match ids to be consecutive and in level order. An item
        // that stops at the symptom has an empty resolution code, so its fourth box is unchecked
        // and hidden and Search ignores that level.
        CheckDlgButton(IDC_MATCH_CATEGORY + i, named ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(IDC_MATCH_CATEGORY + i, named);
        ShowItem(IDC_MATCH_CATEGORY + i, named);
    }
    CheckDlgButton(IDC_ALL_TICKETS, BST_CHECKED);
    return true;
}

namespace {

// The shown ticket's controls, which appear with the first match.
constexpr int kResultIds[] = {CSolutionTreeTicketsDlg::IDC_RESULT_GROUP,
                              CSolutionTreeTicketsDlg::IDC_PREV,
                              CSolutionTreeTicketsDlg::IDC_PROBLEM,
                              CSolutionTreeTicketsDlg::IDC_RESOLUTION,
                              CSolutionTreeTicketsDlg::IDC_PROBLEM_LABEL,
                              CSolutionTreeTicketsDlg::IDC_RESOLUTION_LABEL,
                              CSolutionTreeTicketsDlg::IDC_TICKET_NR,
                              CSolutionTreeTicketsDlg::IDC_STATUS,
                              CSolutionTreeTicketsDlg::IDC_ASSIGNED,
                              CSolutionTreeTicketsDlg::IDC_USER,
                              CSolutionTreeTicketsDlg::IDC_LOCATION,
                              CSolutionTreeTicketsDlg::IDC_CLASS_GROUP,
                              CSolutionTreeTicketsDlg::IDC_CATEGORY,
                              CSolutionTreeTicketsDlg::IDC_PRODUCT,
                              CSolutionTreeTicketsDlg::IDC_SYMPTOM,
                              CSolutionTreeTicketsDlg::IDC_RESCODE,
                              2460,
                              2461,
                              2462,
                              2463};
// Kept apart from kResultIds because these appear only when the caller allows pasting.
constexpr int kPasteIds[]
    = {CSolutionTreeTicketsDlg::IDC_PASTE_PROBLEM, CSolutionTreeTicketsDlg::IDC_PASTE_RESOLUTION,
       CSolutionTreeTicketsDlg::IDC_PASTE_CLASS, CSolutionTreeTicketsDlg::IDC_PASTE_GROUP,
       CSolutionTreeTicketsDlg::IDC_PASTE};

} // namespace

// Returns the dialog to the state without a ticket; it runs at the start and again before each
// scan, so a scan that finds nothing leaves no earlier ticket on view.
void CSolutionTreeTicketsDlg::HideResultArea()
{
    const auto hide = [this](int id) {
        EnableItem(id, false);
        ShowItem(id, false);
    };
    for (int id : kResultIds)
        hide(id);
    for (int id : kPasteIds)
        hide(id);
    // Next is in neither table: a scan starts at one end and runs backward, so its first match has
    // nothing after it to go to. OnPrev brings the button up.
    hide(IDC_NEXT);
    // The mark stays enabled but hidden until a ticket shows.
    ShowItem(IDC_SIGNIFICANT, false);
    // OK depends on the user's right and not on whether a ticket is shown.
    ShowItem(IDOK, HasRight(kRightOk));
}

// Scan calls this after ShowTicket, so the controls appear with their values already in them. Next
// stays hidden here.
void CSolutionTreeTicketsDlg::ShowResultArea()
{
    for (int id : kResultIds) {
        EnableItem(id, true);
        ShowItem(id, true);
    }
    // The mark is shown but never edited: nothing writes it back.
    ShowItem(IDC_SIGNIFICANT, true);
    if (m_Block.bPasteAllowed) {
        for (int id : kPasteIds) {
            EnableItem(id, true);
            ShowItem(id, true);
        }
    }
}

// Showing the line is part of the job, because OnPrev and OnNext hide it after a match.
void CSolutionTreeTicketsDlg::SetMessage(const QString& text)
{
    SetDlgItemText(IDC_MESSAGE, text);
    ShowItem(IDC_MESSAGE, true);
}

// Mode 2 is the archive and any other value the live tickets. Prev and Next come through here as
// well, so they stay in the table of the last scan.
CBTick& CSolutionTreeTicketsDlg::ScanTable()
{
    return m_nScanMode == 2 ? static_cast<CBTick&>(g_CBArch()) : g_CBTick();
}

void CSolutionTreeTicketsDlg::OnScanTickets()
{
    Scan(1);
}

void CSolutionTreeTicketsDlg::OnScanArchive()
{
    Scan(2);
}

// Starts a new search in the given table. The mode has to be set before ScanTable is called, and
// the table positioned before Search tests its current record.
void CSolutionTreeTicketsDlg::Scan(int mode)
{
    HideResultArea();
    // The word is fixed at this point, so changing the edit box has no effect on Prev and Next
    // until the next scan. The check boxes and radio buttons, in contrast, are read afresh by each
    // Search.
    m_strSearchWord = qv::os::ToCp1252(GetDlgItemText(IDC_WORD).toUpper());
    if (m_strSearchWord.size() > kWordLimit)
        m_strSearchWord.resize(kWordLimit);
    SetMessage(QString());
    m_nScanMode = mode;
    const bool archive = mode == 2;
    // Puts the table on the record where the backward search begins; a non-zero result means there
    // is none to start from.
    if (ScanTable().ReadDir(4) != 0) {
        SetMessage(archive ? QStringLiteral("No archived tickets on file")
                           : QStringLiteral("No tickets on file"));
        return;
    }
    bool found;
    {
        // The inner block ends the wait cursor before a message or a ticket is shown.
        WaitCursor wait;
        found = Search(true, true);
    }
    if (!found) {
        SetMessage(archive ? QStringLiteral("No archived tickets match")
                           : QStringLiteral("No tickets match"));
        return;
    }
    ShowTicket();
    ShowResultArea();
}

// Walks the table until a record passes every filter and returns true with that record copied into
// the members. It returns false when ReadDir yields no further record, and the copies then still
// hold the last match. testCurrent makes the first pass judge the record the table already stands
// on, which a scan needs and Prev and Next must avoid, or they would find the shown ticket again.
bool CSolutionTreeTicketsDlg::Search(bool backward, bool testCurrent)
{
    const bool open = IsDlgButtonChecked(IDC_OPEN_TICKETS) == BST_CHECKED;
    const bool closed = IsDlgButtonChecked(IDC_CLOSED_TICKETS) == BST_CHECKED;
    const bool significantOnly = IsDlgButtonChecked(IDC_SIGNIFICANT_ONLY) == BST_CHECKED;
    bool matchLevel[4];
    for (int i = 0; i < 4; ++i)
        matchLevel[i] = IsDlgButtonChecked(IDC_MATCH_CATEGORY + i) == BST_CHECKED;
    const CBTick::Field levelFields[4]
        = {CBTick::CATEGORY, CBTick::PRODUCT, CBTick::SYMPTOM, CBTick::RES_CODE};
    const QString word = FromCp1252(m_strSearchWord).toUpper();

    CBTick& table = ScanTable();
    // A continue in the body also clears first, so each rejected record is followed by a read of
    // the next one.
    for (bool first = testCurrent;; first = false) {
        if (!first && table.ReadDir(backward ? 3 : 1) != 0)
            return false;
        // The long texts are read only when the word needs them, else only for the match.
        if (!word.isEmpty()) {
            table.LoadMemos(1, 1);
        } else {
            table.Buffer(CBTick::PROBLEM).clear();
            table.Buffer(CBTick::RESOLUTION).clear();
        }
        // Only "C" counts as closed; every other status passes as open. With All Tickets chosen
        // both flags are false and the test below rejects nothing.
        const bool isClosed = table.Buffer(CBTick::STATUS) == "C";
        if ((open && isClosed) || (closed && !isClosed))
            continue;
        const std::string& flags = table.Buffer(CBTick::FLAGS);
        // The mark is the third character of the flags: "NNY" passes, while "NY" is too short and
        // counts as not significant.
        if (significantOnly && (flags.size() < 3 || flags[2] != 'Y'))
            continue;
        bool levelsMatch = true;
        // Levels are compared exactly, including case, unlike the word search. A level whose box
        // is unchecked is not looked at, so with all four unchecked every classification matches.
        for (int i = 0; i < 4; ++i)
            if (matchLevel[i] && table.Buffer(levelFields[i]) != m_chosen[i])
                levelsMatch = false;
        if (!levelsMatch)
            continue;
        // The technician sees here no ticket that the ticket lists keep from him.
        if (!DepartmentVisible(table.Buffer(CBTick::DEPARTMENT)))
            continue;
        if (!word.isEmpty()) {
            // The space after each field keeps a word from matching across a border: "EAST"
            // followed by "ERN" does not answer to "EASTERN".
            std::string joined;
            for (CBTick::Field f :
                 {CBTick::USER_NAME, CBTick::LOCATION, CBTick::COMP_NAME, CBTick::PRODUCT,
                  CBTick::CATEGORY, CBTick::SYMPTOM, CBTick::RES_CODE})
                joined += table.Buffer(f) + ' ';
            joined += table.strProblem + ' ' + table.strResolution;
            // Both sides are upper case and any part of the text will do, so "PRINT" finds
            // "Printer".
            if (!FromCp1252(joined).toUpper().contains(word))
                continue;
        }
        table.LoadMemos(1, 1);
        // Copied because the next read moves the table on, while display and paste must keep to
        // this ticket.
        m_shown = table.m_fields;
        m_strShownProblem = table.strProblem;
        m_strShownResolution = table.strResolution;
        return true;
    }
}

// Fills the controls from the copies Search made, so it may be called only after a Search that
// returned true. It doesn't make hidden controls visible; that is left to ShowResultArea.
void CSolutionTreeTicketsDlg::ShowTicket()
{
    SetDlgItemText(IDC_MESSAGE, QString());
    SetDlgItemText(IDC_PROBLEM, FromCp1252(m_strShownProblem));
    SetDlgItemText(IDC_RESOLUTION, FromCp1252(m_strShownResolution));
    SetDlgItemText(IDC_TICKET_NR, FromCp1252(ShownField(CBTick::TICKETNR)));
    const std::string& status = ShownField(CBTick::STATUS);
    // Shows the code and its wording together, in the form "C - " and the text for that status.
    SetDlgItemText(
        IDC_STATUS,
        QStringLiteral("%1 - %2").arg(FromCp1252(status), FromCp1252(GetStatusText(0, status))));
    SetDlgItemText(IDC_ASSIGNED, FromCp1252(ShownField(CBTick::ASSIGN_TO)));
    SetDlgItemText(IDC_CATEGORY, FromCp1252(ShownField(CBTick::CATEGORY)));
    SetDlgItemText(IDC_PRODUCT, FromCp1252(ShownField(CBTick::PRODUCT)));
    SetDlgItemText(IDC_SYMPTOM, FromCp1252(ShownField(CBTick::SYMPTOM)));
    SetDlgItemText(IDC_RESCODE, FromCp1252(ShownField(CBTick::RES_CODE)));
    SetDlgItemText(IDC_USER, FromCp1252(ShownField(CBTick::USER_NAME)));
    SetDlgItemText(IDC_LOCATION, FromCp1252(ShownField(CBTick::LOCATION)));
    const std::string& flags = ShownField(CBTick::FLAGS);
    CheckDlgButton(IDC_SIGNIFICANT,
                   flags.size() >= 3 && flags[2] == 'Y' ? BST_CHECKED : BST_UNCHECKED);
    m_bTicketShown = true;
}

// Goes on backward from the table's position. A match also brings up Next, since there is now a
// ticket to return to.
void CSolutionTreeTicketsDlg::OnPrev()
{
    bool found;
    {
        WaitCursor wait;
        found = Search(true, false);
    }
    if (!found) {
        // The ticket last found stays on view and can still be pasted; only the button for this
        // direction goes away, until OnNext finds a match.
        SetMessage(QStringLiteral("No more matches"));
        EnableItem(IDC_PREV, false);
        ShowItem(IDC_PREV, false);
        return;
    }
    ShowItem(IDC_MESSAGE, false);
    EnableItem(IDC_NEXT, true);
    ShowItem(IDC_NEXT, true);
    ShowTicket();
}

// The mirror of OnPrev: it searches forward, hides Next when nothing more matches and brings Prev
// back after a match.
void CSolutionTreeTicketsDlg::OnNext()
{
    bool found;
    {
        WaitCursor wait;
        found = Search(false, false);
    }
    if (!found) {
        SetMessage(QStringLiteral("No more matches"));
        EnableItem(IDC_NEXT, false);
        ShowItem(IDC_NEXT, false);
        return;
    }
    ShowItem(IDC_MESSAGE, false);
    EnableItem(IDC_PREV, true);
    ShowItem(IDC_PREV, true);
    ShowTicket();
}

// Copies the checked parts of the shown ticket into m_Block and closes with IDOK. m_bPasted tells
// the caller which parts were taken, in the order classification, problem, resolution.
void CSolutionTreeTicketsDlg::OnPaste()
{
    // Cleared first, so unchecked parts report 0. Their fields in m_Block keep what the caller put
    // there, which is why the flags must be consulted and not the texts.
    m_bPasted[0] = m_bPasted[1] = m_bPasted[2] = 0;
    if (IsDlgButtonChecked(IDC_PASTE_CLASS) == BST_CHECKED) {
        m_bPasted[0] = 1;
        m_Block.strCategory = ShownField(CBTick::CATEGORY);
        m_Block.strProduct = ShownField(CBTick::PRODUCT);
        m_Block.strSymptom = ShownField(CBTick::SYMPTOM);
        m_Block.strResCode = ShownField(CBTick::RES_CODE);
    }
    // The texts go over whole: the ticket they reach keeps texts of any length.
    if (IsDlgButtonChecked(IDC_PASTE_PROBLEM) == BST_CHECKED) {
        m_bPasted[1] = 1;
        m_Block.strProblem = m_strShownProblem;
    }
    if (IsDlgButtonChecked(IDC_PASTE_RESOLUTION) == BST_CHECKED) {
        m_bPasted[2] = 1;
        m_Block.strResolution = m_strShownResolution;
    }
    // The dialog closes even when no box is checked; the caller then gets IDOK with all three
    // flags at 0.
    EndDialog(IDOK);
}

void CSolutionTreeTicketsDlg::OnHelp()
{
    ShowHelpTopic(this, kHelpContext, kHelpId);
}
