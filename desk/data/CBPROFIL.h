// The profile table CBPROFIL: each technician's settings block (record "A") and the view tree
// (its first 100 entries inside the block, the rest in continuation records "B" to "T"). The
// table is created on first use, converting the old per-technician definition files once.
#pragma once

#include "CCBase.h"
#include "TechProfile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBPROFIL : public CCBase
{
public:
    static constexpr int kRecordSlots = 20; // type letters A to T
    static constexpr int kContinuationEntries = 210;

    CBPROFIL();
    ~CBPROFIL() override;

    // 1 when the table is open or opens; a table that is absent is created (and the old
    // definition files converted). A table that exists but does not open is never replaced.
    int OpenOrCreate();
    // OpenOrCreate without the conversion: 1 when the table is open, `createdNow` telling
    // whether this call created it.
    int OpenOrCreateTable(bool& createdNow);
    // Loads the logged-in technician, giving a new one the defaults and a fresh view tree.
    int LoadCurrent();
    int SaveCurrent();
    int Close();

    void IndexRecords(const std::string& techId);
    // 1 when the technician's record A was loaded into g_pTechProfile and g_pViewList.
    int Load(const std::string& techId);
    // Writes g_pTechProfile and g_pViewList as the technician's records; 0 when a write failed.
    int Save(const std::string& techId);
    static void SetDefaults();

    // Replaces g_pViewList with a tree built from the view files of a technician prefix.
    void BuildViewTree(const std::string& techPrefix);
    // Appends an entry for every view file of the prefix, with name and description.
    static void ListPersonalViews(ViewTreeList& list, const std::string& prefix);
    static int FreeViewList(std::unique_ptr<ViewTreeList>& list);
    // Inserts the view files of folder 1, 2 or 3 right after that folder's entry.
    void RefreshFolder(int folderNumber);
    static int ViewNumberFromFileName(std::string_view fileName);

    // Converts every QV<id>.DEF of the data directory; 0 when there is none.
    int MigrateOldProfiles();

    // The key under which a technician's mail password is kept outside the data directory.
    static std::string MailPasswordKey(const std::string& techId, const char* kind);
    // What the profile table holds in place of a password kept outside it.
    static constexpr char kPasswordMarker[] = "\x01(kept on this user's machine)";

private:
    struct RecordSlot
    {
        char cLetter = 0;
        long nRecNo = 0;
    };

    int StoreRecord(int slot, const std::string& techId, const void* bytes, size_t size);
    int AssignAndStore(const std::string& techId, char letter, const void* bytes, size_t size,
                       bool isNew);
    void ReadBlob(long recNo, void* target, size_t size);
    void AppendStoredEntries(const ViewTreeEntry* entries, int count);
    // Puts the passwords kept outside into the block; moves plain ones there.
    void ResolveMailPasswords(const std::string& techId);
    // The block as it is stored: passwords replaced by the marker once kept outside.
    TechProfile StoredImage(const std::string& techId);

    RecordSlot m_index[kRecordSlots];
    std::vector<std::string> m_techIds;
};
