// The supervisor's build of the profile store and of the standard-view writer: the desk's
// classes with the supervisor's own defaults, standard views and view-file conversion. The
// supervisor loads the logged-in technician's profile once and never writes it back; a
// technician who has none gets one made here, with his standard view files when he has none.
#pragma once

#include "CBPROFIL.h"
#include "CViewDefFile.h"

#include <string>

namespace qv::overseer {

class CViewDefFile : public ::CViewDefFile
{
public:
    // Fills the record with the supervisor's standard view `number` (all other bytes 0); the
    // desk's RebuildStandardViews writes these.
    void BuildStandardView(CViewDef* view, int number) override;

    static void SetStandardColumns(CViewDef* view);
    // Slots 5 to 7: "Arial" -17, "Arial" -13 and "MS Serif" -17; slots 1 to 4 stay 0.
    static void SetStandardFonts(CViewDef* view);
    // Kind 0 all bytes 0; kinds 1 to 3 the three standard fonts.
    static void SetFontBlock(ViewFontBlock* block, int kind);
    static void SetStandardColours(CViewDef* view, int number);
    // The ten colours from list text to header background; only presets 2, 13, 14 and 15.
    static void ApplyColourPreset(ViewColours* block, int preset);
    // The preset of a view number: 901 15, 902 14, 903 13, any other 2.
    static int StandardPreset(int number);

    // The desk's conversion of an old-format file, then the supervisor's fonts and a first
    // column of width 20.
    int ConvertOldViewFile(const std::string& path, const char* fileName);
    // As the desk's, but an old-format file is converted the supervisor's way first.
    int ReadViewHeader(const char* fileName, char* name, char* description, int* viewNumber);
};

class CBPROFIL : public ::CBPROFIL
{
public:
    // Opens the table, creating it when it is absent; no old definition files are converted.
    int OpenOrCreate();
    // As the desk's, but an unopenable table gives 0 without a message.
    int Load(const std::string& techId);
    // Loads the profile and view tree of g_szCurTechID, making them first when he has none;
    // the table is closed again. 0, silently, when the table neither opens nor is created.
    int LoadCurrent();
    // The supervisor's defaults: the block cleared, then its own values.
    static void SetDefaults();
    // As the desk's, with the supervisor's standard views and conversion of old files.
    void BuildViewTree(const std::string& techPrefix);
};

// The logged-in technician's profile was loaded in this run.
extern int g_bProfileLoaded;

} // namespace qv::overseer
