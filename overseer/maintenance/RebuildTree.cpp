#include "RebuildTree.h"

#include "Batch4.h"
#include "CBKB.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "FileIo.h"
#include "FixedText.h"
#include "KeyFind.h"
#include "Paths.h"
#include "SortFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kTicketFields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
// Bytes of the extract held at once while it is written and read.
constexpr size_t kExtractChunk = 1 << 20;

std::string ExtractPath()
{
    std::string name = "catfile.dat";
    PrefixDataFolder(name);
    return qv::os::ResolvePath(name).string();
}

class Rebuild
{
public:
    Rebuild(const RebuildProgress& progress, size_t sortBuffer)
        : m_progress(progress), m_nSortBuffer(sortBuffer)
    { }

    RebuildTreeResult Run();

private:
    void Show(int control, const std::string& text) const
    {
        if (m_progress)
            m_progress(control, text);
    }
    void ShowNames(const char (&names)[kTreeLevels][kTreeNameSize]) const;
    bool CreateExtract();
    bool LoadKBFromExtract();
    void BuildListFromKB();

    const RebuildProgress& m_progress;
    size_t m_nSortBuffer;
    std::string m_strExtract = ExtractPath();
};

void Rebuild::ShowNames(const char (&names)[kTreeLevels][kTreeNameSize]) const
{
    Show(kRebuildNameBox,
         std::string(names[0]) + "\n" + names[1] + "\n" + names[2] + "\n" + names[3]);
}

bool Rebuild::CreateExtract()
{
    CBTick& tickets = g_CBTick();
    if (!tickets.EnsureOpen() || !tickets.SelectTag(nullptr))
        return false;
    DATA4* d4 = tickets.Table();
    d4refresh(d4);
    // The fields are looked up by name once, not for every ticket.
    FIELD4* names[kTreeLevels];
    for (int level = 0; level < kTreeLevels; ++level)
        names[level] = d4field(d4, kTicketFields[level]);
    FIELD4* number = d4field(d4, "TICKETNR");
    qv::data::FileDescriptor out(
        ::open(m_strExtract.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return false;
    // The extract goes out in large writes, whatever the number of tickets.
    std::string bytes;
    bytes.reserve(kExtractChunk + sizeof(CatFileRecord));
    bool written = true;
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        CatFileRecord record {};
        for (int level = 0; level < kTreeLevels; ++level)
            qv::data::CopyField(record.szNames[level], qv::data::FieldView(names[level]));
        qv::data::CopyField(record.szTicketNr, qv::data::FieldView(number));
        if (m_progress)
            Show(kRebuildNameBox, record.szTicketNr);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
        if (bytes.size() >= kExtractChunk) {
            written = written && qv::data::WriteAll(out.get(), bytes);
            bytes.clear();
        }
    }
    Show(kRebuildNameBox, "");
    tickets.CloseTable();
    written = written && qv::data::WriteAll(out.get(), bytes);
    // The last extract is written over and cut to length: emptying it first would make the
    // file system push the new one to the disk at once.
    const off_t end = ::lseek(out.get(), 0, SEEK_CUR);
    return written && end >= 0 && ::ftruncate(out.get(), end) == 0 && out.Close();
}

bool Rebuild::LoadKBFromExtract()
{
    qv::data::FileDescriptor in(::open(m_strExtract.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    CBKB& kb = g_CBKB();
    // Once the knowledge base holds no live record, what a look-up can find there is what this
    // load added: the names are looked up in memory, and the records go in as one batch.
    const bool emptied = kb.Find(1) != 0;
    dbase::AppendBatch batch(kb.Table());
    if (emptied && kb.IsOpen() && batch.Begin() == 0)
        kb.SetAppendBatch(&batch);
    struct BatchEnd
    {
        CBKB& kb;
        ~BatchEnd() { kb.SetAppendBatch(nullptr); }
    } batchEnd {kb};
    std::unordered_set<std::string> added;
    CatFileRecord previous {};
    // The names last found in or added to the knowledge base: the sorted extract brings each
    // classification's tickets one after another, and their names need no second look-up.
    char known[kTreeLevels][kTreeNameSize] = {};
    bool anyKnown = false;
    int count = 0;
    // The extract is read a part at a time.
    std::vector<char> bytes(kExtractChunk / sizeof(CatFileRecord) * sizeof(CatFileRecord));
    size_t held = 0;
    for (size_t at = 0;; at += sizeof(CatFileRecord), ++count) {
        if (at + sizeof(CatFileRecord) > held) {
            const long got = qv::data::ReadAll(in.get(), bytes.data(), bytes.size());
            if (got < 0)
                return false;
            held = static_cast<size_t>(got);
            at = 0;
            if (held < sizeof(CatFileRecord))
                break;
        }
        CatFileRecord record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        if (m_progress) {
            Show(kRebuildCounter, std::to_string(count));
            ShowNames(record.szNames);
        }
        if (std::memcmp(&record, &previous, sizeof record) == 0)
            continue;
        previous = record;
        static_assert(sizeof known == sizeof record.szNames);
        if (anyKnown && std::memcmp(known, record.szNames, sizeof known) == 0)
            continue;
        if (emptied) {
            kb.Buffer().Clear();
            kb.Buffer().SetNames(record.szNames);
            std::string names(&kb.Buffer().szNames[0][0], sizeof kb.Buffer().szNames);
            if (added.count(names) == 0 && kb.AddRec() == 0)
                added.insert(std::move(names));
            else if (added.count(names) == 0)
                continue; // not added: the next ticket of these names tries again
            std::memcpy(known, record.szNames, sizeof known);
            anyKnown = true;
            continue;
        }
        kb.Buffer().Clear();
        kb.Buffer().SetNames(record.szNames);
        if (kb.Find(0) != 0) {
            kb.Buffer().Clear();
            kb.Buffer().SetNames(record.szNames);
            if (kb.AddRec() != 0)
                continue;
        }
        std::memcpy(known, record.szNames, sizeof known);
        anyKnown = true;
    }
    Show(kRebuildCounter, "");
    Show(kRebuildNameBox, "");
    return batch.End() == 0;
}

void Rebuild::BuildListFromKB()
{
    FreeTreeItems();
    g_ppTreeItems = std::make_unique<TreeItemList>();
    TreeItemList& items = *g_ppTreeItems;
    CBKB& kb = g_CBKB();
    std::string last[kTreeLevels];
    kb.SelectTag("KBCAT");
    for (int rc = kb.ReadNext(0); rc == 0; rc = kb.ReadNext(1)) {
        const KBRecord& record = kb.Buffer();
        ShowNames(record.szNames);
        Show(kRebuildCounter, std::to_string(items.size()));
        // A changed name at one level starts a new item there and forgets the names below.
        for (int level = 0; level < kTreeLevels; ++level) {
            if (last[level] == record.Name(level))
                continue;
            if (items.size() >= kMaxTreeItems) {
                DataMessageBox("Too Many Items", qv::data::kBoxError);
                Show(kRebuildCounter, "");
                Show(kRebuildNameBox, "");
                return;
            }
            auto item = std::make_unique<SolutionTreeItem>();
            for (int k = 0; k <= level; ++k)
                item->SetName(k, record.Name(k));
            item->nLevel = static_cast<int8_t>(level);
            items.push_back(std::move(item));
            last[level] = record.Name(level);
            for (int below = level + 1; below < kTreeLevels; ++below)
                last[below].clear();
        }
    }
    g_nTreeItemCount = static_cast<int>(items.size());
    Show(kRebuildCounter, "");
    Show(kRebuildNameBox, "");
}

RebuildTreeResult Rebuild::Run()
{
    const auto failed = [](const char* step) { return RebuildTreeResult {0, step}; };
    // The extract and its sort come first, so a failure there leaves the knowledge base and
    // the tree as they were.
    Show(kRebuildStatusLine, "Create Extract List");
    if (!CreateExtract())
        return failed("Create Extract List");
    Show(kRebuildStatusLine, "Sort Extract File");
    const SortSpec spec {211, {{1, 51, 'a'}, {52, 51, 'a'}, {103, 51, 'a'}, {154, 51, 'a'}, {}}};
    if (SortFile(m_strExtract, m_strExtract, spec, m_nSortBuffer) != 0)
        return failed("Sort Extract File");
    Show(kRebuildStatusLine, "Clear KB database");
    // Emptied in one job, so that no deleted records are left for the additions, the walks and
    // the next rebuild to step over.
    g_CBKB().EmptyAll();
    Show(kRebuildStatusLine, "Load KB From Extract File");
    if (!LoadKBFromExtract())
        return failed("Load KB From Extract File");
    Show(kRebuildStatusLine, "Build List From KB");
    BuildListFromKB();
    Show(kRebuildStatusLine, "Save List");
    const bool saved = g_CBKB().WriteTreeFile(*g_ppTreeItems) == 1;
    Show(kRebuildStatusLine, "Free Memory");
    FreeTreeItems();
    g_CBKB().CloseTable();
    if (!saved)
        return failed("Save List");
    Show(kRebuildStatusLine, "Success");
    return {1, {}};
}

} // namespace

RebuildTreeResult RebuildTree(const RebuildProgress& progress, size_t sortBuffer)
{
    return Rebuild(progress, sortBuffer).Run();
}
