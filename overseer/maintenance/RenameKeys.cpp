/*
 * Renames a key value in its own table and in the tables that refer to it, driven by a static list
 * of key kinds. A caller can list the keys with their record numbers, test a new key, then rename
 * by record number; the rename does not repeat the test. It moves the memo file first, then writes
 * the key, then rewrites the references table by table. Each operation opens its tables on an
 * engine context of its own.
 */
#include "RenameKeys.h"

#include "DeskPaths.h"
#include "MemoFiles.h"
#include "d4all.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One table whose fields may hold the key, with the status text shown while it is scanned.
struct Reference
{
    const char* table;
    std::vector<const char*> fields;
    const char* status;
    bool atSign = false; // equipment names a location as "@" and its id
};

// Describes one kind of key: its home table and field, the message for a name already taken, and
// the references to rewrite. A new kind of key is added as an entry in the list below.
struct KindInfo
{
    int kind;
    const char* table;
    const char* field;
    const char* exists;
    std::vector<Reference> references;
};

const std::vector<KindInfo>& Kinds()
{
    static const std::vector<KindInfo> kinds {
        {kRenameUser,
         "CBUSER",
         "NAME",
         "User name already exist, please enter different one.",
         {{"CBTICK", {"USER_NAME"}, "Scanning Tickets..."},
          {"CBEQUP", {"USER"}, "Scanning Equipment..."}}},
        {kRenameLocation,
         "CBLOC",
         "LOCATIONID",
         "Location name already exist, please enter different one.",
         {{"CBTICK", {"LOCATION"}, "Scanning Tickets..."},
          {"CBUSER", {"LOCATION"}, "Scanning Users..."},
          {"CBTECH", {"LOCATION"}, "Scanning Technicians..."},
          {"CBEQUP", {"USER"}, "Scanning Equipment...", true},
          // Billing transactions name their location too; left out they would lose it.
          {"CBTRANS", {"LOC_ID"}, "Scanning Transactions..."}}},
        {kRenameEquipment,
         "CBEQUP",
         "EQUIPID",
         "Equipment ID already exist, please enter different one.",
         {{"CBTICK", {"EQUIPNR"}, "Scanning Tickets..."},
          {"CBCMPNT", {"EQUIPID"}, "Scanning Components..."},
          {"CBEQHIST", {"EQUIPID"}, "Scanning Equipment History..."}}},
        {kRenameVendor,
         "CBVEND",
         "NAME",
         "Vendor name already exist, please enter different one.",
         {{"CBEQUP",
           {"MAKER", "LASTSHOP", "LESSOR", "MAINTVENDR", "SALESVENDR"},
           "Scanning Equipment..."},
          {"CBEQHIST", {"VENDOR"}, "Scanning Equipment History..."}}},
    };
    return kinds;
}

// The pointer stays valid because the list is static and not changed after it is built. An unknown
// kind gives null, which the callers test.
const KindInfo* Find(int kind)
{
    for (const KindInfo& info : Kinds())
        if (info.kind == kind)
            return &info;
    return nullptr;
}

// Removes the blanks that pad a fixed-width field, so keys compare by content; leading blanks stay
// significant.
std::string Trimmed(FIELD4* field)
{
    std::string text = f4str(field);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// One table opened on the rename's own context; null when the table does not exist.
DATA4* Open(CODE4& c4, const char* table)
{
    std::string path = std::string(table) + ".DBF";
    PrefixTableFolder(path);
    // With errOpen at 0 a table that cannot be opened gives null without raising an error.
    // Resetting the code afterwards lets the same context go on to the next table.
    c4.errOpen = 0;
    DATA4* data = d4open(&c4, path.c_str());
    if (!data)
        error4set(&c4, 0);
    else
        d4tagSelect(data, nullptr);
    return data;
}

// True when a record that is not deleted holds exactly `key`.
bool KeyTaken(CODE4& c4, const KindInfo& info, const std::string& key)
{
    DATA4* data = Open(c4, info.table);
    if (!data)
        return false;
    FIELD4* field = d4field(data, info.field);
    bool taken = false;
    // The comparison is exact, including case. The record being renamed is not exempt, so its
    // unchanged key counts as taken.
    for (int rc = d4top(data); field && rc == r4success && !taken; rc = d4skip(data, 1))
        taken = !d4deleted(data) && Trimmed(field) == key;
    d4close(data);
    return taken;
}

// Moves a memo file to the new key's name: true when there is none or it moved.
bool MoveMemoFile(int memoKind, const std::string& oldKey, const std::string& newKey)
{
    const std::string from = MemoFilePath(memoKind, oldKey);
    if (from.empty() || !fs::exists(from))
        return true;
    const std::string to = MemoFilePath(memoKind, newKey);
    // An existing file under the new name is not overwritten; it makes the move fail.
    if (to.empty() || fs::exists(to))
        return false;
    std::error_code error;
    fs::copy_file(from, to, error);
    if (error)
        return false;
    // The text is already under the new name here, so the result of the removal does not affect
    // the answer.
    fs::remove(from, error);
    return true;
}

} // namespace

bool RenameKeyTable(int kind, std::string& table, std::string& field)
{
    const KindInfo* info = Find(kind);
    if (!info)
        return false;
    table = info->table;
    field = info->field;
    return true;
}

// Pairs each non-blank key with its record number, the number RenameKey expects, in physical
// order.
std::vector<std::pair<std::string, long>> RenameKeyList(int kind)
{
    std::vector<std::pair<std::string, long>> keys;
    const KindInfo* info = Find(kind);
    if (!info)
        return keys;
    CODE4 c4;
    DATA4* data = Open(c4, info->table);
    if (!data)
        return keys;
    FIELD4* field = d4field(data, info->field);
    const long count = d4recCountDo2(data);
    for (long rec = 1; field && rec <= count; ++rec) {
        d4go(data, rec);
        if (std::string key = Trimmed(field); !key.empty())
            keys.emplace_back(std::move(key), rec);
    }
    d4close(data);
    return keys;
}

// An empty result means no objection was found; an unknown kind gives the same.
std::string CheckNewKey(int kind, const std::string& oldKey, const std::string& newKey)
{
    const KindInfo* info = Find(kind);
    if (!info)
        return {};
    CODE4 c4;
    if (KeyTaken(c4, *info, newKey))
        return info->exists;
    if (kind != kRenameLocation)
        return {};
    // Equipment names its location as "@" and the id, in a field that may not hold the new one.
    DATA4* data = Open(c4, "CBEQUP");
    if (!data)
        return {};
    FIELD4* user = d4field(data, "USER");
    bool tooLong = false;
    // The "@" takes one character: if USER were 10 wide, a 10-character id would need 11. That
    // matters just when some equipment refers to the old id, so the table is scanned only then.
    if (user && static_cast<int>(newKey.size()) + 1 > f4len(user)) {
        const std::string reference = "@" + oldKey;
        for (int rc = d4top(data); rc == r4success && !tooLong; rc = d4skip(data, 1))
            tooLong = Trimmed(user) == reference;
    }
    d4close(data);
    if (tooLong)
        return "The new Location ID is too long for the equipment assigned to this location; "
               "please enter a shorter one.";
    return {};
}

// Result 0 with an empty text means that the record was not reached or that the memo file stayed
// behind and the caller did not agree to go on.
RenameResult RenameKey(int kind, long recNo, const std::string& newKey,
                       const RenameCallbacks& callbacks)
{
    const KindInfo* info = Find(kind);
    if (!info)
        return {0, "Unknown kind of key"};
    CODE4 c4;
    DATA4* keyTable = Open(c4, info->table);
    if (!keyTable)
        return {0, std::string("Unable to open ") + info->table};
    FIELD4* keyField = d4field(keyTable, info->field);
    if (!keyField || d4go(keyTable, recNo) != r4success) {
        d4close(keyTable);
        return {0, {}};
    }
    // Must be read before the field is assigned, since the reference scan and the memo file name
    // both depend on the old value.
    const std::string oldKey = Trimmed(keyField);
    if (callbacks.status)
        callbacks.status("Updating Profile");

    // Equipment and vendors get 0, which skips the memo step.
    const int memoKind = kind == kRenameLocation ? kMemoLocation
        : kind == kRenameUser                    ? kMemoUser
                                                 : 0;
    // Done before any table is written, so stopping here leaves the key and its references as they
    // were. Without a continueWithoutMemo callback a failed move ends the rename.
    if (memoKind && !MoveMemoFile(memoKind, oldKey, newKey)
        && !(callbacks.continueWithoutMemo && callbacks.continueWithoutMemo())) {
        d4close(keyTable);
        return {0, {}};
    }
    f4assign(keyField, newKey.c_str());
    d4flush(keyTable);
    d4close(keyTable);

    std::vector<DATA4*> tables;
    // Starts at 1, so the range is never zero: tables of 120 and 30 records give 151, against 150
    // steps.
    long range = 1;
    for (const Reference& reference : info->references) {
        // A table that did not open is kept as null, so that index t still matches the reference
        // at the same place.
        tables.push_back(Open(c4, reference.table));
        if (tables.back())
            range += d4recCountDo2(tables.back());
    }
    if (callbacks.range)
        callbacks.range(range);
    const std::string oldRef = "@" + oldKey;
    const std::string newRef = "@" + newKey;
    for (size_t t = 0; t < tables.size(); ++t) {
        DATA4* data = tables[t];
        const Reference& reference = info->references[t];
        if (!data)
            continue;
        if (callbacks.status)
            callbacks.status(reference.status);
        std::vector<FIELD4*> fields;
        for (const char* name : reference.fields)
            if (FIELD4* field = d4field(data, name))
                fields.push_back(field);
        // Equipment's USER field holds user names as well as locations. Renaming location MAIN to
        // HQ turns "@MAIN" into "@HQ" and leaves a user called MAIN alone.
        const std::string& from = reference.atSign ? oldRef : oldKey;
        const std::string& to = reference.atSign ? newRef : newKey;
        const long count = d4recCountDo2(data);
        // Goes by record number without testing for deletion, so records marked deleted get the
        // new key too.
        for (long rec = 1; rec <= count; ++rec) {
            if (callbacks.step)
                callbacks.step();
            d4go(data, rec);
            bool changed = false;
            for (FIELD4* field : fields)
                if (Trimmed(field) == from) {
                    f4assign(field, to.c_str());
                    changed = true;
                }
            // One flush per record is enough even when several fields matched, as when one vendor
            // is both MAKER and LESSOR.
            if (changed)
                d4flush(data);
        }
        d4close(data);
    }
    // Engine errors are looked at once, after the last table is closed, rather than after each
    // record.
    if (error4code(&c4) < 0)
        return {0, c4.errorText.empty() ? "The rename stopped on an engine error." : c4.errorText};
    return {1, {}};
}
