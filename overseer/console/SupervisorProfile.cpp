/*
 * Builds the supervisor's own standard views and default profile on top of the desk's classes, and
 * loads the current technician's profile through them. LoadCurrent drives the profile side: it
 * opens the table, tries to load, and on a miss fills in defaults, builds the view tree, saves and
 * loads again. While the tree is built, a scoped object swaps the global view-file services so
 * that the desk's code reads headers and rebuilds views through the supervisor's class. Old-format
 * view files are converted when their header is read. The profile itself lives in the global block
 * behind g_pTechProfile.
 */
#include "SupervisorProfile.h"

#include "DeskPaths.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace qv::overseer {

int g_bProfileLoaded = 0;

namespace {

// Stored in cMarker of every record that BuildStandardView fills.
constexpr uint8_t kBuiltMarker = 254;

// The ten colours of a preset, list text first.
struct SupervisorPreset
{
    int number;
    uint32_t colours[10];
};
// The order of the ten values must match the list of targets in ApplyColourPreset, which pairs
// them by position.
constexpr SupervisorPreset kSupervisorPresets[] = {
    {2,
     {0xFA0548, 0x0000FF, 0xFFFFFF, 0x800000, 0x0000FF, 0xFFFF80, 0xC0C0C0, 0xFF0000, 0, 0xEAEAEA}},
    {13,
     {0xFF0000, 0x663399, 0xCCFFCC, 0, 0x800080, 0xCCFFFF, 0x0000FF, 0x008000, 0xFFFFCC, 0x663399}},
    {14, {0x0000FF, 0x0000FF, 0xFFFFCC, 0, 0, 0xFFFF80, 0x0000FF, 0x008000, 0xFFFFFF, 0xFF6633}},
    {15, {0x0000FF, 0x0000FF, 0xCCFFFF, 0x800000, 0, 0xFFFFFF, 0x0000FF, 0x008000, 0, 0xEAEAEA}},
};

struct StandardName
{
    int number;
    const char* name;
};
// Numbers 904 to 906 have a name here but no case of their own in BuildStandardView, so they get
// the default filter. A number absent from this table is named "User Defined View".
constexpr StandardName kStandardNames[] = {
    {900, "All tickets"},      {901, "My current work"},
    {902, "Action due items"}, {903, "High priority items"},
    {904, "Quick find"},       {905, "User call"},
    {906, "Reports"},
};

void PutU32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// The file's second byte is the format; anything but the current one is the old record.
bool IsOldFormat(const char* fileName)
{
    // A missing file, or one shorter than two bytes, does not count as old, so no conversion is
    // tried on it.
    const std::string path = ViewFilePath(fileName);
    const auto host = path.empty() ? std::nullopt : qv::os::FindExisting(path);
    if (!host)
        return false;
    std::ifstream in(*host, std::ios::binary);
    char head[2] = {};
    // The cast matters because plain char may be signed, and a format value of 128 or more would
    // then never compare equal.
    return in.read(head, 2) && static_cast<uint8_t>(head[1]) != kViewFormat;
}

ViewFileServices SupervisorViewFileServices()
{
    // Inside this namespace the plain name CViewDefFile means the supervisor's class, so both
    // operations use its conversion and its standard views. Each call works on a fresh object; the
    // rebuild must therefore set the prefix itself before it starts.
    return {[](const char* fileName, char* name, char* description, int* viewNumber) {
                return CViewDefFile().ReadViewHeader(fileName, name, description, viewNumber);
            },
            [](const char* prefix) {
                CViewDefFile store;
                qv::data::CopyField(store.m_szTechPrefix, prefix);
                return store.RebuildStandardViews();
            }};
}

// The supervisor's view-file operations for the time of one tree build.
class ScopedViewFileServices
{
public:
    // SetViewFileServices hands back the services it replaces. They are kept and put back by the
    // destructor, also when the build leaves by an exception.
    ScopedViewFileServices() : m_previous(SetViewFileServices(SupervisorViewFileServices())) { }
    ~ScopedViewFileServices() { SetViewFileServices(m_previous); }
    // A copy would restore the previous services a second time, possibly in the middle of another
    // build.
    ScopedViewFileServices(const ScopedViewFileServices&) = delete;
    ScopedViewFileServices& operator=(const ScopedViewFileServices&) = delete;

private:
    ViewFileServices m_previous;
};

} // namespace

// Views.

void CViewDefFile::BuildStandardView(CViewDef* view, int number)
{
    // The lists are released before the record is zeroed, since clearing it first would lose the
    // way to them.
    FreeAllLists(view, 0);
    std::memset(view, 0, sizeof *view);
    view->cMarker = kBuiltMarker;
    view->cFormat = kViewFormat;
    view->cReserved2 = 0;
    view->nViewNumber = number;
    view->cSortColumn = 0;
    view->cSaveState = 0;

    // The record was just zeroed, so a case names only the flags that are on. View 902, for
    // example, takes action-due tickets that are open and assigned to the technician or to nobody,
    // while the default takes all tickets.
    switch (number) {
    case 901:
        view->bSearchAll = view->bAssignedMine = view->bAssignedNone = view->bStatusOpen = 1;
        break;
    case 902:
        view->bActionDue = view->bAssignedMine = view->bAssignedNone = view->bStatusOpen = 1;
        break;
    case 903:
        view->bHighPriority = view->bAssignedMine = view->bAssignedNone = view->bStatusOpen = 1;
        break;
    default:
        view->bSearchAll = view->bAssignedAll = view->bStatusAll = 1;
        break;
    }
    SetStandardColumns(view);
    view->bProblemLine = number == 902 ? 0 : 1;
    view->nReserved177 = 3;
    view->bGridLines = 0;
    view->bFitColumns = 1;

    const char* name = "User Defined View";
    for (const StandardName& n : kStandardNames)
        if (n.number == number)
            name = n.name;
    qv::data::CopyField(view->szName, name);
    qv::data::CopyField(view->szDescription, name);
    SetStandardFonts(view);
    SetStandardColours(view, number);
    ResetFilter(view);

    // An object without a prefix adopts the current technician's id and keeps it for the views it
    // builds later.
    if (!m_szTechPrefix[0])
        qv::data::CopyField(m_szTechPrefix, g_szCurTechID);
    // The number is padded to three digits: prefix "AB" and number 901 give "AB901.VEW".
    std::snprintf(view->szFileName, sizeof view->szFileName, "%s%03d.VEW", m_szTechPrefix, number);
    qv::data::CopyField(view->szOwner, m_szTechPrefix);
}

void CViewDefFile::SetStandardColumns(CViewDef* view)
{
    // Pairs of column number and width, in display order.
    static constexpr int16_t columns[][2] = {{1, 20}, {5, 27},  {4, 23},  {2, 59}, {5, 43},
                                             {4, 53}, {6, 129}, {9, 167}, {3, 67}, {13, 87}};
    view->bFitColumns = 1;
    size_t i = 0;
    for (; i < std::size(columns); ++i) {
        view->columns[i].nColumn = columns[i][0];
        view->columns[i].nWidth = columns[i][1];
    }
    // After ten pairs i is 10, so the -1 lands in the eleventh entry and closes the list.
    view->columns[i].nColumn = -1;
    view->columnOptions[1].cCodeFlags = 4;
    view->columnOptions[2].cCodeFlags = 4;
    for (int entry : {4, 5}) {
        view->columnOptions[entry].cAlign = 2;
        view->columnOptions[entry].cCodeFlags = 1;
    }
}

void CViewDefFile::SetFontBlock(ViewFontBlock* block, int kind)
{
    // The block is cleared before the kind is checked, so kind 0 or one out of range leaves an
    // empty block. ConvertOldViewFile relies on this to blank a slot.
    std::memset(block, 0, sizeof *block);
    struct Font
    {
        int32_t height;
        const char* face;
    };
    static constexpr Font fonts[] = {{-17, "Arial"}, {-13, "Arial"}, {-17, "MS Serif"}};
    if (kind < 1 || kind > 3)
        return;
    block->lfHeight = fonts[kind - 1].height;
    block->lfWeight = 400;
    qv::data::CopyField(block->lfFaceName, fonts[kind - 1].face);
}

void CViewDefFile::SetStandardFonts(CViewDef* view)
{
    // Kinds 1 to 3 go to array indexes 4 to 6; the other slots are not touched.
    for (int kind = 1; kind <= 3; ++kind)
        SetFontBlock(&view->fonts[3 + kind], kind);
}

int CViewDefFile::StandardPreset(int number)
{
    return number == 901 ? 15 : number == 902 ? 14 : number == 903 ? 13 : 2;
}

void CViewDefFile::SetStandardColours(CViewDef* view, int number)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&view->colours);
    // A preset carries only ten colours and does not set these two values, so they are written by
    // byte offset here.
    PutU32(bytes + 40, 0);
    PutU32(bytes + 44, 0xC0C0C0);
    ApplyColourPreset(&view->colours, StandardPreset(number));
}

void CViewDefFile::ApplyColourPreset(ViewColours* block, int preset)
{
    // A preset number that is not in the table leaves the block as it was.
    for (const SupervisorPreset& p : kSupervisorPresets) {
        if (p.number != preset)
            continue;
        uint32_t* targets[]
            = {&block->crListText,     &block->crProblemText,         &block->crListBack,
               &block->crSelectedText, &block->crSelectedProblemText, &block->crSelectedBack,
               &block->crGridLines,    &block->crReserved28,          &block->crHeaderText,
               &block->crHeaderBack};
        for (size_t i = 0; i < std::size(targets); ++i)
            *targets[i] = p.colours[i];
    }
}

int CViewDefFile::ConvertOldViewFile(const std::string& path, const char* fileName)
{
    // The desk's conversion rewrites the file first; the result is then read back, adjusted and
    // written again. A failure at any of these steps gives 0.
    if (!::CViewDefFile::ConvertOldViewFile(path, fileName))
        return 0;
    ViewDefPtr view = NewViewDef();
    if (!ReadViewFile(view.get(), fileName))
        return 0;
    // The first three font slots are blanked, so fonts carried over from the old file do not
    // remain there.
    for (int slot = 0; slot < 3; ++slot)
        SetFontBlock(&view->fonts[slot], 0);
    SetStandardFonts(view.get());
    view->columns[0].nWidth = 20;
    return WriteViewFile(view.get());
}

int CViewDefFile::ReadViewHeader(const char* fileName, char* name, char* description,
                                 int* viewNumber)
{
    // The name is checked before the file is looked at. Once converted, the file has the current
    // format, so the desk's reader below meets no old record, and a failed conversion ends the
    // read with 0.
    if (CheckStoredFileName(fileName) && IsOldFormat(fileName)
        && !ConvertOldViewFile(ViewFilePath(fileName), fileName))
        return 0;
    return ::CViewDefFile::ReadViewHeader(fileName, name, description, viewNumber);
}

// Profiles.

int CBPROFIL::OpenOrCreate()
{
    // Whether the table was new makes no difference here, so the flag is dropped.
    bool created = false;
    return OpenOrCreateTable(created);
}

int CBPROFIL::Load(const std::string& techId)
{
    if (!OpenOrCreate())
        return 0;
    return ::CBPROFIL::Load(techId);
}

void CBPROFIL::SetDefaults()
{
    EnsureTechProfile();
    // The defaults are written by byte offset into the cleared block, so any change to the layout
    // of TechProfile must be carried over to the offsets below.
    auto* block = reinterpret_cast<uint8_t*>(g_pTechProfile);
    std::memset(block, 0, sizeof(TechProfile));
    block[0] = 8;
    block[4] = 2;
    for (int at : {5, 6, 7, 8, 9, 10, 14, 15})
        block[at] = 1;
    const uint16_t poll = 60;
    // The value takes the two bytes 11 and 12, which the loop above leaves out; memcpy avoids a
    // misaligned write at an odd address.
    std::memcpy(block + 11, &poll, sizeof poll);
    block[13] = 15;
    static constexpr const char* fonts[]
        = {"Arial|Italic|10", "Times New Roman|Bold|10", "Times New Roman|Regular|10",
           "Times New Roman|Italic|10", "Arial|Regular|8"};
    // The font texts lie 51 bytes apart, at 304, 355, 406, 457 and 508. They are copied without
    // their end zero, which the cleared block already supplies.
    for (size_t i = 0; i < std::size(fonts); ++i)
        std::memcpy(block + 304 + 51 * i, fonts[i], std::strlen(fonts[i]));
    const char editor[] = "notepad %";
    std::memcpy(block + 11273, editor, sizeof editor - 1);
    // Four bytes of 0xFF read as -1 in a signed 32-bit field.
    std::memset(block + 28887, 0xFF, 4);
}

void CBPROFIL::BuildViewTree(const std::string& techPrefix)
{
    // Must stay alive until the desk's build below returns, as that build uses the services
    // installed here.
    const ScopedViewFileServices supervisorViews;
    ::CBPROFIL::BuildViewTree(techPrefix);
}

int CBPROFIL::LoadCurrent()
{
    if (!OpenOrCreate())
        return 0;
    const std::string techId = g_szCurTechID;
    // Cleared first so that nothing from an earlier profile shows through.
    std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    if (!Load(techId)) {
        // Defaults come before the tree, because SetDefaults clears the whole block and would wipe
        // a tree already built in it.
        SetDefaults();
        BuildViewTree(techId);
        Save(techId);
        // The new profile is read back from the table, so that memory holds what a normal load
        // would give.
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        Load(techId);
    }
    Close();
    return 1;
}

} // namespace qv::overseer
