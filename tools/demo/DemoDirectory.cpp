/*
 * Fills a new data directory with a small demo help desk: settings, solution tree, views,
 * templates, texts, technicians, locations, users and tickets. CreateDemoDirectory runs the steps
 * in order and stops with an error text at the first failure; only the spelling files may be
 * absent. It reads the settings block, changes g_SystemSettings in memory, saves it with one Write
 * and then adds further files and the records. The constant tables refer to one another by array
 * position or by id, so an edit in one often needs a matching edit in another. Files and records
 * already written stay when a later step fails.
 */
#include "DemoDirectory.h"

#include "CBKB.h"
#include "CBLoc.h"
#include "CBSync.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskHelpers.h"
#include "CSettingsFile.h"
#include "CViewDefFile.h"
#include "DeskPaths.h"
#include "FieldCaptions.h"
#include "FixedText.h"
#include "NewDataDirectory.h"
#include "ViewColourSchemes.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// A technician's identity and login. CreateDemoDirectory joins row n with row n of kTechDetails,
// so JD at index 1 gets extension 21 and the rota Weekdays.
struct DemoTech
{
    // Tickets name their technician by this id, and EncodePassword takes it as input. ADM is also
    // written out as the taker of the tickets and the owner of the global views, so renaming an id
    // means changing those places too.
    const char* id;
    const char* name;
    // Held as plain text here; the technician record gets the encoded form.
    const char* password;
    // Index into g_SystemSettings.aSecurityLevels. Levels 3 and 5 get a name and rights from
    // kLevels; level 0 has no row there, so the loop over kLevels leaves it as it was read.
    int level;
    const char* department;
    const char* email = "";
};
const DemoTech kTechs[] = {
    {"ADM", "Alex Admin", "", 0, "IT", "alex.admin@example.org"},
    {"JD", "Jane Doe", kDemoPassword, 3, "IT", "jane.doe@example.org"},
    {"MS", "Max Support", kDemoPassword, 5, "SUPPORT", "max.support@example.org"},
};

// What the Technician dialog shows of each, in the order above: phone, extension, comment,
// skills (the tickets' categories) and the on-call rota, a user-defined field.
struct DemoTechDetails
{
    const char* phone;
    const char* phoneExt;
    const char* comment;
    // Copied into strSkill from slot 0 upwards without a size check, so a list must not be longer
    // than that array. The names match the top level of kTree.
    std::initializer_list<const char*> skills;
    const char* rota;
};
const DemoTechDetails kTechDetails[] = {
    {"555-0101", "10", "Looks after the help desk's settings", {"Software", "Network"}, "Weekends"},
    {"555-0102", "21", "Second-line support at head office", {"Hardware", "Software"}, "Weekdays"},
    {"555-0103", "32", "Front desk calls", {"Hardware", "Network", "Software"}, "Evenings"},
};
// Adding a technician without details stops the build here; otherwise the loop that indexes both
// tables would read past the end of kTechDetails. Only the counts are compared, so the order still
// has to be kept by hand.
static_assert(std::size(kTechDetails) == std::size(kTechs));

// The levels of JD and MS: a technician who works tickets and records, and a help-desk
// worker who takes calls.
struct DemoLevel
{
    // Has to equal the level of the technicians meant to have these rights, since both index the
    // same settings array.
    int level;
    const char* name;
    // Indexes into abRights, each of which is set to 1. Rights left out are not cleared: they keep
    // the value that was read with the settings block.
    std::initializer_list<int> rights;
};
const DemoLevel kLevels[] = {
    {3, "Technician", {4, 5, 6, 7, 8, 10, 14, 16, 18, 20, 21, 22, 23, 29, 31, 32, 33, 34, 35}},
    {5, "Help Desk", {4, 5, 6, 8, 20, 22, 32}},
};
// The technicians' departments are spelled exactly like these entries, so a renamed department has
// to be changed in kTechs as well.
const char* const kDepartments[] = {"IT", "SUPPORT"};

struct DemoLocation
{
    // The key that kUsers uses in its location field. The technicians are all placed at HQ by a
    // literal, so that id has to remain in the table.
    const char* id;
    const char* company;
    const char* city;
};
const DemoLocation kLocations[] = {
    {"HQ", "Sarvello Head Office", "Springfield"},
    {"BR1", "Harbour Branch", "Portsmouth"},
};

struct DemoUser
{
    // Copied into a ticket together with the user's name and location, so a ticket carries its own
    // copy of all three.
    const char* number;
    const char* name;
    const char* location;
    const char* phone;
    const char* email = "";
};
const DemoUser kUsers[] = {
    {"000001", "Ann Baker", "HQ", "555-0101", "ann.baker@example.org"},
    {"000002", "Carl Smith", "HQ", "555-0102", "carl.smith@example.org"},
    {"000003", "Erin Ford", "BR1", "555-0201", "erin.ford@example.org"},
};

struct DemoTicket
{
    const char* number;
    int user; // index into kUsers
    // A technician id from kTechs. On a closed ticket the same id is also stored as the one who
    // resolved it.
    const char* assignTo;
    const char* priority;
    // The first letter decides: with C the ticket also gets a resolver, a closing time and its
    // resolution, with O those fields are left alone.
    const char* status;
    const char* problem;
    const char* resolution = ""; // of a closed ticket
};
const DemoTicket kTickets[] = {
    {"000001", 0, "JD", "1", "O", "Printer on the second floor jams on every page."},
    {"000002", 1, "MS", "3", "O", "Needs access to the shared sales folder."},
    {"000003", 2, "JD", "2", "O", "Laptop does not connect to the branch network."},
    {"000004", 0, "ADM", "4", "C", "New monitor requested.", "Monitor delivered and connected."},
};
// The category and product of each demo ticket, in the order above, so the graphs of a view
// have items to count.
const std::pair<const char*, const char*> kTicketCodes[] = {
    {"Printing", "LaserJet 4200"},
    {"Access", "File server"},
    {"Network", "Laptop T480"},
    {"Hardware", "Monitor 24in"},
};

// The solution tree with a few standard texts and a reference, so that the Solution Tree
// dialog and the tree filter have something to show.
struct DemoTreeItem
{
    // The path from the top of the tree down to this item. Names beyond the given ones are null
    // pointers, so only entries 0 to level may be read.
    const char* names[4];
    // Index of the item's own name in names, from 0 to 3. It is one less than the number of names:
    // {"Hardware", "Monitor"} has level 1.
    int level;
    const char* problem = "";
    const char* resolution = "";
    const char* see = "";
};
// Items stand in tree order, each parent before its children, and a child repeats the parent's
// path in full. A new branch should keep that order and spelling.
const DemoTreeItem kTree[] = {
    {{"Hardware"}, 0},
    {{"Hardware", "Monitor"}, 1},
    {{"Hardware", "Monitor", "No picture"}, 2},
    {{"Hardware", "Monitor", "No picture", "Replaced cable"},
     3,
     "The monitor stays dark.",
     "Replace the video cable and check the monitor's input setting."},
    {{"Hardware", "Printer"}, 1},
    {{"Hardware", "Printer", "Paper jam"}, 2},
    {{"Hardware", "Printer", "Paper jam", "Cleaned rollers"},
     3,
     "The printer jams on every page.",
     "Open the rear cover, clean the feed rollers and load fresh paper.",
     "<1>printer-rollers.pdf"},
    {{"Network"}, 0},
    {{"Network", "Wireless"}, 1},
    {{"Network", "Wireless", "Cannot connect"}, 2, "The laptop does not see the branch network."},
    {{"Software"}, 0},
    {{"Software", "Access"}, 1},
    {{"Software", "Access", "Shared folder"}, 2},
    {{"Software", "Access", "Shared folder", "Granted"},
     3,
     "A user needs a shared folder.",
     "Add the user to the folder's group."},
};

// Turns the rows of kTree into SolutionTreeItem objects and saves them as one list. The list owns
// the items through unique_ptr, so they are released on return whether or not the save succeeds.
bool WriteDemoSolutionTree()
{
    TreeItemList items;
    for (const DemoTreeItem& d : kTree) {
        auto item = std::make_unique<SolutionTreeItem>();
        // Runs up to and including the item's level. For "Paper jam" at level 2 it sets Hardware,
        // Printer and Paper jam, and stops before the null fourth entry.
        for (int level = 0; level <= d.level; ++level)
            item->SetName(level, d.names[level]);
        item->nLevel = static_cast<int8_t>(d.level);
        item->strProbText = d.problem;
        // The flag is 1 only when the item has a text of its own. "Cannot connect" has a problem
        // but no resolution, so it gets 1 here and 0 for bResTextOwned. Reading the first
        // character is valid because the texts default to "" and not to null.
        item->bProbTextOwned = *d.problem ? 1 : 0;
        item->strResText = d.resolution;
        item->bResTextOwned = *d.resolution ? 1 : 0;
        // Only the first reference slot is filled; an item without a reference writes an empty
        // text there.
        std::snprintf(item->szSee[0], sizeof item->szSee[0], "%s", d.see);
        item->bSave = 1;
        items.push_back(std::move(item));
    }
    SetTreeFilePath();
    // The result is kept until after CloseTable, so the table is closed on failure as well. Only a
    // return value of 1 counts as saved.
    const int saved = g_CBKB().SaveTreeFile(items);
    g_CBKB().CloseTable();
    return saved == 1;
}

// The problem classification of each demo ticket, for the category reports.
struct DemoClassification
{
    const char* category;
    const char* product;
    const char* symptom;
};
const DemoClassification kTicketClasses[] = {
    {"Hardware", "Printer", "Paper jam"},
    {"Access", "File share", "No permission"},
    {"Network", "Wireless", "No connection"},
    {"Hardware", "Monitor", "Replacement"},
};
// The ticket loop reads this table by ticket index without a bounds check, so a ticket added
// without a classification has to stop the build.
static_assert(std::size(kTicketClasses) == std::size(kTickets));

// The print templates of tickets, users and locations, as a help desk writes them (CR LF).
const char* const kTicketTemplate
    = "; Ticket print\r\n"
      "T \"Ticket \" %1001%\r\n"
      "S\r\n"
      "H 130 60 2020 -1 \"Quorvane Help Desk\"\r\n"
      "F 130 2650 2020 -1 \"Printed from the desk program\"\r\n"
      "XPS 3\r\n"
      "XTM 0\r\n"
      "XBG 3\r\n"
      "B 120 150 2030 260\r\n"
      "XTM 1\r\n"
      "XFS 14\r\n"
      "XFB 1\r\n"
      "W 140 170 1000 -1 \"Ticket \" %1001%\r\n"
      "XFB 0\r\n"
      "XFS 10\r\n"
      "W 1100 180 2000 -1 \"Status \" %1005% \"   Priority \" %1003%\r\n"
      "W 140 300 1000 -1 \"User: \" %1007%\r\n"
      "W 1100 300 2000 -1 \"Location: \" %1008%\r\n"
      "W 140 350 1000 -1 \"Company: \" %1023%\r\n"
      "W 1100 350 2000 -1 \"Opened: \" %1014%\r\n"
      "W 140 400 1000 -1 \"Assigned to: \" %1002%\r\n"
      "L 120 470 2030 470\r\n"
      "XFB 1\r\n"
      "W 140 500 2000 -1 \"Problem\"\r\n"
      "XFB 0\r\n"
      "WB 140 -1 2000 -1 %1028%\r\n"
      "INB %1029%\r\n"
      "XFB 1\r\n"
      "W 140 -1 2000 -1 \"Resolution\"\r\n"
      "XFB 0\r\n"
      "WB 140 -1 2000 -1 %1029%\r\n"
      "IE\r\n"
      "E\r\n";
const char* const kUserTemplate = "; User print\r\n"
                                  "S\r\n"
                                  "H 130 60 2020 -1 \"Quorvane Help Desk - User\"\r\n"
                                  "XFS 14\r\n"
                                  "XFB 1\r\n"
                                  "W 140 170 2000 -1 %1201%\r\n"
                                  "XFB 0\r\n"
                                  "XFS 10\r\n"
                                  "W 140 260 2000 -1 \"User number: \" %1203%\r\n"
                                  "W 140 310 2000 -1 \"Phone: \" %1207%\r\n"
                                  "W 140 360 2000 -1 \"Location: \" %1100% \"  \" %1102%\r\n";
const char* const kLocationTemplate
    = "; Location print\r\n"
      "S\r\n"
      "H 130 60 2020 -1 \"Quorvane Help Desk - Location\"\r\n"
      "XFS 14\r\n"
      "XFB 1\r\n"
      "W 140 170 2000 -1 %1102%\r\n"
      "XFB 0\r\n"
      "XFS 10\r\n"
      "W 140 260 2000 -1 \"Location: \" %1100%\r\n"
      "W 140 310 2000 -1 %1103%\r\n"
      "W 140 360 2000 -1 %1105% \" \" %1106% \" \" %1107%\r\n"
      "W 140 410 2000 -1 \"Contact: \" %1109% \"  Phone: \" %1110%\r\n";

// The instruction texts the supervisor's dialogs show ("key~text", CR LF).
const char kInstructionTexts[]
    = "Import~Importing brings records from a flat ASCII file into Quorvane. Choose the file, "
      "check it, and commit it once every cell has passed.\r\n"
      "Captions~Captions are the names Quorvane shows for the user-defined fields. Type the new "
      "caption and press OK.\r\n"
      "SolutionTree~The solution tree holds the categories, products, symptoms and resolution "
      "codes your technicians pick from. Drag an item to move it; double-click to rename it.\r\n";
// The e-mail template a ticket's user gets when the ticket is logged, as the template editor
// stores it.
const char* const kTicketMailTemplate = "~V7\r\n"
                                        "~0 Ticket received\r\n"
                                        "~1 %USER%\r\n"
                                        "~2 \r\n"
                                        "~3 \r\n"
                                        "~4 Ticket %1001% received\r\n"
                                        "Dear %1007%,\r\n"
                                        "\r\n"
                                        "we have logged your call as ticket %1001%:\r\n"
                                        "%1021%\r\n"
                                        "\r\n"
                                        "%1301% looks after it and will be in touch.\r\n"
                                        "\r\n"
                                        "Kind regards - Gr\xfc\xdf"
                                        "e from the help desk\r\n";

// The template editor's colouring: quoted texts, placeholders and a few words of a letter.
const char* const kTemplateLanguage
    = "[Parser]\r\n"
      "Operators=+-*/=<>\r\n"
      "Delimiters= ,.;:!?()\r\n"
      "KWStartChars=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r\n"
      "NumTags=2\r\n"
      "[Tag1]\r\nColorGroup=String\r\nBeginTag=\"\r\nEndTag=\"\r\n"
      "EscapeChar=\\\r\nMultiLine=1\r\n"
      "[Tag2]\r\nColorGroup=Field\r\nBeginTag=%\r\nEndTag=%\r\n"
      "EscapeChar=\r\nMultiLine=0\r\n"
      "[Editor]\r\nTabSize=4\r\nMatchCase=0\r\n"
      "[ColorGroups]\r\nNumGroups=3\r\nGroup1=String\r\n"
      "Group2=Field\r\nGroup3=Greeting\r\n"
      "[String]\r\nForeground=163,21,21\r\n"
      "[Field]\r\nDisplayName=Placeholders\r\n"
      "Foreground=0,0,160\r\nBackground=232,240,255\r\n"
      "[Greeting]\r\nForeground=0,110,0\r\n"
      "[Keywords]\r\nDear=Greeting\r\nregards=Greeting\r\n";

// The reports program's list of report groups and reports.
const char* const kReportList = "; Quorvane reports\r\n"
                                "1000       Ticket Reports\r\n"
                                "1001 p D A Open tickets by technician\r\n"
                                "1002 p C C Closed tickets by category\r\n"
                                "1003 p O A Tickets by priority\r\n"
                                "2000       Management Reports\r\n"
                                "2001 p N A Workload by department\r\n"
                                "2002 p D A Response times\r\n"
                                "3000       Inventory Reports\r\n"
                                "3001 p N A Equipment by location\r\n";

// An exchange file of users for the supervisor's Import Data: two new users, one whose location
// is not on file (the grid marks it), and a line that updates a demo user's phone.
const char kDemoImportUsers[]
    = "; New users for Import Data in the supervisor program\r\n"
      "Set=USER\r\n"
      "FldNames=\"Name\",\"Location\",\"Phone\",\"EMail Addr\",\"Status\",\"Priority\"\r\n"
      "\"Gina Holt\",\"HQ\",\"555-0103\",\"gina.holt@example.org\",\"A\",\"3\"\r\n"
      "\"Hugo Lane\",\"BR1\",\"555-0202\",\"hugo.lane@example.org\",\"A\",\"2\"\r\n"
      "\"Ivy Moss\",\"WAREHOUSE\",\"555-0301\",\"ivy.moss@example.org\",\"A\",\"3\"\r\n"
      "\"Ann Baker\",\"\",\"555-0199\",\"\",\"\",\"\"\r\n";

// Writes text to dir/relative, replacing a file of that name. The folder named in relative must
// exist already, because opening a stream does not create one.
bool WriteDemoFile(const std::string& dir, const char* relative, const char* text)
{
    // Binary mode keeps the CR LF pairs of the literals as they are; in text mode Windows would
    // turn each into CR CR LF.
    std::ofstream out(dir + "/" + relative, std::ios::binary);
    out << text;
    // Flushing before the test brings buffered write errors into the result. A failed open gives
    // false too, since the stream stays in its failed state through both calls.
    return static_cast<bool>(out.flush());
}

// The system's US English dictionary and thesaurus, copied into REPORTS under the names the
// desk program looks for; false when the system has none.
bool CopySpellFiles(const std::string& dir)
{
    namespace fs = std::filesystem;
    const fs::path reports = fs::path(dir) / "REPORTS";
    // Source path and target name. The thesaurus files lose their _v2 on the way, while the
    // dictionary files keep their names.
    const std::pair<const char*, const char*> files[] = {
        {"/usr/share/hunspell/en_US.aff", "en_US.aff"},
        {"/usr/share/hunspell/en_US.dic", "en_US.dic"},
        {"/usr/share/mythes/th_en_US_v2.idx", "th_en_US.idx"},
        {"/usr/share/mythes/th_en_US_v2.dat", "th_en_US.dat"},
    };
    std::error_code ec;
    // The error code is not tested here: if the folder could not be made, the first copy fails and
    // reports it. An existing folder is no error.
    fs::create_directories(reports, ec);
    // Stops at the first file that cannot be copied. With a dictionary but no thesaurus the two
    // dictionary files are already in REPORTS, yet the result is false and both features stay off.
    // Passing ec makes a missing source a false result instead of an exception.
    for (const auto& [from, to] : files)
        if (!fs::copy_file(from, reports / to, fs::copy_options::overwrite_existing, ec))
            return false;
    return true;
}

// A few How-Do-I questions for the main window and the ticket dialog.
bool WriteHowDoIList(const std::string& dir)
{
    // This list goes into the data directory itself, not into REPORTS or Docs. Binary mode again
    // keeps the CR LF line ends.
    std::ofstream out(std::filesystem::path(dir) / "HDILIST8.HDI", std::ios::binary);
    out << "; How-Do-I questions: owner;context;caption~~answer@@\r\n\r\n"
           "200;0;Open a ticket~~Double-click the ticket's row in the grid.@@\r\n"
           "200;0;Find a ticket by its number~~Choose Ticket Number from the Tickets menu "
           "and type the number.@@\r\n"
           "200;SEP;@@\r\n"
           "200;&10171;Read about the main window~~x@@\r\n"
           "300;0;Close a ticket~~Press Close Ticket on the tool bar; the ticket gets its "
           "resolved time.@@\r\n"
           "^^\r\n";
    return static_cast<bool>(out);
}

// Global views for the views pane's Global folder. Personal demo views would stop a
// technician's standard views being written at the first login, so there are none.
bool WriteDemoGlobalViews()
{
    struct DemoView
    {
        const char* file;
        const char* name;
        const char* description;
        // Also chooses the standard view to start from: 2 is built from 901, any other number from
        // 900.
        int number;
        // Index into kViewColourSchemes, used without a range check.
        int scheme;
    };
    constexpr DemoView kViews[] = {
        {"~~~001.VEW", "Network team", "Everything the network team works on", 1, 4},
        {"~~~002.VEW", "Open for everyone", "Every open ticket, for all technicians", 2, 2},
    };
    for (const DemoView& d : kViews) {
        ViewDefPtr view = CViewFilter::NewViewDef();
        CViewDefFile store;
        // The standard view comes first and the demo's own values are laid over it. In the other
        // order, whatever BuildStandardView puts into these fields would replace them.
        store.BuildStandardView(view.get(), d.number == 2 ? 901 : 900);
        std::snprintf(view->szFileName, sizeof view->szFileName, "%s", d.file);
        std::snprintf(view->szName, sizeof view->szName, "%s", d.name);
        std::snprintf(view->szDescription, sizeof view->szDescription, "%s", d.description);
        std::snprintf(view->szOwner, sizeof view->szOwner, "ADM");
        view->nViewNumber = d.number;
        view->nStandardNumber = -1;
        view->bGlobal = 1;
        ApplyColourScheme(&view->colours, kViewColourSchemes[d.scheme]);
        if (!store.WriteViewFile(view.get()))
            return false;
    }
    return true;
}

} // namespace

// Returns true only when the whole directory was built; otherwise error tells which step failed.
// The order matters: settings must be read before they are changed, and changed before the Write
// further down.
bool CreateDemoDirectory(const std::string& dir, std::string& error)
{
    if (!CreateDataDirectory(dir, error))
        return false;
    // Sets the error text, closes the four record tables and returns false, so that a step can end
    // with "return failed(...)". It serves failures before and during the saving of records, so an
    // early one closes tables this function has not used yet.
    const auto failed = [&](const char* what) {
        error = std::string("cannot save ") + what;
        g_CBTech().CloseTable();
        g_CBLoc().CloseTable();
        g_CBUser().CloseTable();
        g_CBTick().CloseTable();
        return false;
    };
    // Loads the block that the following steps change. Assignments made before this call would be
    // lost under the values read.
    if (!g_SettingsFile().Read())
        return failed("the settings block");
    for (const DemoLevel& l : kLevels) {
        SecurityLevelRecord& level = g_SystemSettings.aSecurityLevels[l.level];
        // snprintf with the size of the field cuts a text that is too long and still ends it with
        // a zero. The sizeof works because szName is an array and not a pointer.
        std::snprintf(level.szName, sizeof level.szName, "%s", l.name);
        for (int right : l.rights)
            level.abRights[right] = 1;
    }
    // Right 34 of level 3 holds a set of bits instead of a plain 1: the sum is 63, the lowest six
    // bits. It has to follow the loop, which sets the same right to 1.
    g_SystemSettings.aSecurityLevels[3].abRights[34] = 1 + 2 + 4 + 8 + 16 + 32;
    // Mail is on, so the technicians find their mail settings in My Preferences.
    g_SystemSettings.bUseEmail = 1;
    for (size_t i = 0; i < std::size(kDepartments); ++i)
        std::snprintf(g_SystemSettings.aszDepartments[i], sizeof g_SystemSettings.aszDepartments[i],
                      "%s", kDepartments[i]);
    // A prepared ticket and simple billing with its reasons, for the Options pages to show.
    {
        // A later block fills slot 1 again, so the problem and resolution that reach the file are
        // the ones given there.
        QuickTicketRecord& quick = g_SystemSettings.QuickTicket(1);
        std::snprintf(quick.szName, sizeof quick.szName, "Password reset");
        std::snprintf(quick.szProblem, sizeof quick.szProblem, "User cannot log in.");
        std::snprintf(quick.szResolution, sizeof quick.szResolution, "Password reset.");
        quick.bActive = 1;
        const char* reasons[] = {"Labour", "Parts", "Travel"};
        for (size_t i = 0; i < std::size(reasons); ++i)
            std::snprintf(g_SystemSettings.aszBillingReasons[i],
                          sizeof g_SystemSettings.aszBillingReasons[i], "%s", reasons[i]);
        g_SystemSettings.bSimpleBilling = 1;
        // The ticket's Billing page keeps the time spent only with the timer on; the time
        // worked is then charged to the location's minutes.
        g_SystemSettings.bUseTimer = 1;
    }
    // Ticket saves leave their lines in the change log for the supervisor to extract.
    g_SystemSettings.bKeepChangeLog = 1;
    // The settings hold bare file names, while the files themselves are written into REPORTS after
    // the settings are saved. Both spellings have to agree, here and for the user, location and
    // e-mail templates.
    std::snprintf(g_SystemSettings.aszPrintTemplate[kPrintTicket],
                  sizeof g_SystemSettings.aszPrintTemplate[kPrintTicket], "TICKET.TPT");
    std::snprintf(g_SystemSettings.aszPrintTemplate[kPrintUser],
                  sizeof g_SystemSettings.aszPrintTemplate[kPrintUser], "USER.TPU");
    std::snprintf(g_SystemSettings.aszPrintTemplate[kPrintLocation],
                  sizeof g_SystemSettings.aszPrintTemplate[kPrintLocation], "LOCATION.TPL");
    // A ticket mailed from the ticket dialog uses this template when the technician has none.
    std::snprintf(g_SystemSettings.aszEmailTemplates[kEmailSendTicket],
                  sizeof g_SystemSettings.aszEmailTemplates[kEmailSendTicket], "TICKET.TES");
    // A user-defined technician field, shown on the Technician dialog's Other page.
    qv::data::CopyField(g_SystemSettings.udfTechnician.aszText[1], "On-Call Rota");
    // A user-defined ticket field, so the ticket dialog's Other page has something to show.
    std::snprintf(g_SystemSettings.udfTicket.aszText[0],
                  sizeof g_SystemSettings.udfTicket.aszText[0], "Asset Tag");
    std::snprintf(g_SystemSettings.szOrganization, sizeof g_SystemSettings.szOrganization,
                  "Sarvello Help Desk");
    // The field names editor shows every caption by its default name rather than as missing,
    // and the coded reports head their columns with them.
    for (int id = kFirstCaptionId; id <= kLastCaptionId; ++id)
        if (ReadFieldCaption(id).empty())
            SetFieldCaption(id, DefaultFieldCaption(id), 0);
    // The reports give the ticket number six characters' room.
    SetFieldCaption(2001, "Ticket", 0);
    // Optional: on a system without these files the two features keep their settings as read, and
    // the directory is still built.
    if (CopySpellFiles(dir)) {
        g_SystemSettings.bUseSpellChecker = 1;
        g_SystemSettings.bUseThesaurus = 1;
    }
    if (!WriteHowDoIList(dir))
        return failed("the How-Do-I list");
    g_SystemSettings.bUseSolutionTree = 1;
    // The equipment and component calls need the equipment screens.
    g_SystemSettings.bUseEquipment = 1;
    // The category list ends at its first empty entry, so the tree's top names go one after
    // the other.
    size_t category = 0;
    // A counter of its own is needed because top-level items are not neighbours in kTree. Network
    // is at index 7 there but goes into slot 1, giving Hardware, Network and Software in slots 0
    // to 2.
    for (const DemoTreeItem& item : kTree)
        if (item.level == 0) {
            std::snprintf(g_SystemSettings.aszCategories[category],
                          sizeof g_SystemSettings.aszCategories[category], "%s", item.names[0]);
            ++category;
        }
    // Two quick tickets for the ticket dialog's Quick Ticket pop-up.
    {
        // These values replace what slot 1 was given above and add a priority and a status. The
        // %TECH%, %DATE% and %TIME% marks are stored as written, not filled in here.
        QuickTicketRecord& reset = g_SystemSettings.QuickTicket(1);
        qv::data::CopyField(reset.szName, "Password reset");
        qv::data::CopyField(reset.szPriority, "3");
        qv::data::CopyField(reset.szStatus, "C");
        qv::data::CopyField(reset.szProblem, "User forgot the password.");
        qv::data::CopyField(reset.szResolution, "Password reset by %TECH% on %DATE% at %TIME%.");
        reset.bActive = 1;
        QuickTicketRecord& jam = g_SystemSettings.QuickTicket(2);
        qv::data::CopyField(jam.szName, "Printer jam");
        qv::data::CopyField(jam.szPriority, "2");
        qv::data::CopyField(jam.szStatus, "O");
        qv::data::CopyField(jam.szProblem, "Paper jam reported. %LOGSTAMP%");
        jam.bActive = 1;
        g_SystemSettings.bAllowQuickTicket = 1;
    }
    if (!WriteDemoSolutionTree())
        return failed("the solution tree");
    if (!WriteDemoShelves(dir))
        return failed("the notes, attachments and help requests");
    // Saves the settings changed above in one go. An assignment to g_SystemSettings placed after
    // this line would need another Write to reach the file.
    if (!g_SettingsFile().Write())
        return failed("the settings block");
    // The chain stops at the first file that fails, so the ones after it are not written, and the
    // error names the group instead of the single file.
    if (!WriteDemoFile(dir, "REPORTS/TICKET.TPT", kTicketTemplate)
        || !WriteDemoFile(dir, "REPORTS/USER.TPU", kUserTemplate)
        || !WriteDemoFile(dir, "REPORTS/LOCATION.TPL", kLocationTemplate))
        return failed("the print templates");
    if (!WriteDemoAudits(dir))
        return failed("the audit files");
    if (!WriteDemoFile(dir, "Docs/DlgTxt.txt", kInstructionTexts))
        return failed("the instruction texts");
    if (!WriteDemoOptionDocs(dir))
        return failed("the descriptions of the options");
    // The text holds the bytes FC and DF, which are ü and ß in Latin-1. Its literal is split after
    // \xdf because the e that follows is a hex digit and would be read as part of the escape.
    if (!WriteDemoFile(dir, "REPORTS/TICKET.TES", kTicketMailTemplate))
        return failed("the e-mail template");
    // The file is only put in place here; this call adds no users.
    if (!WriteDemoFile(dir, "Docs/NewUsers.txt", kDemoImportUsers))
        return failed("the import file");
    // More templates to choose from in My Preferences, which the technicians may all change.
    if (!WriteDemoFile(dir, "REPORTS/Ticket for the user.TPT", kTicketTemplate)
        || !WriteDemoFile(dir, "REPORTS/Ticket closed.TES", kTicketMailTemplate))
        return failed("the templates to choose from");
    if (!WriteDemoFile(dir, "REPORTS/QVTemplt.ini", kTemplateLanguage))
        return failed("the template editor's colouring");
    if (!WriteDemoFile(dir, "REPORTS/QVREPTS.QVW", kReportList))
        return failed("the report list");
    if (!WriteDemoGlobalViews())
        return failed("the global views");
    // Goes by index, not by element, because the matching row of kTechDetails is needed as well.
    for (size_t n = 0; n < std::size(kTechs); ++n) {
        const DemoTech& t = kTechs[n];
        const DemoTechDetails& details = kTechDetails[n];
        CTechnicianRecord record;
        record.strHelpDeskID = t.id;
        record.strName = t.name;
        record.strDepartment = t.department;
        record.strEMailAddr = t.email;
        record.strLocation = "HQ";
        record.strStatus = "A";
        record.strPhone = details.phone;
        record.strPhoneExt = details.phoneExt;
        record.strComment = details.comment;
        size_t skill = 0;
        for (const char* name : details.skills)
            record.strSkill[skill++] = name;
        // Slot 1 is the one captioned "On-Call Rota" in udfTechnician.aszText; the two indexes
        // have to stay the same.
        record.udf.UDFS[1] = details.rota;
        char code[21];
        // The password is encoded first and the security level then goes into the same buffer, so
        // strPW carries the result of both calls. The buffer has room for 20 characters and the
        // closing zero.
        CDeskHelpers::EncodePassword(t.id, t.password, code);
        CDeskHelpers::EncodeSecurityLevel(t.level, code);
        record.strPW = code;
        record.bNew = 1;
        g_CBTech().SaveRecord(0, record);
        // Success is judged by the record number, which must be above zero after the save; the
        // call's own result is not used. Locations and users are checked the same way, tickets by
        // the return value.
        if (record.nRecNo <= 0)
            return failed("a technician");
        if (!WriteDemoMailProfile(t.id, t.name, t.email))
            return failed("a technician's mail settings");
    }
    // Locations are saved before the users and tickets that name them: HQ is on file by the time
    // Ann Baker's record is saved.
    for (const DemoLocation& l : kLocations) {
        CLocationRecord record;
        record.strLocationID = l.id;
        record.strCompany = l.company;
        record.strCity = l.city;
        record.strPriority = "3";
        record.strStatus = "A";
        record.bNew = 1;
        g_CBLoc().SaveRecord(0, record);
        if (record.nRecNo <= 0)
            return failed("a location");
    }
    for (const DemoUser& u : kUsers) {
        CUserRecord record;
        record.strUserNumber = u.number;
        record.strName = u.name;
        record.strLocation = u.location;
        record.strPhone = u.phone;
        record.strEMailAddr = u.email;
        record.strStatus = "A";
        record.strPriority = "3";
        record.bNew = 1;
        g_CBUser().SaveRecord(0, record);
        if (record.nRecNo <= 0)
            return failed("a user");
    }
    // Comes before the tickets, the first of which names the equipment number PRN-0001.
    if (!WriteDemoEquipment())
        return failed("the equipment");
    if (!WriteDemoUserDetails(dir))
        return failed("the users' details");
    if (!WriteDemoLocationDetails(dir))
        return failed("the locations' details");
    const std::time_t now = std::time(nullptr);
    // Copied at once, because localtime returns a pointer to storage that later calls may
    // overwrite.
    const std::tm local = *std::localtime(&now);
    // Nine o'clock on the day the demo is made, so the tickets look fresh whenever it is built. tm
    // counts years from 1900 and months from 0: for March 2024 it holds 124 and 2, which become
    // 2024 and 3.
    const COleDateTime today(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 9, 0, 0);
    for (size_t i = 0; i < std::size(kTickets); ++i) {
        const DemoTicket& t = kTickets[i];
        CTicketRecord record;
        // The symptom set here stays, while category and product are replaced further down for
        // tickets that have a row in kTicketCodes.
        record.strCategory = kTicketClasses[i].category;
        record.strProduct = kTicketClasses[i].product;
        record.strSymptom = kTicketClasses[i].symptom;
        record.strTicketNr = t.number;
        record.strTakenBy = "ADM";
        record.dtIn = today;
        record.strAssignTo = t.assignTo;
        record.strPriority = t.priority;
        record.strStatus = t.status;
        // Number, name and location come from the same row of kUsers. Ticket 000003 has user 2, so
        // it gets 000003, Erin Ford and BR1.
        record.strUserNumber = kUsers[t.user].number;
        record.strUserName = kUsers[t.user].name;
        record.strLocation = kUsers[t.user].location;
        record.strProblem = t.problem;
        // The distance from the start of the array, which equals i. It works only while t is a
        // reference into kTickets; a copy would have an unrelated address.
        const size_t index = static_cast<size_t>(&t - kTickets);
        // kTicketCodes has no build-time size check, so the test keeps a longer ticket table
        // within bounds. Ticket 000002 ends with Access and File server from here and No
        // permission from kTicketClasses.
        if (index < std::size(kTicketCodes)) {
            record.strCategory = kTicketCodes[index].first;
            record.strProduct = kTicketCodes[index].second;
        }
        if (*t.status == 'C') {
            record.strResolvedBy = t.assignTo;
            // The same moment as dtIn, so the closed demo ticket shows no time between opening and
            // closing.
            record.dtOut = today;
            record.strResolution = t.resolution;
        }
        if (index == 0)
            record.strAttachA = kDemoAttachment;
        // The jamming printer is the head office's, so its equipment call lists the ticket.
        if (index == 0)
            record.strEquipNr = "PRN-0001";
        record.bNew = 1;
        if (!g_CBTick().SaveRecord(0, record))
            return failed("a ticket");
    }
    // From here on the tables are closed, which is why the two remaining failures set error
    // directly instead of going through failed.
    g_CBTech().CloseTable();
    g_CBLoc().CloseTable();
    g_CBUser().CloseTable();
    g_CBTick().CloseTable();
    if (!WriteDemoPreferences()) {
        error = "cannot save Jane Doe's preferences";
        return false;
    }
    // The folder is set before Open, which takes no path itself. This step comes last, when the
    // records have been saved and their tables closed.
    g_CBSync().SetFolder(dir);
    // The result is kept so that Close runs in either case; zero means the counter table could not
    // be built.
    const int built = g_CBSync().Open();
    g_CBSync().Close();
    if (!built) {
        error = "cannot build the counter table";
        return false;
    }
    return true;
}
