/*
 * Decides which frame commands are permitted and which appear enabled. One table ties command ids
 * to right numbers: CheckCommandRight consults it and explains a refusal in a message box, while
 * UpdateFrameCommand reads it silently to enable or grey an item. System settings and the
 * technician's profile switch mail, timer and equipment commands on top of that.
 */
#include "FrameRights.h"

#include "CDeskHelpers.h"
#include "CommandBars.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <array>

namespace {

struct RightRule
{
    int id;
    int right;
    const char* message;
};

constexpr const char* kReports = "Your security level does not allow access to reports.";
constexpr const char* kUsers = "Your security level does not allow adding or editing Users.";
constexpr const char* kLocations
    = "Your security level does not allow adding or editing Locations.";
constexpr const char* kTechs = "Your security level does not allow adding or editing Technicians.";
constexpr const char* kEquipment
    = "Your security level does not allow adding or editing Equipment.";
constexpr const char* kVendors = "Your security level does not allow adding or editing Vendors.";

// A command without a row needs no right. Several ids may share one right, as the five report
// commands from 10020 to 10024 do with right 4.
constexpr std::array kRules = {
    RightRule {32777, 0, "Your security level does not allow access to supervisor."},
    RightRule {10020, 4, kReports},
    RightRule {10021, 4, kReports},
    RightRule {10022, 4, kReports},
    RightRule {10023, 4, kReports},
    RightRule {10024, 4, kReports},
    RightRule {32778, 4, kReports},
    RightRule {10040, 4, "Your security level does not allow access to Graphs."},
    RightRule {32811, 6, "Your security level does not allow adding tickets."},
    RightRule {32824, 8, kUsers},
    RightRule {32825, 8, kUsers},
    RightRule {32826, 10, kLocations},
    RightRule {32827, 10, kLocations},
    RightRule {32828, 12, kTechs},
    RightRule {32829, 12, kTechs},
    RightRule {32832, 14, kEquipment},
    RightRule {32833, 14, kEquipment},
    RightRule {32830, 16, kVendors},
    RightRule {32831, 16, kVendors},
    RightRule {32781, 36, "Your security level does not allow executing the Training Program."},
};

const RightRule* FindRule(int id)
{
    for (const RightRule& rule : kRules)
        if (rule.id == id)
            return &rule;
    return nullptr;
}

// The range covers the vendor commands 32830 and 32831 as well as the equipment ones, so switching
// equipment off disables all four.
bool IsEquipmentRecordCommand(int id)
{
    return id >= 32830 && id <= 32833;
}

bool IsMailCommand(int id)
{
    switch (id) {
    case 10181:
    case 10182:
    case 10183:
    case 32842:
    case 32843:
    case 32844:
    case 32845:
        return true;
    default:
        return false;
    }
}

// With mail off in the system settings nothing is enabled. Otherwise bUseEmail 1 with
// bUseDefaultEmail 0 enables every mail command; with both at 1, 10181 and 32843 to 32845 remain;
// with bUseEmail 0 only 10181 does. A missing profile counts as both 0.
bool MailCommandEnabled(int id)
{
    if (!g_SystemSettings.bUseEmail)
        return false;
    const int enabled = g_pTechProfile ? g_pTechProfile->bUseEmail : 0;
    const int mapi = g_pTechProfile ? g_pTechProfile->bUseDefaultEmail : 0;
    if (enabled == 1 && mapi == 0)
        return true;
    switch (id) {
    case 10181:
        return true;
    case 32843:
    case 32844:
    case 32845:
        return enabled == 1 && mapi == 1;
    default: // Receive and the two blasts need the program's own mail session
        return false;
    }
}

// Command 32813 follows the running work timer, while the other timer commands need a profile
// state of 1 or 2. Without a profile all are off.
bool TimerCommandEnabled(int id)
{
    if (!g_SystemSettings.bUseTimer || !g_pTechProfile)
        return false;
    const int state = g_pTechProfile->nTimerState;
    if (id == 32813)
        return CDeskHelpers::IsWorkTimerActive() != 0;
    return state == 1 || state == 2;
}

} // namespace

bool CheckCommandRight(int id)
{
    const RightRule* rule = FindRule(id);
    // The right is looked up only when a rule exists, and the message appears only on refusal.
    if (!rule || HasRight(rule->right))
        return true;
    AfxMessageBox(QString::fromLatin1(rule->message), MB_OK | MB_ICONERROR);
    return false;
}

// Answers from the settings alone, without rights or a message.
bool CommandAvailable(int id)
{
    if (IsEquipmentRecordCommand(id) || id == 32809 || id == 32810)
        return g_SystemSettings.bUseEquipment != 0;
    return true;
}

// Must be kept in step with UpdateFrameCommand when a command gains a state of its own. Having a
// rule is not enough: 32777 and 10040 have one, yet give false here.
bool HasFrameUpdate(int id)
{
    if (IsMailCommand(id) || IsEquipmentRecordCommand(id))
        return true;
    switch (id) {
    case 10020:
    case 10021:
    case 10022:
    case 10023:
    case 10024:
    case 32778:
    case 32811:
    case 32813:
    case 32814:
    case 32815:
    case 32809:
    case 32810:
    case 32824:
    case 32825:
    case 32826:
    case 32827:
    case 32828:
    case 32829:
    case 32838:
        return true;
    default:
        return false;
    }
}

void UpdateFrameCommand(CCmdUI& ui)
{
    const int id = ui.m_nID;
    if (IsMailCommand(id)) {
        ui.Enable(MailCommandEnabled(id));
        return;
    }
    // These commands return before the rule table is read. Adding a ticket, 32811, is enabled by
    // its setting alone, and its right 6 is tested in CheckCommandRight.
    switch (id) {
    case 32811:
        ui.Enable(!g_SystemSettings.bRemoveAddTicket);
        return;
    case 32813:
        ui.Enable(TimerCommandEnabled(id));
        ui.SetCheck(CDeskHelpers::IsWorkTimerPaused() ? 1 : 0);
        return;
    case 32814:
    case 32815:
        ui.Enable(TimerCommandEnabled(id));
        return;
    case 32838:
        ui.Enable(g_SystemSettings.bUseSolutionTree != 0);
        return;
    default:
        break;
    }
    // Setting and right must both allow it: 32832 needs equipment in use and right 14, while 32824
    // needs only right 8.
    bool enabled = CommandAvailable(id);
    if (const RightRule* rule = FindRule(id))
        enabled = enabled && HasRight(rule->right);
    ui.Enable(enabled);
}
