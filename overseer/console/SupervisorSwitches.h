// The supervisor program's command-line switches and the four panel colours chosen from them
// at start-up.
#pragma once

#include <QColor>
#include <QStringList>

#include <cstdint>

#pragma pack(push, 1)
struct SupervisorSwitches
{
    uint8_t bImportExport = 0; // ih: the field-names editor's import and export buttons
    uint8_t bShowHelpContext = 0; // shc: help buttons show "%d - %s" first
    uint8_t bUdfTicket = 0; // udft: Options opens at page 61
    uint8_t bUdfUser = 0; // udfu: page 63
    uint8_t bUdfLocation = 0; // udfl: page 62
    uint8_t bUdfTechnician = 0; // udfh: page 64
    uint8_t bUdfEquipment = 0; // udfe: page 65
    uint8_t bUdfVendor = 0; // udfv: page 66
    uint8_t bAltPalette = 0; // Col
};
#pragma pack(pop)
static_assert(sizeof(SupervisorSwitches) == 9);

extern SupervisorSwitches g_Switches;

struct PanelColours
{
    QColor descriptionFirst; // the description pages' gradient, first end
    QColor descriptionSecond; // and second end
    QColor captionBack; // the Options dialog's caption bar
    QColor captionText;
};

extern PanelColours g_PanelColours;

// The standard palette, or the alternate one when the switch Col was given.
void FillPanelColours(bool alternate);

// True when any of the six switches that open Options at a captions page is set.
bool AnyUdfPageSwitch();

// The command-line parser: building it clears g_Switches.
class CCommandLine
{
public:
    CCommandLine();

    // One word, without its "/" or "-" when it is a switch. A switch word sets each of the
    // nine flags to whether it names that flag, so only the last switch word counts.
    void ParseParam(const QString& word, bool isSwitch, bool isLast);
    // Every word after the program's name.
    void Parse(const QStringList& arguments);
};
