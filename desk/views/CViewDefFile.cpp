/*
 * Reads, writes, converts and builds the view files that tell a ticket list what to show and how.
 * A file holds the fixed CViewDef record, then the filter's list items, each behind a two-byte
 * tag, then end marks. LoadView reads an existing file or builds a standard view, stores it and
 * reads it back. Both reading paths pass through ReadCurrentFormat, which first rewrites a file of
 * the older format in place. List slots live only in memory: they are zeroed in the file and
 * rebuilt from the tagged items, and existing lists are freed before a record is overwritten.
 */
#include "CViewDefFile.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "Paths.h"
#include "SharedFile.h"
#include "SystemSettings.h"
#include "TicketList.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The whole file, or its first `limit` bytes; false when it cannot be opened or read.
bool ReadBytes(const std::string& path, size_t limit, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const auto host = qv::os::FindExisting(path);
    // With an error code the file test reports failure by its result and does not throw.
    std::error_code ec;
    if (!host || !fs::is_regular_file(*host, ec))
        return false;
    std::ifstream in(*host, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    // A limit of 0 means the whole file. The cut is made after reading, so a limit shortens the
    // result, not the reading.
    if (limit && bytes.size() > limit)
        bytes.resize(limit);
    return true;
}

// Low byte first: the bytes 05 01 give 0x0105. The caller has to make sure that two bytes are left
// at the position.
uint16_t ReadTag(const std::vector<unsigned char>& bytes, size_t pos)
{
    return static_cast<uint16_t>(bytes[pos] | bytes[pos + 1] << 8);
}

// The list of a file tag, or -1 for a tag that carries no item.
int ListOfTag(uint16_t tag)
{
    // Tag 0 is refused outright, so a table entry of 0 can never be matched.
    for (int i = 0; i < kViewListCount; ++i)
        if (tag && kViewListTags[i] == tag)
            return i;
    return -1;
}

// Reads tagged items from `pos` into the record's lists until the end mark or the end of the
// file; with stopAtUnknown a tag outside the lists ends the reading too.
void ReadTaggedLists(const std::vector<unsigned char>& bytes, size_t pos, CViewDef& view,
                     bool stopAtUnknown)
{
    while (pos + 2 <= bytes.size()) {
        const uint16_t tag = ReadTag(bytes, pos);
        pos += 2;
        const int list = ListOfTag(tag);
        if (list < 0) {
            // When reading goes on, only the two tag bytes are skipped and the next two are tried
            // as a tag.
            if (tag == kViewListEnd || stopAtUnknown)
                return;
            continue;
        }
        ViewListSlot* slot = &view.filter.aListSlots[list];
        const bool tree = list == kListTree;
        // Both item types are read as rows of 51-byte texts, which is why the closing NULs below
        // go to offsets 50, 101, 152 and so on.
        const size_t size = tree ? sizeof(ViewTreeItem) : sizeof(ViewTextItem);
        unsigned char* item = tree
            ? reinterpret_cast<unsigned char*>(CViewFilter::AddTreeItem(slot))
            : reinterpret_cast<unsigned char*>(CViewFilter::AddTextItem(slot));
        // A file that ends in the middle of an item gives only the bytes it has.
        const size_t n = std::min(size, bytes.size() - pos);
        std::memcpy(item, bytes.data() + pos, n);
        pos += n;
        // Every text ends inside its array.
        for (size_t end = 50; end < size; end += 51)
            item[end] = '\0';
    }
}

// Writes the low byte first, whatever the machine's own order, as ReadTag expects.
void Put16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// The file image: the record with its memory-only parts as zeros, the tagged lists in tag
// order, the two end marks.
std::string FileImage(const CViewDef& view)
{
    // The changes are made to a copy, so the caller's view keeps its lists and its save state. The
    // items are still taken from the original below.
    CViewDef record = view;
    record.cSaveState = 0;
    std::memset(record.filter.aListSlots, 0, sizeof record.filter.aListSlots);
    // The files have no tag for the equipment types: a flag over no list would claim a
    // criterion that is not there.
    record.filter.use.abLists[kListEquipTypes] = 0;
    std::string out(reinterpret_cast<const char*>(&record), sizeof record);
    for (uint16_t tag = 1; tag <= 12; ++tag) {
        // Each tag from 1 to 12 needs its entry in kViewListTags, because the list number is used
        // as an index at once.
        const int list = ListOfTag(tag);
        const ViewListSlot* slot = &view.filter.aListSlots[list];
        // Items of a list that is switched off are not stored, so they are gone after the next
        // load.
        if (!view.filter.use.abLists[list])
            continue;
        // The tag is repeated before each item: three categories become three tag and item pairs,
        // and no count is stored.
        auto put = [&](const auto& items) {
            for (const auto& item : items) {
                Put16(out, tag);
                out.append(reinterpret_cast<const char*>(item.get()), sizeof *item);
            }
        };
        if (list == kListTree)
            put(CViewFilter::TreeItems(slot));
        else
            put(CViewFilter::TextItems(slot));
    }
    Put16(out, kViewListEnd);
    Put16(out, kViewListEnd);
    return out;
}

// The desk and supervisor programs may write one view file at once: each writes a new file of
// its own beside it and renames it over, so the file is one whole view or the other.
bool WriteReplacing(const fs::path& path, const std::string& bytes)
{
    return qv::os::ReplaceFileAtomically(path, bytes);
}

// The format must hold exactly one %s, for the path. A message longer than 599 characters is cut.
void ShowPathMessage(const char* format, const std::string& path)
{
    char text[600];
    std::snprintf(text, sizeof text, format, path.c_str());
    DataMessageBox(text, qv::data::kBoxError);
}

// One column of a standard view's layout; SetStandardColumns copies these values into the view's
// columns and their options.
struct StandardColumn
{
    int16_t column, width;
    uint8_t align, codeFlags, elapsedStyle;
};

constexpr uint8_t kAlignCentre = 2;
constexpr uint8_t kCodeShown = 1;
constexpr uint8_t kIconShown = 4;

// The colours are matched to the view's fields by position alone, so their order must stay that of
// the targets in ApplyColourPreset.
struct Preset
{
    int number;
    uint32_t colours[11]; // list text ... header background, band background
};

// Colours in the order: list text, problem text, list background, selected text, selected
// problem text, selected background, grid lines, reserved, header text, header background,
// band background.
constexpr Preset kPresets[] = {
    {1,
     {0xFA0548, 0x0000FF, 0xFFFFFF, 0xFF0000, 0x0000FF, 0xFFFF80, 0x808080, 0xFF0000, 0x000000,
      0xDBEAEB, 0xFFFFFF}},
    {2,
     {0x000000, 0xFF6633, 0xFFFFFF, 0xFFFFFF, 0xFFFFCC, 0xC56A31, 0xC0C0C0, 0xFF0000, 0x000000,
      0xDBEAEB, 0xFFFFFF}},
    {3,
     {0x0000FF, 0xFF0000, 0x80FFFF, 0x800000, 0x0000FF, 0xFFFFFF, 0x0000FF, 0x008000, 0x000000,
      0xDBEAEB, 0x80FFFF}},
    {4,
     {0x0000FF, 0xFF0000, 0xFFFFFF, 0xFF0000, 0x0000FF, 0xFFFF80, 0xFF0000, 0x0000FF, 0x000000,
      0xDBEAEB, 0xFFFFFF}},
    {5,
     {0xFF0000, 0x663399, 0xCCFFCC, 0x000000, 0x800080, 0x99FFFF, 0xFFFF00, 0x0000FF, 0x000000,
      0xDBEAEB, 0xCCFFCC}},
    {13,
     {0x0000FF, 0x000000, 0xEFEFEF, 0x0000FF, 0x000000, 0x00FFFF, 0xC0C0C0, 0xFF0000, 0x000000,
      0xDBEAEB, 0xEFEFEF}},
    {14,
     {0x0000FF, 0x000000, 0xEFEFEF, 0xFFFFFF, 0x000000, 0xFF6633, 0xC0C0C0, 0xFF0000, 0xFF0000,
      0xDBEAEB, 0xEFEFEF}},
    {15,
     {0xFF0000, 0x000000, 0xF0FFFF, 0xFF0000, 0x000000, 0xC0C0C0, 0xC0C0C0, 0xFF0000, 0x000000,
      0xDBEAEB, 0xF0FFFF}},
    {20,
     {0x333333, 0x333333, 0xD6FBFF, 0x000000, 0x000000, 0x66CCFF, 0xC0C0C0, 0xFF0000, 0xFFFFFF,
      0x000099, 0xFFFFFF}},
    {21,
     {0x000000, 0x000000, 0xF3FBEF, 0x000000, 0x000000, 0xF1DDD1, 0xC0C0C0, 0xFF0000, 0xFFFFFF,
      0xD17C50, 0xFFFFFF}},
    {22,
     {0x000000, 0x000000, 0xEBEAE3, 0x000000, 0x000000, 0xAFBBC5, 0xC0C0C0, 0xFF0000, 0xFFFFFF,
      0x555E1C, 0xFFFFFF}},
    {23,
     {0x333333, 0x333333, 0xF3F6F7, 0x333333, 0x333333, 0xD6DEE2, 0xC0C0C0, 0xFF0000, 0xFFFFFF,
      0x9D785D, 0xFFFFFF}},
    {24,
     {0x8C3C4A, 0x8C3C4A, 0xFFE7E7, 0xF7F7F7, 0xF7F7F7, 0x9C8A73, 0xC0C0C0, 0xFF0000, 0xF7F7F7,
      0x8C3C4A, 0xF7F7F7}},
    {25,
     {0x000000, 0x000000, 0xDEF7F7, 0xFFFFFF, 0xFFFFFF, 0x5A5DCE, 0xC0C0C0, 0xFF0000, 0xFFFFFF,
      0x6B696B, 0xFFFFFF}},
};

} // namespace

int ViewFileExists(const std::string& fileName)
{
    if (fileName.empty())
        return 0;
    // An empty path means the name has no usable place, and counts as no file.
    const std::string path = ViewFilePath(fileName);
    return !path.empty() && qv::os::FindExisting(path) ? 1 : 0;
}

// The two header colours are set first. A preset number that is not in the table therefore changes
// those two and leaves the other colours as they were.
void ApplyColourPreset(ViewColours* block, int preset)
{
    block->crHeaderText = 0x000000;
    block->crHeaderBack = 0xDBEAEB;
    for (const Preset& p : kPresets) {
        if (p.number != preset)
            continue;
        uint32_t* targets[] = {&block->crListText,
                               &block->crProblemText,
                               &block->crListBack,
                               &block->crSelectedText,
                               &block->crSelectedProblemText,
                               &block->crSelectedBack,
                               &block->crGridLines,
                               &block->crReserved28,
                               &block->crHeaderText,
                               &block->crHeaderBack,
                               &block->crBandBack};
        for (size_t i = 0; i < std::size(targets); ++i)
            *targets[i] = p.colours[i];
    }
}

CViewDefFile::CViewDefFile() = default;
CViewDefFile::~CViewDefFile() = default;

// Returns 1 when the view is filled from its file. A missing file is an error only for standard
// number -2; for other numbers the matching standard view is created under the given name.
int CViewDefFile::LoadView(CViewDef* view, const char* fileName, int standardNumber)
{
    InitViewDef(view, 0);
    if (!CheckStoredFileName(fileName))
        return 0;
    int loaded = 0;
    if (ViewFileExists(fileName)) {
        loaded = ReadViewFile(view, fileName);
    } else if (standardNumber == -2) {
        ShowPathMessage("Could not open %s", ViewFilePath(fileName));
    } else {
        BuildStandardView(view, standardNumber);
        // Replaces the name BuildStandardView made from the technician prefix and the number, so
        // the file is written where the caller asked for it.
        qv::data::CopyField(view->szFileName, fileName);
        // Reading the new file back gives the caller the same view a later load would give.
        loaded = WriteViewFile(view) && ReadViewFile(view, fileName);
    }
    if (loaded)
        CheckColumnWidths(view);
    return loaded;
}

int CViewDefFile::LoadViewByName(CViewDef* view, const std::string& fileName, int standardNumber)
{
    char name[256];
    qv::data::CopyField(name, fileName);
    return LoadView(view, name, standardNumber);
}

// Gives the bytes WriteViewFile would store, without touching the disk.
std::string ViewFileImage(const CViewDef& view)
{
    return FileImage(view);
}

// The target comes from the name inside the record, so szFileName must be set before the call. A
// name that yields no path fails without a message from here.
int CViewDefFile::WriteViewFile(const CViewDef* view)
{
    const std::string path = ViewFilePath(FixedText(view->szFileName));
    if (path.empty())
        return 0;
    if (!view->szFileName[0] || !WriteReplacing(path, FileImage(*view))) {
        ShowPathMessage("Could not create %s", path);
        return 0;
    }
    return 1;
}

// Leaves the file's bytes, up to the limit, in the current format. Since an old file is converted
// on disk, even reading a view's header can rewrite its file.
int CViewDefFile::ReadCurrentFormat(const char* fileName, size_t limit,
                                    std::vector<unsigned char>& bytes)
{
    const std::string path = ViewFilePath(fileName);
    if (path.empty())
        return 0;
    if (!ReadBytes(path, limit, bytes)) {
        ShowPathMessage("Could not open %s", path);
        return 0;
    }
    // The second byte is the format number. A file too short to have one is passed on as it is,
    // and the callers fill what is missing with zeros.
    if (bytes.size() < 2 || bytes[1] == kViewFormat)
        return 1;
    if (!ConvertOldViewFile(path, fileName))
        return 0;
    // The bytes read before are still the old layout, so the converted file has to be read again.
    if (!ReadBytes(path, limit, bytes)) {
        ShowPathMessage("Could not open %s", path);
        return 0;
    }
    return 1;
}

int CViewDefFile::ReadViewFile(CViewDef* view, const char* fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadCurrentFormat(fileName, 0, bytes))
        return 0;
    // The lists must be freed while the record still points to them; the memset below wipes those
    // pointers.
    FreeAllLists(view, 0);
    std::memset(view, 0, sizeof *view);
    // A file shorter than the record leaves the remaining fields at zero, and ReadTaggedLists then
    // finds nothing to read.
    std::memcpy(view, bytes.data(), std::min(bytes.size(), sizeof *view));
    if (!view->szFileName[0])
        qv::data::CopyField(view->szFileName, fileName);
    view->cSaveState = 0;
    // Slot contents from a file mean nothing in this process, so the lists start empty before the
    // tagged items are added.
    std::memset(view->filter.aListSlots, 0, sizeof view->filter.aListSlots);
    view->filter.use.abLists[kListEquipTypes] = 0;
    ReadTaggedLists(bytes, sizeof *view, *view, false);
    return 1;
}

// Fetches name, description and number without building a view or its lists. The caller's two text
// arrays must be as large as szName and szDescription in CViewDef, because whole fields are
// copied.
int CViewDefFile::ReadViewHeader(const char* fileName, char* name, char* description,
                                 int* viewNumber)
{
    std::vector<unsigned char> bytes;
    if (!ReadCurrentFormat(fileName, kViewHeaderSize, bytes))
        return 0;
    // Clearing first means that a short file gives empty texts and number 0 and nothing left from
    // an earlier call.
    std::memset(m_header, 0, sizeof m_header);
    std::memcpy(m_header, bytes.data(), bytes.size());
    constexpr size_t nameSize = sizeof(CViewDef::szName);
    constexpr size_t descriptionSize = sizeof(CViewDef::szDescription);
    std::memcpy(name, m_header + offsetof(CViewDef, szName), nameSize);
    name[nameSize - 1] = '\0';
    std::memcpy(description, m_header + offsetof(CViewDef, szDescription), descriptionSize);
    description[descriptionSize - 1] = '\0';
    std::memcpy(viewNumber, m_header + offsetof(CViewDef, nViewNumber), sizeof *viewNumber);
    return 1;
}

// Builds a current record from fixed byte offsets in the old one and writes it over the old file.
// Nothing is handed back but success, so the caller reads the file again.
int CViewDefFile::ConvertOldViewFile(const std::string& path, const char* fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadBytes(path, 0, bytes)) {
        ShowPathMessage("Could not convert %s", path);
        return 0;
    }
    // The old record is cut or filled with zeros to exactly its full size, so every fixed offset
    // used below can be read even when the file is short.
    std::vector<unsigned char> old(
        bytes.begin(),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kOldViewDefSize)));
    old.resize(kOldViewDefSize, 0);
    auto at = [&old](size_t offset) { return old.data() + offset; };
    auto int16At = [&old](size_t offset) {
        return static_cast<int16_t>(old[offset] | old[offset + 1] << 8);
    };

    ViewDefPtr record = NewViewDef();
    CViewDef& v = *record;
    std::memset(&v, 0, sizeof v);
    // The memset has to come first, as it would wipe the lists filled here. In an old file,
    // reading ends at the first tag that belongs to no list.
    ReadTaggedLists(bytes, kOldViewDefSize, v, true);

    std::string prefix;
    int number = 0;
    // A name that cannot be split gives a view with no owner that is neither global nor standard.
    if (!SplitViewFileName(fileName, prefix, number))
        prefix.clear(), number = 0;
    v.cMarker = 255;
    v.cFormat = kViewFormat;
    v.bGlobal = prefix == "~~~" ? 1 : 0;
    // Number 901 is kept as a standard number, while 12 becomes -1.
    v.nStandardNumber = number >= 900 && number <= 999 ? number : -1;
    qv::data::CopyField(v.szOwner, prefix);
    qv::data::CopyField(v.szFileName, fileName);
    std::memcpy(v.szName, at(3), sizeof v.szName);
    v.szName[sizeof v.szName - 1] = '\0';
    std::memcpy(v.szDescription, at(34), sizeof v.szDescription);
    v.szDescription[sizeof v.szDescription - 1] = '\0';
    v.nViewNumber = int16At(105);
    // Twelve bytes are copied as one block, so the fields from bStatusOpen onward must keep their
    // order and size in CViewDef.
    std::memcpy(&v.bStatusOpen, at(107), 12);
    // Five 16-bit values at offsets 119, 121, 123, 125 and 127 are widened to 32 bits, keeping
    // their sign.
    int32_t* carried[] = {&v.nReserved177, &v.bProblemLine, &v.bGridLines, &v.anReserved189[0],
                          &v.anReserved189[1]};
    for (int i = 0; i < 5; ++i)
        *carried[i] = int16At(119 + 2 * static_cast<size_t>(i));
    ConvertOldColumns(&v, old.data());
    std::memcpy(&v.colours, at(345), 68);
    // Views 900 to 903 lose their old colours and get presets 2, 15, 14 and 13. These are not the
    // presets SetStandardColours gives a newly built view; other views keep the colours just
    // copied.
    const int presets[] = {2, 15, 14, 13};
    if (v.nStandardNumber >= 900 && v.nStandardNumber <= 903)
        ApplyColourPreset(&v.colours, presets[v.nStandardNumber - 900]);
    SetStandardFonts(&v);
    v.bPriorityColours = old[630];
    v.bAssignedDept = old[631];
    v.cSortDirection = old[633];
    v.cSortColumn = old[634];
    v.bAutoRefresh = old[646];
    v.bRowHeadings = old[647];
    v.bFlagged = 0;
    v.cSaveState = 0;

    ViewFilterBlock& f = v.filter;
    // Copied byte for byte, so the layout of the criteria switches must stay the one used in the
    // old record.
    std::memcpy(&f.use, at(1646), sizeof f.use);
    f.bFilterSet = old[1666];
    std::memcpy(f.szTicketFrom, at(1667), 7);
    std::memcpy(f.szTicketTo, at(1674), 7);
    std::memcpy(f.dates, at(1681), sizeof f.dates);
    std::memcpy(f.szStatuses, at(1711), sizeof f.szStatuses);
    std::memcpy(f.szPriorities, at(1763), sizeof f.szPriorities);
    // The words lie 21 bytes apart, at 1768, 1789, 1810 and 1831, and the last byte of each is
    // forced to NUL.
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(f.aszWords[i], at(1768 + 21 * i), 21);
        f.aszWords[i][20] = '\0';
    }
    v.bFitColumns = 1;
    return WriteViewFile(&v);
}

// The old record stores where each column ends, the new one how wide it is. With ends at 10 and
// 25, the second column becomes (25 - 10) * 2 + 5 = 35 wide; the first is always 50.
void CViewDefFile::ConvertOldColumns(CViewDef* newRecord, const unsigned char* oldRecord)
{
    auto int16At = [oldRecord](size_t offset) {
        return static_cast<int16_t>(oldRecord[offset] | oldRecord[offset + 1] << 8);
    };
    int previousEnd = 0;
    int endEntry = -1;
    for (size_t i = 0; i < 24; ++i) {
        ViewColumn& column = newRecord->columns[i];
        const int end = int16At(249 + 4 * i);
        column.nColumn = int16At(251 + 4 * i);
        column.nWidth = static_cast<int16_t>(i == 0 ? 50 : (end - previousEnd) * 2 + 5);
        previousEnd = end;
        std::memcpy(&newRecord->columnOptions[i], oldRecord + 129 + 5 * i, 5);
        // Remembers only the first end entry, since later ones no longer matter to the layout.
        if (endEntry < 0 && column.nColumn == -1)
            endEntry = static_cast<int>(i);
    }
    // A Blank column just before the end is dropped with it.
    if (endEntry > 0 && newRecord->columns[endEntry - 1].nColumn == 1)
        newRecord->columns[endEntry - 1].nColumn = -1;
}

// Fills the view from one row of the table below plus the standard columns, fonts and colours. The
// view must already be initialised, because its lists are freed first. Nothing is written to disk
// here.
void CViewDefFile::BuildStandardView(CViewDef* view, int number)
{
    struct Kind
    {
        int number;
        const char* name;
        // Pointers to members let each row name the search switch, and further down the status
        // switch, that is to be set to 1.
        uint8_t CViewDef::*search;
        bool mineOrNone;
        uint8_t CViewDef::*status;
        int32_t problemLine;
    };
    static constexpr Kind kinds[] = {
        {900, "All Tickets", &CViewDef::bSearchAll, false, &CViewDef::bStatusAll, 1},
        {901, "My Current Work", &CViewDef::bSearchAll, true, &CViewDef::bStatusOpen, 1},
        {902, "Action Due Items", &CViewDef::bActionDue, true, &CViewDef::bStatusOpen, 0},
        {903, "High Priority Items", &CViewDef::bHighPriority, true, &CViewDef::bStatusOpen, 1},
        {904, "Quick Find", &CViewDef::bSearchAll, false, &CViewDef::bStatusAll, 1},
        {905, "User Call", &CViewDef::bSearchAll, false, &CViewDef::bStatusAll, 1},
        {906, "Reports", &CViewDef::bSearchAll, false, &CViewDef::bStatusAll, 1},
        {0, "User Defined View", &CViewDef::bSearchAll, false, &CViewDef::bStatusAll, 1},
    };
    // The last row serves any number the table does not list.
    const Kind* kind = &kinds[std::size(kinds) - 1];
    for (const Kind& k : kinds)
        if (k.number == number)
            kind = &k;

    FreeAllLists(view, 0);
    std::memset(view, 0, sizeof *view);
    view->cMarker = 254;
    view->cFormat = kViewFormat;
    view->nViewNumber = number;
    view->bBandedRows = 1;
    view->*kind->search = 1;
    view->*kind->status = 1;
    // Either the technician's own and the unassigned tickets are shown, or all of them; the two
    // choices are never set together.
    if (kind->mineOrNone)
        view->bAssignedMine = view->bAssignedNone = 1;
    else
        view->bAssignedAll = 1;
    view->bProblemLine = kind->problemLine;
    SetStandardColumns(view, number);
    view->nReserved177 = 3;
    view->bGridLines = 0;
    view->cSortColumn = 0;
    view->bFitColumns = 1;
    qv::data::CopyField(view->szName, kind->name);
    qv::data::CopyField(view->szDescription, kind->name);
    SetStandardFonts(view);
    SetStandardColours(view, number);
    // A prefix set beforehand wins; otherwise the current technician's id is used and stays in
    // this object for later calls.
    if (!m_szTechPrefix[0])
        qv::data::CopyField(m_szTechPrefix, g_szCurTechID);
    // Prefix ABC and number 901 give ABC901.VEW.
    std::snprintf(view->szFileName, sizeof view->szFileName, "%s%03d.VEW", m_szTechPrefix, number);
    qv::data::CopyField(view->szOwner, m_szTechPrefix);
}

int CViewDefFile::RebuildStandardViews()
{
    if (!m_szTechPrefix[0])
        qv::data::CopyField(m_szTechPrefix, g_szCurTechID);
    // Every file name begins with the prefix: refused once, not once per file.
    if (!CheckStoredFileName(m_szTechPrefix))
        return 0;
    // A failure does not stop the loop: the remaining files are still written, and the result is 1
    // only when all seven succeeded.
    int written = 1;
    for (int number = 900; number <= 906; ++number)
        written &= RebuildStandardView(number);
    return written;
}

// Replaces an existing file of that name, so changes saved in that standard view are lost.
int CViewDefFile::RebuildStandardView(int number)
{
    ViewDefPtr view = NewViewDef();
    BuildStandardView(view.get(), number);
    return WriteViewFile(view.get());
}

// Turns column fitting on when every column up to the end entry is exactly 20 wide. Widths 20, 20
// and 59 leave the view's own setting alone, while a view whose first entry is already the end
// also gets it turned on.
void CViewDefFile::CheckColumnWidths(CViewDef* view)
{
    for (const ViewColumn& column : view->columns) {
        if (column.nColumn == -1 || column.nColumn == 0)
            break;
        if (column.nWidth != 20)
            return;
    }
    view->bFitColumns = 1;
}

// Numbers other than 900 to 903, such as quick find or reports, share preset 22.
void CViewDefFile::SetStandardColours(CViewDef* view, int number)
{
    const int preset = number == 900 ? 20
        : number == 901              ? 24
        : number == 902              ? 25
        : number == 903              ? 21
                                     : 22;
    ApplyColourPreset(&view->colours, preset);
}

// Slots 1 to 7 are stored at indexes 0 to 6. The first four are cleared and only 5 to 7 get a real
// font.
void CViewDefFile::SetStandardFonts(CViewDef* view) const
{
    for (int slot = 1; slot <= 7; ++slot) {
        ViewFontBlock& block = view->fonts[slot - 1];
        if (slot >= 5)
            InitFont(&block, "", slot);
        else
            std::memset(&block, 0, sizeof block);
    }
}

void CViewDefFile::SetStandardColumns(CViewDef* view, int number)
{
    // Columns 5 and 4 appear twice on purpose: narrow with the icon, then wider and centred with
    // the code.
    static constexpr StandardColumn common[] = {
        {1, 20, 0, 0, 0},
        {5, 27, 0, kIconShown, 0},
        {4, 23, 0, kIconShown, 0},
        {2, 59, 0, 0, 0},
        {5, 43, kAlignCentre, kCodeShown, 0},
        {4, 53, kAlignCentre, kCodeShown, 0},
    };
    constexpr StandardColumn user {6, 129, 0, 0, 0}, location {7, 70, 0, 0, 0},
        category {9, 167, 0, 0, 0}, assign {3, 67, 0, 0, 0}, dateIn {13, 87, 0, 0, 0},
        dateOut {15, 87, 0, 0, 0}, equipment {32, 87, 0, 0, 0}, review {16, 87, 0, 0, 0},
        elapsed {22, 80, 0, 0, 2};
    std::vector<StandardColumn> columns(std::begin(common), std::end(common));
    switch (number) {
    case 900:
        columns.insert(columns.end(), {user, location, category, assign, dateIn, dateOut});
        break;
    case 901:
        columns.insert(columns.end(), {user, category, equipment, assign, dateIn});
        break;
    case 902:
        columns.insert(columns.end(), {user, review, category, assign, dateIn});
        break;
    case 903:
        columns.insert(columns.end(), {elapsed, user, category, assign, dateIn});
        break;
    default:
        columns.insert(columns.end(), {user, category, assign, dateIn});
        break;
    }
    // The entry -1 ends the list for readers such as CheckColumnWidths. The longest layout, view
    // 900, uses 6 + 6 + 1 = 13 of the view's columns.
    columns.push_back({-1, 0, 0, 0, 0});
    for (size_t i = 0; i < columns.size(); ++i) {
        view->columns[i].nColumn = columns[i].column;
        view->columns[i].nWidth = columns[i].width;
        view->columnOptions[i].cAlign = columns[i].align;
        view->columnOptions[i].cCodeFlags = columns[i].codeFlags;
        view->columnOptions[i].cElapsedStyle = columns[i].elapsedStyle;
    }
    view->bFitColumns = 1;
}

// The height stands for 8 points: at 96 pixels per inch, (768 + 36) / 72 gives 11, stored as -11
// because a negative height means character height on the platform. Slot 0 stays all zero, and the
// text argument is not used.
void CViewDefFile::InitFont(ViewFontBlock* block, const char*, int slot) const
{
    std::memset(block, 0, sizeof *block);
    if (slot == 0)
        return;
    block->lfWeight = 400;
    // The platform's multiply-divide rounds half away from zero.
    block->lfHeight = -((8 * m_nPixelsPerInch + 36) / 72);
    qv::data::CopyField(block->lfFaceName, "Tahoma");
}

void InstallViewFileServices()
{
    // Each call works with a store of its own, so no prefix or header is carried from one call to
    // the next.
    SetViewFileServices({[](const char* fileName, char* name, char* description, int* viewNumber) {
                             return CViewDefFile().ReadViewHeader(fileName, name, description,
                                                                  viewNumber);
                         },
                         [](const char* prefix) {
                             CViewDefFile store;
                             // Must be set before the rebuild, which otherwise falls back to the
                             // current technician's id.
                             qv::data::CopyField(store.m_szTechPrefix, prefix);
                             return store.RebuildStandardViews();
                         }});
}
