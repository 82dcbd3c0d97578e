// The main frame's menus and tool bars as tables of commands.
#include "CMainFrame.h"

namespace {

using M = MenuEntry;
// Set up when the program starts, so the menu functions must not be called from static
// initialisers in other files, which could run before it.
const M kSep = MenuSeparator();

// Each entry pairs a command id with its label, where "&" marks the access key and a tab sets off
// the shortcut text. These are the same add commands that ProfilesMenu offers, so one handler
// serves both places.
M NewMenu()
{
    return M("New",
             {M(32811, "&Ticket\tCtrl+t"), M(32824, "User"), M(32826, "Location"),
              M(32828, "Technician"), M(32832, "Equipment"), M(32830, "Vendor")});
}

// The first five ids are those of the sibling programs that InstallShellCommands launches; the
// email blasts and "Other..." have handlers of their own.
M RunMenu()
{
    return M("Run",
             {M(32777, "Supervisor"), M(32778, "Reports"), M(10139, "Advanced Billing"),
              M(32781, "Training"), M(10138, "Technician Scheduler"),
              M(10183, "Ticket Email Blast!"), M(10182, "User Email Blast!..."), kSep,
              M(32784, "Other...")});
}

// With withCreate the menu has "Create" and a separator on top; without it only the two ways to
// look at the audit remain, as in the View menu of MainMenu106.
M AuditMenu(bool withCreate)
{
    std::vector<M> items;
    if (withCreate)
        items = {M(10167, "Create"), kSep};
    items.push_back(M(10168, "View Audit For..."));
    items.push_back(M(10169, "Search Audit"));
    return M("Audit", items);
}

M ReferencesMenu()
{
    return M("&References",
             {M(32836, "&Notes"), M(32837, "External &Help Files"), M(32838, "&Solution Tree")});
}

// The title is a parameter because the same commands appear as "&Search" in MainMenu106 and
// "&Find" in MainMenu105.
M CallsMenu(const char* title)
{
    return M(title,
             {M(32806, "&Quick Find\tCtrl+q"), kSep, M(32807, "&User Call\tCtrl+u"),
              M(32808, "&Location Call\tCtrl+l"), M(32809, "&Equipment Call\tCtrl+e"),
              M(32810, "&Component Call\tCtrl+c")});
}

M TicketMenu()
{
    return M("&Ticket",
             {M(32811, "&Ticket Add\tCtrl+t"), M(32812, "Ticket &Edit"), kSep,
              M(32813, "&Pause Timer"), M(32814, "&Kill Timer"), M(32815, "Add &Time to Ticket")});
}

M ProfilesMenu()
{
    // Builds an Add and Edit pair from the add id alone, so the edit id must be the next number:
    // 32824 adds a user and 32825 edits one. The Edit menu and the standard tool bar use these
    // edit ids directly, so a pair cannot be renumbered here only.
    const auto addEdit = [](const char* title, int add) {
        return M(title, {M(add, "&Add"), M(add + 1, "&Edit")});
    };
    return M("&Profiles",
             {addEdit("&User", 32824), addEdit("&Location", 32826), addEdit("&Technician", 32828),
              addEdit("Equi&pment", 32832), addEdit("&Vendor", 32830)});
}

// Serves as a submenu of Reports in MainMenu106 and as a top-level menu in MainMenu105, which is
// why ReportsMenu can leave it out.
M GraphItems(const char* title)
{
    return M(title, {M(10040, "Graph Current View"), M(10129, "Reset All Graphs")});
}

M ReportsMenu(bool withGraphs)
{
    // "Advanced Reports" has its own id, 10025, but starts the same reports program as 32778 in
    // the Run menu.
    std::vector<M> items = {M(10020, "&Print Current View"),
                            kSep,
                            M("&Standard Internal Reports",
                              {M(10021, "&Management Reports"), M(10022, "&Action Due Reports"),
                               M(10023, "Problem &Category Reports")}),
                            M(10024, "Print &Tickets"),
                            kSep,
                            M(10025, "Advanced Reports")};
    if (withGraphs)
        items.push_back(GraphItems("Graphs"));
    return M("&Reports", items);
}

// The two blast commands repeat the ids of the Run menu under other labels, so a change to either
// id has to be made in both places.
M EmailMenu()
{
    return M("Email",
             {M(32842, "Receive"), kSep, M(32843, "User..."), M(32844, "Technician..."),
              M(32845, "Anyone"), kSep, M(10183, "Email Ticket Blast!"),
              M(10182, "Email User Blast!..."), kSep, M(10181, "Email Settings")});
}

// Returned by value, so each main menu can append its own closing entries without affecting the
// other.
std::vector<M> HelpItems()
{
    return {M(10143, "Contents"),
            M(10144, "Index"),
            M(10145, "Search"),
            kSep,
            M(10171, "About this screen\tF1"),
            kSep,
            M(10172, "&Help on Help"),
            kSep,
            M(10174, "Check for Updates")};
}

} // namespace

// The table is built on the first call and kept for the rest of the run, so callers may hold on to
// the reference. Commands may appear in several menus; what ties the entries together is the id,
// not the label.
const std::vector<MenuEntry>& MainMenu106()
{
    static const std::vector<M> menu = [] {
        // The help list must be complete before the table below is made, since the table takes a
        // copy of it.
        std::vector<M> help = HelpItems();
        help.push_back(M("Technical Support",
                         {M(10325, "Submit a Support Issue"), M(10327, "Request a Change"), kSep,
                          M(10342, "Downloads"), M(10335, "View Program Changes"), kSep,
                          M(10341, "Home Page")}));
        help.push_back(
            M("Quorvane on the Web",
              {M(10330, "View Modules"), M(10331, "View Pricing"), kSep, M(10340, "Home Page")}));
        // Goes in last so that the contact and about entries close the menu, after the two
        // submenus added above.
        help.insert(help.end(), {kSep, M(10337, "Contact Us"), M(10175, "&About Quorvane...")});
        return std::vector<M> {
            M("&File",
              {NewMenu(), M(10132, "My Pre&ferences"), kSep, M(10020, "Print Current View"), kSep,
               RunMenu(), kSep, AuditMenu(true), M(32776, "View &NewsBoard"), kSep,
               M(57665, "E&xit")}),
            M("Edit",
              {M(32812, "Ticket"), M(32825, "User"), M(32827, "Location"), M(32829, "Technician"),
               M(32833, "Equipment"), M(32831, "Vendor"), kSep, M(32816, "Current View...")}),
            M("&View",
              {M(32817, "&Add View"),
               M(32816, "&Edit View..."),
               M(10359, "Load View..."),
               kSep,
               M(10355, "Add Tab..."),
               M(10357, "Delete Active Tab"),
               kSep,
               M(32807, "Call History &User\tCtrl+u"),
               M(32808, "Call History &Location\tCtrl+l"),
               kSep,
               M("Email", {M(32842, "Receive"), kSep, M(10181, "Settings")}),
               M(32839, "&Help Request"),
               AuditMenu(false),
               M(32776, "NewsBoard"),
               ReferencesMenu(),
               M(32841, "&Internet Browser"),
               kSep,
               M(59392, "&Toolbar"),
               M(59393, "&Status Bar"),
               kSep,
               M(10076, "Show Panels"),
               M(10077, "Hide Panels"),
               kSep,
               M(32823, "Return"),
               M(32822, "Refresh View\tF5")}),
            CallsMenu("&Search"),
            TicketMenu(),
            ProfilesMenu(),
            ReportsMenu(true),
            M("Modules",
              {M(32778, "Reports"), EmailMenu(), M(10139, "Advanced Billing"), M(32781, "Training"),
               M(10138, "Technician Scheduler"), AuditMenu(true)}),
            M("Help", help),
            M("How Do I...", {M(10374, "How Do I...")}),
        };
    }();
    return menu;
}

// A second arrangement of largely the same commands. The ids match MainMenu106 while labels and
// grouping differ: 32816 is "&Edit View..." there and "&Modify Current View..." here, so handlers
// need not know which menu is shown. There is no tab or web page group in this one.
const std::vector<MenuEntry>& MainMenu105()
{
    static const std::vector<M> menu = [] {
        std::vector<M> help = HelpItems();
        // This menu ends with its own about label but uses the same id, 10175, as MainMenu106.
        help.insert(help.end(), {kSep, M(10175, "&About qvdesk...")});
        return std::vector<M> {
            M("&File",
              {M(10132, "Pre&ferences"), M(10020, "Print Current View"), RunMenu(),
               M(32776, "View &NewsBoard"), M(57665, "E&xit")}),
            CallsMenu("&Find"),
            TicketMenu(),
            M("&View",
              {M(32816, "&Modify Current View..."), M(32817, "&Create New View"), kSep,
               M(32822, "Refresh View\tF5"), M(32823, "Return"), kSep, M(59392, "&Toolbar"),
               M(59393, "&Status Bar"), kSep, M(10076, "Show Tabs"), M(10077, "Hide Tabs")}),
            ProfilesMenu(),
            ReportsMenu(false),
            GraphItems("Graphs"),
            ReferencesMenu(),
            M("&Comm",
              {M(32839, "&Help Request"), EmailMenu(), kSep, AuditMenu(true), kSep,
               M(32841, "&Internet Browser")}),
            M("Help", help),
        };
    }();
    return menu;
}

const std::vector<ToolEntry>& StandardToolbar()
{
    using T = ToolEntry;
    // Entries made with T() carry no command and part the groups. In the user, location and
    // equipment groups the edit button comes before the add button, so the higher id of each pair
    // stands first. "My Preferences" also carries a drop-down menu, whose theme commands are
    // listed only here.
    static const std::vector<T> bar
        = {T(32811, "Ticket Add"),
           T(32807, "User Call"),
           T(32806, "Quick Find"),
           T(),
           T(32816, "Edit View"),
           T(10020, "Print Current View"),
           T(),
           T(32825, "Edit User"),
           T(32824, "Add User"),
           T(),
           T(32827, "Edit Location"),
           T(32826, "Add Location"),
           T(),
           T(32833, "Edit Equipment"),
           T(32832, "Add Equipment"),
           T(),
           T(32813, "Pause Timer"),
           T(32814, "Kill Timer"),
           T(32815, "Add Time to Ticket"),
           T(),
           T(32838, "Solution Tree"),
           T(),
           T(32823, "Return"),
           T(10132, "My Preferences", {},
             {M("Themes",
                {M(32902, "Office 2000 Theme"), M(32903, "Office XP Theme"),
                 M(32904, "Office 2003 Theme"), M(32906, "Native XP Theme"), M(10352, "Whidbey"),
                 M(10373, "Office 2007")})}),
           T(),
           T(10171, "About this screen")};
    return bar;
}

// Offers the Run menu's programs and email blasts as buttons under the same ids. It leaves out
// "Other..." and adds "View Audit For", which the menus keep under Audit.
const std::vector<ToolEntry>& ExternalProgramsToolbar()
{
    using T = ToolEntry;
    static const std::vector<T> bar = {T(32777, "Supervisor"),
                                       T(32778, "Reports"),
                                       T(10168, "View Audit For"),
                                       T(10139, "Advanced Billing"),
                                       T(32781, "Training"),
                                       T(10138, "Technician Scheduler"),
                                       T(10183, "Ticket Email Blast!"),
                                       T(10182, "User Email Blast!")};
    return bar;
}
