/*
 * Stores each technician's profile and view tree as a chain of records in the CBPROFIL table, told
 * apart by a letter: A holds the TechProfile block with the first tree entries, B and later
 * letters the rest. Load and Save work on the shared g_pTechProfile and g_pViewList and first call
 * IndexRecords, whose index tells which records exist and whether StoreRecord rewrites or appends.
 * Mail passwords are swapped for a marker by StoredImage before a profile is written and put back
 * by ResolveMailPasswords after it is read. A newly created table is filled from the old
 * definition files.
 */
#include "CBPROFIL.h"

#include "CTechDefFile.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "FixedText.h"
#include "MailPasswordStore.h"
#include "Paths.h"
#include "SystemSettings.h"
#include "TableDefs.h"
#include "TicketList.h"
#include "ViewFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int kTechField = 1, kTypeField = 2, kBlobField = 3;
constexpr size_t kTechWidth = 20;
constexpr char kGlobalPrefix[] = "~~~";
constexpr int kFolderStandard = 1, kFolderPersonal = 2, kFolderGlobal = 3;

char SlotLetter(int slot)
{
    return static_cast<char>('A' + slot);
}

bool IsStandardNumber(int number)
{
    return number >= 900 && number <= 999;
}

std::unique_ptr<ViewTreeEntry> FolderEntry(const char* name, int number, bool expanded)
{
    auto entry = std::make_unique<ViewTreeEntry>();
    entry->cKind = 'F';
    entry->nLevel = 1;
    entry->bCollapsed = expanded ? 0 : 1;
    entry->nNumber = number;
    qv::data::CopyField(entry->szName, name);
    return entry;
}

std::unique_ptr<ViewTreeEntry> ViewEntry(char scope, const std::string& fileName)
{
    auto entry = std::make_unique<ViewTreeEntry>();
    entry->cKind = 'V';
    entry->cScope = scope;
    entry->nLevel = 2;
    entry->nNumber = CBPROFIL::ViewNumberFromFileName(fileName);
    qv::data::CopyField(entry->szFileName, fileName);
    return entry;
}

void ReadHeader(ViewTreeEntry& entry)
{
    // A stored name may fill its array without a closing NUL.
    ReadViewHeader(std::string(FixedText(entry.szFileName)), entry.szName, entry.szDescription,
                   entry.nNumber);
}

void ReadHeaders(ViewTreeList& list)
{
    for (auto& entry : list)
        if (entry && entry->cKind == 'V')
            ReadHeader(*entry);
}

// The view entries of one folder, in the order their files are found.
std::vector<std::unique_ptr<ViewTreeEntry>> FolderViews(int folderNumber, const std::string& prefix)
{
    std::vector<std::unique_ptr<ViewTreeEntry>> views;
    const bool global = folderNumber == kFolderGlobal;
    for (const std::string& name : FindViewFiles(global ? kGlobalPrefix : prefix)) {
        // Standard and personal views share the technician's prefix and are told apart by number
        // alone: 905 belongs to the standard folder, 12 to the personal one. The global folder
        // takes whatever has its own prefix.
        const bool standard = IsStandardNumber(CBPROFIL::ViewNumberFromFileName(name));
        if (global || standard == (folderNumber == kFolderStandard))
            views.push_back(ViewEntry(global ? 'G' : 'P', name));
    }
    return views;
}

// The kind is part of the key under which the password is kept, so changing it would make
// passwords already kept unfindable.
struct MailPassword
{
    const char* kind;
    char (TechProfile::*field)[kMailPasswordSize];
};
constexpr MailPassword kMailPasswords[]
    = {{"smtp", &TechProfile::szSmtpPassword}, {"pop3", &TechProfile::szPop3Password}};

} // namespace

CBPROFIL::CBPROFIL()
{
    m_strAlias = "CBPROFIL";
    m_strDefaultTag = "TECH";
    BuildPaths();
    EnsureTechProfile();
}

CBPROFIL::~CBPROFIL()
{
    Close();
}

int CBPROFIL::OpenOrCreate()
{
    bool created = false;
    if (!OpenOrCreateTable(created))
        return 0;
    // Migration runs only for a table created by this very call, so later openings do not
    // overwrite saved profiles from the old files.
    if (created)
        MigrateOldProfiles();
    return 1;
}

int CBPROFIL::OpenOrCreateTable(bool& createdNow)
{
    createdNow = false;
    if (EnsureOpen())
        return 1;
    // Only a table that is not there is created: one that exists but does not open (locked,
    // damaged, unreadable) would otherwise be replaced by an empty one.
    if (qv::os::FindExisting(qv::os::HostPath(m_strFilePath)))
        return 0;
    CODE4& c4 = g_Code4();
    // The memo block size is a setting of the shared CODE4, so it is put back right after Create,
    // whether or not that succeeded; otherwise tables created later would get it too.
    const int memoSize = c4.memSizeMemo;
    c4.memSizeMemo = kCBProfilMemoBlockSize;
    const int created = Create(m_strAlias.c_str(), kCBProfilFields, kCBProfilTags);
    c4.memSizeMemo = memoSize;
    if (!created || !EnsureOpen()) {
        DataMessageBox("Unable to create Profile Database", qv::data::kBoxError);
        return 0;
    }
    createdNow = true;
    return 1;
}

int CBPROFIL::Close()
{
    if (IsOpen())
        d4flush(m_pTable);
    return CCBase::Close();
}

void CBPROFIL::IndexRecords(const std::string& techId)
{
    std::fill(std::begin(m_index), std::end(m_index), RecordSlot());
    if (!EnsureOpen())
        return;
    d4refresh(m_pTable);
    // The key is filled with blanks to the full 20 characters, because a shorter key would match
    // by its beginning: "JS" must not find the records of "JSMITH".
    std::string key = techId.substr(0, kTechWidth);
    key.resize(kTechWidth, ' ');
    for (int rc = d4seekN(m_pTable, key.data(), static_cast<int>(key.size())); rc == r4success;
         rc = d4skip(m_pTable, 1)) {
        if (d4eof(m_pTable) || FieldView(m_pTable, kTechField) != techId)
            break;
        // Save deletes continuation records it no longer needs, and these stay in the table,
        // marked, until it is packed.
        if (d4deleted(m_pTable))
            continue;
        const std::string_view type = FieldView(m_pTable, kTypeField);
        if (type.empty() || type[0] < 'A' || type[0] >= SlotLetter(kRecordSlots))
            continue;
        RecordSlot& slot = m_index[type[0] - 'A'];
        if (slot.cLetter)
            DataMessageBox("Duplicate record type", qv::data::kBoxError);
        slot = {type[0], d4recNoLow(m_pTable)};
    }
}

void CBPROFIL::ReadBlob(long recNo, void* target, size_t size)
{
    if (d4goLow(m_pTable, recNo, 0) != 0)
        return;
    const std::string_view blob = f4memoView(d4fieldJ(m_pTable, kBlobField));
    // The smaller size wins: a short block leaves the rest of the target as it was, which is why
    // the target is cleared beforehand, and a longer one is cut off.
    std::memcpy(target, blob.data(), std::min(blob.size(), size));
}

void CBPROFIL::AppendStoredEntries(const ViewTreeEntry* entries, int count)
{
    for (int i = 0; i < count && entries[i].cKind; ++i)
        g_pViewList->push_back(std::make_unique<ViewTreeEntry>(entries[i]));
}

int CBPROFIL::Load(const std::string& techId)
{
    if (!EnsureOpen()) {
        DataMessageBox("Unable to open profile database - 2.", qv::data::kBoxError);
        return 0;
    }
    IndexRecords(techId);
    // Without an A record the technician has no profile yet; the globals are left as they are and
    // LoadCurrent then builds one.
    if (!m_index[0].cLetter)
        return 0;
    ReadBlob(m_index[0].nRecNo, g_pTechProfile, sizeof(TechProfile));
    FreeViewTreeEntries();
    g_pViewList = std::make_unique<ViewTreeList>();
    AppendStoredEntries(g_pTechProfile->aViewTree, kProfileViewEntries);
    std::vector<ViewTreeEntry> area(kContinuationEntries);
    // Reading stops at the first missing letter, so B and D without C would give only B; Save
    // therefore writes the letters without gaps.
    for (int slot = 1; slot < kRecordSlots && m_index[slot].cLetter; ++slot) {
        std::fill(area.begin(), area.end(), ViewTreeEntry());
        ReadBlob(m_index[slot].nRecNo, area.data(), area.size() * sizeof(ViewTreeEntry));
        AppendStoredEntries(area.data(), kContinuationEntries);
    }
    ResolveMailPasswords(techId);
    return 1;
}

std::string CBPROFIL::MailPasswordKey(const std::string& techId, const char* kind)
{
    // With the data directory in the key, the same technician id in two databases on one machine
    // has separate passwords, as in "smtp|JS|" followed by the directory.
    return std::string(kind) + '|' + techId + '|' + g_szDataDir;
}

void CBPROFIL::ResolveMailPasswords(const std::string& techId)
{
    CMailPasswordStore* store = GetMailPasswordStore();
    bool moved = false;
    for (const MailPassword& password : kMailPasswords) {
        char(&field)[kMailPasswordSize] = g_pTechProfile->*password.field;
        const std::string text(field, strnlen(field, sizeof field));
        if (text.empty() || text == kPasswordMarker) {
            // Kept on this machine, or never entered here: the technician enters it once.
            const auto kept
                = store ? store->Read(MailPasswordKey(techId, password.kind)) : std::nullopt;
            std::memset(field, 0, sizeof field);
            qv::data::CopyField(field, kept.value_or(std::string()));
        } else if (store) {
            // A block from before the passwords left the table: move it out now, but only
            // once it is safely kept.
            if (!store->Write(MailPasswordKey(techId, password.kind), text))
                return;
            moved = true;
        }
    }
    if (moved) {
        const TechProfile image = StoredImage(techId);
        if (d4goLow(m_pTable, m_index[0].nRecNo, 0) == 0) {
            f4memoAssignN(d4fieldJ(m_pTable, kBlobField), reinterpret_cast<const char*>(&image),
                          sizeof image);
            d4flush(m_pTable);
            d4unlock(m_pTable);
            error4exitTest(&g_Code4());
        }
    }
}

TechProfile CBPROFIL::StoredImage(const std::string& techId)
{
    // The work is done on a copy, so the passwords in memory stay usable. The call is more than a
    // conversion: it also hands the current passwords to the store, an empty one included, which
    // then gets no marker.
    TechProfile image = *g_pTechProfile;
    CMailPasswordStore* store = GetMailPasswordStore();
    for (const MailPassword& password : kMailPasswords) {
        char(&field)[kMailPasswordSize] = image.*password.field;
        const std::string text(field, strnlen(field, sizeof field));
        const bool kept = store && store->Write(MailPasswordKey(techId, password.kind), text);
        // Never in the clear in the shared table: a password that could not be kept outside
        // is not stored at all.
        std::memset(field, 0, sizeof field);
        if (kept && !text.empty())
            qv::data::CopyField(field, kPasswordMarker);
    }
    return image;
}

int CBPROFIL::AssignAndStore(const std::string& techId, char letter, const void* bytes, size_t size,
                             bool isNew)
{
    // For an existing record the table must already stand on it, as StoreRecord arranges; a new
    // one is started here, filled, and then appended.
    if (isNew) {
        d4appendStart(m_pTable, 0);
        d4blank(m_pTable);
    }
    const char type[2] = {letter, '\0'};
    SetFieldCString(m_pTable, kTechField, techId.substr(0, kTechWidth));
    SetFieldText(m_pTable, kTypeField, type);
    f4memoAssignN(d4fieldJ(m_pTable, kBlobField), static_cast<const char*>(bytes),
                  static_cast<unsigned>(size));
    const int rc = isNew ? d4append(m_pTable) : d4flush(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc == 0 ? 1 : 0;
}

int CBPROFIL::StoreRecord(int slot, const std::string& techId, const void* bytes, size_t size)
{
    // The index must be fresh and for the same technician, or another's record would be
    // overwritten. An append does not enter it, so storing a new slot twice without IndexRecords
    // in between would add a second record.
    const bool isNew = !m_index[slot].cLetter;
    if (!isNew && d4goLow(m_pTable, m_index[slot].nRecNo, 0) != 0)
        return 0;
    return AssignAndStore(techId, SlotLetter(slot), bytes, size, isNew);
}

int CBPROFIL::Save(const std::string& techId)
{
    if (!EnsureOpen())
        return 0;
    IndexRecords(techId);
    if (!g_pViewList) {
        const TechProfile image = StoredImage(techId);
        const int stored = StoreRecord(0, techId, &image, sizeof image);
        DataMessageBox("Empty view list", qv::data::kBoxError);
        return stored;
    }

    std::vector<const ViewTreeEntry*> entries;
    // Empty entries are left out because a zero kind would end the reading in AppendStoredEntries
    // and hide all that follow.
    for (const auto& entry : *g_pViewList)
        if (entry && entry->cKind)
            entries.push_back(entry.get());
    const size_t inBlock = std::min(entries.size(), static_cast<size_t>(kProfileViewEntries));
    std::memset(g_pTechProfile->aViewTree, 0, sizeof g_pTechProfile->aViewTree);
    for (size_t i = 0; i < inBlock; ++i)
        g_pTechProfile->aViewTree[i] = *entries[i];
    const TechProfile image = StoredImage(techId);
    int ok = StoreRecord(0, techId, &image, sizeof image);

    int lastSlot = 0;
    std::vector<ViewTreeEntry> area(kContinuationEntries);
    for (size_t next = inBlock; next < entries.size() && lastSlot + 1 < kRecordSlots;) {
        ++lastSlot;
        std::fill(area.begin(), area.end(), ViewTreeEntry());
        for (size_t i = 0; i < area.size() && next < entries.size(); ++i)
            area[i] = *entries[next++];
        ok &= StoreRecord(lastSlot, techId, area.data(), area.size() * sizeof(ViewTreeEntry));
    }
    // Continuation records the shorter tree no longer needs.
    for (int slot = lastSlot + 1; slot < kRecordSlots; ++slot) {
        // If the tree needed B and C before and now needs only B, C is deleted here; left in
        // place, Load would follow it and bring back old entries.
        if (!m_index[slot].cLetter || d4goLow(m_pTable, m_index[slot].nRecNo, 0) != 0)
            continue;
        d4delete(m_pTable);
        if (d4flush(m_pTable) != 0)
            ok = 0;
    }
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return ok;
}

void CBPROFIL::SetDefaults()
{
    EnsureTechProfile();
    SetTechProfileDefaults(*g_pTechProfile);
}

int CBPROFIL::LoadCurrent()
{
    if (!OpenOrCreate()) {
        DataMessageBox("Unable to open profile database - 1.", qv::data::kBoxError);
        return 0;
    }
    const std::string techId = g_szCurTechID;
    // Opening a new table may have left another technician's migrated data here, and ReadBlob
    // overwrites only as many bytes as are stored.
    std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    // For a technician without a profile the defaults come before BuildViewTree, which puts views
    // into the same profile; the result is saved and read back so that memory matches the table.
    if (!Load(techId)) {
        SetDefaults();
        BuildViewTree(techId);
        Save(techId);
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        Load(techId);
    }
    Close();
    return 1;
}

int CBPROFIL::SaveCurrent()
{
    if (!OpenOrCreate())
        return 0;
    const int saved = Save(g_szCurTechID);
    // Close stands first so that it runs even when the save failed.
    return Close() && saved ? 1 : 0;
}

void CBPROFIL::BuildViewTree(const std::string& techPrefix)
{
    FreeViewTreeEntries();
    g_pViewList = std::make_unique<ViewTreeList>();
    ViewTreeList& list = *g_pViewList;

    list.push_back(FolderEntry("Standard Views", kFolderStandard, true));
    if (FindViewFiles(techPrefix).empty())
        RebuildStandardViews(techPrefix);
    for (auto& entry : FolderViews(kFolderStandard, techPrefix)) {
        // 904 to 906 become 0 to 2 and go into the profile's fixed slots; 903 gives -1 and 907
        // gives 3, and both stay in the tree.
        const int fixed = entry->nNumber - 904;
        if (fixed >= 0 && fixed < 3)
            g_pTechProfile->aStandardViews[fixed] = *entry;
        else
            list.push_back(std::move(entry));
    }
    list.push_back(FolderEntry("Personal Views", kFolderPersonal, true));
    for (auto& entry : FolderViews(kFolderPersonal, techPrefix))
        list.push_back(std::move(entry));
    list.push_back(FolderEntry("Global Views", kFolderGlobal, false));
    for (auto& entry : FolderViews(kFolderGlobal, techPrefix))
        list.push_back(std::move(entry));
    ReadHeaders(list);
}

void CBPROFIL::ListPersonalViews(ViewTreeList& list, const std::string& prefix)
{
    for (const std::string& name : FindViewFiles(prefix)) {
        auto entry = ViewEntry('P', name);
        ReadHeader(*entry);
        list.push_back(std::move(entry));
    }
}

int CBPROFIL::FreeViewList(std::unique_ptr<ViewTreeList>& list)
{
    if (!list)
        return 0;
    list.reset();
    return 1;
}

void CBPROFIL::RefreshFolder(int folderNumber)
{
    if (!g_pViewList)
        return;
    ViewTreeList& list = *g_pViewList;
    const auto folder = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return entry && entry->cKind == 'F' && entry->nNumber == folderNumber;
    });
    if (folder == list.end())
        return;
    // An index is kept instead of the iterator, since each insertion may invalidate iterators.
    // Every view goes in directly below the folder, so files found as 1, 2, 3 stand as 3, 2, 1.
    // Views already there are not removed.
    const auto at = folder - list.begin() + 1;
    for (auto& entry : FolderViews(folderNumber, g_szCurTechID)) {
        // Views 904 to 906 live in the profile's fixed slots, never in the tree.
        const int fixed = entry->nNumber - 904;
        if (folderNumber == kFolderStandard && fixed >= 0 && fixed < 3) {
            g_pTechProfile->aStandardViews[fixed] = *entry;
            continue;
        }
        list.insert(list.begin() + at, std::move(entry));
    }
    ReadHeaders(list);
}

int CBPROFIL::ViewNumberFromFileName(std::string_view fileName)
{
    if (fileName.size() < 4)
        return -1;
    // The last four characters are taken as the extension. "JS905.ext" leaves "JS905", whose last
    // three characters give 905; "905.ext" leaves only three characters, too few to include a
    // prefix, and gives -1.
    std::string_view stem = fileName.substr(0, fileName.size() - 4);
    if (stem.size() < 4 || stem.size() > 7)
        return -1;
    stem.remove_prefix(stem.size() - 3);
    return std::atoi(std::string(stem).c_str());
}

// Converts one technician after another through the shared globals, so the last one's profile and
// tree remain in them afterwards.
int CBPROFIL::MigrateOldProfiles()
{
    const auto files = qv::os::ListMatching(FolderWithSeparator(m_strTableDir.c_str()) + "*.def");
    if (files.empty())
        return 0;
    m_techIds.clear();
    for (const auto& path : files) {
        std::string techId;
        if (TechIdFromDefFileName(path.filename().string(), techId))
            m_techIds.push_back(techId);
    }
    CTechDefFile definition;
    for (const std::string& techId : m_techIds) {
        FreeViewTreeEntries();
        definition.Read(techId);
        definition.ConvertToProfile(*g_pTechProfile);
        BuildViewTree(techId);
        Save(techId);
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        Load(techId);
    }
    m_techIds.clear();
    return 1;
}
