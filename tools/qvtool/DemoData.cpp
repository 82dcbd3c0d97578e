#include "CBLoc.h"
#include "CBSync.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CSettingsFile.h"
#include "Commands.h"

#include <cstdio>
#include <ctime>

namespace {

// The demo's technicians; ADM, the supervisor, has an empty password.
struct DemoTech
{
    const char* id;
    const char* name;
    const char* password;
    int level;
    const char* department;
};
const DemoTech kTechs[] = {
    {"ADM", "Alex Admin", "", 0, "IT"},
    {"JD", "Jane Doe", "demo", 3, "IT"},
    {"MS", "Max Support", "demo", 5, "SUPPORT"},
};

struct DemoLocation
{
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
    const char* number;
    const char* name;
    const char* location;
    const char* phone;
};
const DemoUser kUsers[] = {
    {"000001", "Ann Baker", "HQ", "555-0101"},
    {"000002", "Carl Diaz", "HQ", "555-0102"},
    {"000003", "Erin Ford", "BR1", "555-0201"},
};

struct DemoTicket
{
    const char* number;
    int user; // index into kUsers
    const char* assignTo;
    const char* priority;
    const char* status;
    const char* problem;
};
const DemoTicket kTickets[] = {
    {"000001", 0, "JD", "1", "O", "Printer on the second floor jams on every page."},
    {"000002", 1, "MS", "3", "O", "Needs access to the shared sales folder."},
    {"000003", 2, "JD", "2", "O", "Laptop does not connect to the branch network."},
    {"000004", 0, "ADM", "4", "C", "New monitor requested."},
};

bool Saved(const char* what, int ok)
{
    if (!ok)
        std::fprintf(stderr, "qvtool: cannot save %s\n", what);
    return ok;
}

} // namespace

// qvtool demo-data DIR: a new data directory as create-data makes it, with a few technicians,
// locations, users and tickets, and the counter table built from them.
int DemoData(const Args& args)
{
    if (args.size() != 1)
        return Usage("demo-data DIR");
    if (const int rc = CreateData(args); rc != 0)
        return rc;
    // The supervisor's level 0 holds every right.
    if (!Saved("the settings block", g_SettingsFile().Read()))
        return 1;
    for (uint8_t& right : g_SystemSettings.aSecurityLevels[0].abRights)
        right = 255;
    if (!Saved("the settings block", g_SettingsFile().Write()))
        return 1;
    for (const DemoTech& t : kTechs) {
        CTechnicianRecord record;
        record.strHelpDeskID = t.id;
        record.strName = t.name;
        record.strDepartment = t.department;
        record.strStatus = "A";
        char code[21];
        CDeskHelpers::EncodePassword(t.id, t.password, code);
        CDeskHelpers::EncodeSecurityLevel(t.level, code);
        record.strPW = code;
        record.bNew = 1;
        g_CBTech().SaveRecord(0, record);
        if (!Saved("a technician", record.nRecNo > 0))
            return 1;
    }
    for (const DemoLocation& l : kLocations) {
        CLocationRecord record;
        record.strLocationID = l.id;
        record.strCompany = l.company;
        record.strCity = l.city;
        record.strStatus = "A";
        record.bNew = 1;
        g_CBLoc().SaveRecord(0, record);
        if (!Saved("a location", record.nRecNo > 0))
            return 1;
    }
    for (const DemoUser& u : kUsers) {
        CUserRecord record;
        record.strUserNumber = u.number;
        record.strName = u.name;
        record.strLocation = u.location;
        record.strPhone = u.phone;
        record.strStatus = "A";
        record.bNew = 1;
        g_CBUser().SaveRecord(0, record);
        if (!Saved("a user", record.nRecNo > 0))
            return 1;
    }
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    const COleDateTime today(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 9, 0, 0);
    for (const DemoTicket& t : kTickets) {
        CTicketRecord record;
        record.strTicketNr = t.number;
        record.strTakenBy = "ADM";
        record.dtIn = today;
        record.strAssignTo = t.assignTo;
        record.strPriority = t.priority;
        record.strStatus = t.status;
        record.strUserNumber = kUsers[t.user].number;
        record.strUserName = kUsers[t.user].name;
        record.strLocation = kUsers[t.user].location;
        record.strProblem = t.problem;
        record.bNew = 1;
        if (!Saved("a ticket", g_CBTick().SaveRecord(0, record)))
            return 1;
    }
    g_CBTech().CloseTable();
    g_CBLoc().CloseTable();
    g_CBUser().CloseTable();
    g_CBTick().CloseTable();
    g_CBSync().SetFolder(args[0]);
    if (!Saved("the counter table", g_CBSync().Open()))
        return 1;
    g_CBSync().Close();
    std::printf("demo technicians: ADM (empty password), JD and MS (password \"demo\")\n");
    return 0;
}
