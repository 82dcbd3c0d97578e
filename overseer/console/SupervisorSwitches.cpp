/*
 * Turns the command line into the flags of g_Switches and fills the panel palette. Parse takes the
 * words in order and hands each to ParseParam, stripped of its switch sign. FillPanelColours reads
 * no switch itself; its caller passes the choice in.
 */
#include "SupervisorSwitches.h"

SupervisorSwitches g_Switches {};
// Holds invalid colours until FillPanelColours has run.
PanelColours g_PanelColours;

void FillPanelColours(bool alternate)
{
    if (alternate)
        g_PanelColours
            = {QColor(0, 160, 160), QColor(0, 255, 255), QColor(0, 200, 200), QColor(0, 50, 50)};
    else
        g_PanelColours = {QColor(128, 150, 255), QColor(100, 130, 196), QColor(183, 184, 204),
                          QColor(0, 0, 50)};
}

bool AnyUdfPageSwitch()
{
    const SupervisorSwitches& s = g_Switches;
    return s.bUdfTicket || s.bUdfUser || s.bUdfLocation || s.bUdfTechnician || s.bUdfEquipment
        || s.bUdfVendor;
}

CCommandLine::CCommandLine()
{
    g_Switches = {};
}

void CCommandLine::ParseParam(const QString& word, bool isSwitch, bool)
{
    if (!isSwitch)
        return; // file names and the "s<n>fqv" word change nothing in the run
    // The comparison ignores case and needs the whole word, so "UDFT" matches "udft" but "udftx"
    // does not.
    const auto is = [&](const char* name) -> uint8_t {
        return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 ? 1 : 0;
    };
    g_Switches.bImportExport = is("ih");
    g_Switches.bShowHelpContext = is("shc");
    g_Switches.bUdfTicket = is("udft");
    g_Switches.bUdfUser = is("udfu");
    g_Switches.bUdfLocation = is("udfl");
    g_Switches.bUdfTechnician = is("udfh");
    g_Switches.bUdfEquipment = is("udfe");
    g_Switches.bUdfVendor = is("udfv");
    g_Switches.bAltPalette = is("col");
}

void CCommandLine::Parse(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // A lone "/" or "-" is no switch, so it cannot reset the flags.
        const bool isSwitch = word.size() > 1 && (word[0] == u'/' || word[0] == u'-');
        ParseParam(isSwitch ? word.mid(1) : word, isSwitch, i + 1 == arguments.size());
    }
}
