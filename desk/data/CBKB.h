// The knowledge base and the solution tree. The tree classifies tickets in four levels
// (category, product, symptom, resolution code) and lives in TREEFILE.KBT, fixed records in
// tree order; the standard texts of its items live in the table CBKB, one record per item that
// has any, matched to the item by its four names. The one item array of the program is
// g_ppTreeItems, loaded on demand and freed by FreeTreeItems.
#pragma once

#include "CCBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kTreeLevels = 4;
inline constexpr size_t kTreeNameSize = 51; // 50 characters and the terminator
inline constexpr size_t kSeeSize = 201;
// The array is null-terminated in 10,000 slots in the stored form, so it holds 9,999 items.
inline constexpr size_t kMaxTreeItems = 9999;

#pragma pack(push, 1)
// One record of TREEFILE.KBT: names NUL-terminated and NUL-padded, an item of level n has its
// own name in slot n and its ancestors' before it.
struct TreeFileRecord
{
    char szNames[kTreeLevels][kTreeNameSize];
    int8_t nLevel; // 0 category, 1 product, 2 symptom, 3 resolution code
    uint16_t nTicketCount; // little-endian
};
#pragma pack(pop)
static_assert(sizeof(TreeFileRecord) == 207);

struct SolutionTreeItem
{
    char szNames[kTreeLevels][kTreeNameSize] = {};
    int8_t nLevel = 0;
    uint16_t nTicketCount = 0; // shown as "Last Ticket Count"
    int hDisplay = 0; // the tree control's handle, set by the tree dialogs
    char szLoadedNames[kTreeLevels][kTreeNameSize] = {}; // as loaded; kept while names are edited
    std::string strProbText;
    uint8_t bProbTextOwned = 0; // a knowledge-base record gave the problem text
    std::string strResText;
    uint8_t bResTextOwned = 0;
    uint8_t bSave = 0; // 1 marks the item for CBKB::SaveTreeFile
    char szSee[3][kSeeSize] = {};

    std::string_view Name(int level) const;
    void SetName(int level, std::string_view name);
};

using TreeItemList = std::vector<std::unique_ptr<SolutionTreeItem>>;

// The loaded tree in tree order (each item followed by the items below it); null while no
// tree is loaded.
extern std::unique_ptr<TreeItemList> g_ppTreeItems;
extern int g_nTreeItemCount;
// The full path of TREEFILE.KBT in the data directory, set at start-up.
extern char g_szTreeFilePath[260];

void FreeTreeItems();

// The record buffer of CBKB. The memo texts are held whole, however long.
struct KBRecord
{
    char szNames[kTreeLevels][kTreeNameSize]; // CATEGORY, PRODUCT, SYMPTOM, RES_CODE
    char szVariant[11];
    std::string strProbText;
    std::string strResText;
    char szSee1[201];
    char szSee2[201];
    char szSee3[201];

    void Clear();
    const char* Name(int level) const { return szNames[level]; }
    void SetNames(const char (&names)[kTreeLevels][kTreeNameSize]);
};

// The four names of an item or a record as one text, for look-ups by all four at once.
std::string TreeItemKey(const SolutionTreeItem& item);
std::string TreeRecordKey(const KBRecord& record);

class CBKB : public CCBase
{
public:
    CBKB();
    ~CBKB() override;

    int Open() { return EnsureOpen(); }
    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    // Appends the buffer: putCB assigns every field, so the new record is not blanked first.
    int AddRec() override { return AppendWithoutBlank(); }
    int Update() override { return RewriteFromBuffer(); }
    using CCBase::DeleteCurrent;
    // Marks every record deleted; 1, or 0 when the table has no record.
    int DeleteAll();
    // Removes every record when no other program holds one, else marks each deleted as
    // DeleteAll does; 1, or 0 when neither could be done.
    int EmptyAll();
    // Mode 1 the first, 2 the last non-deleted record; any other mode the record whose four
    // names equal the buffer's. 0 with the record in the buffer, 1 when none.
    int Find(int mode);

    // Builds a fresh g_ppTreeItems from TREEFILE.KBT; with attach 1 the standard texts of the
    // table are attached to the items. 1, or -1 on failure.
    int LoadTreeFile(int attach);
    // Rewrites the table from the flagged items that carry text, then TREEFILE.KBT from the
    // flagged items. 1, or 0 when either could not be written (the old tree file stays).
    int SaveTreeFile(const TreeItemList& items);
    // The same from items in the order to write, with the knowledge base checked: 1 when both
    // were written; 0 when the tree file could not be written (the old one stays); -1 with a
    // message when the knowledge base could not be rewritten, and then the tree file is not
    // touched.
    int SaveTreeFile(const std::vector<SolutionTreeItem*>& order);
    // Writes TREEFILE.KBT from every item; the table is not touched. 1, or 0 when the file could
    // not be written (the old one stays).
    int WriteTreeFile(const TreeItemList& items);

    KBRecord& Buffer() { return m_Buffer; }

private:
    void AttachTexts();

    KBRecord m_Buffer {};
};

CBKB& g_CBKB();

// Points g_szTreeFilePath at TREEFILE.KBT of the data directory (g_szDataDir).
void SetTreeFilePath();
