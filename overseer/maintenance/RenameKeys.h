// The rename of a user name, location id, equipment id or vendor name, carried into every record
// that refers to the old key. It works on its own engine context, so it may run on a worker
// thread while the user-interface thread keeps the dialog alive.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum RenameKind { kRenameUser = 1, kRenameLocation = 2, kRenameEquipment = 4, kRenameVendor = 5 };

struct RenameCallbacks
{
    std::function<void(const std::string& status)> status;
    std::function<void(long range)> range; // the progress range, from 0
    std::function<void()> step; // one record scanned
    // Asked when the location's memo file cannot take the new name: true goes on without it.
    std::function<bool()> continueWithoutMemo;
};

struct RenameResult
{
    int nResult = 0; // 1 renamed, 0 nothing changed
    std::string strError; // an engine error or a refusal found while working
};

// The key field of a kind's table and its table file; false for an unknown kind.
bool RenameKeyTable(int kind, std::string& table, std::string& field);

// The keys of the kind's table, with their record numbers, deleted records included, empty keys
// left out.
std::vector<std::pair<std::string, long>> RenameKeyList(int kind);

// The refusal of a new key before any work, empty when it may go ahead: already held by a
// record that is not deleted (the kind's "already exist" text), or a location id too long to be
// carried into the equipment that refers to the old one.
std::string CheckNewKey(int kind, const std::string& oldKey, const std::string& newKey);

// Renames the key of record recNo of the kind's table to newKey and carries it into the
// referring records; archived tickets keep the old key. A user's and a location's memo file move
// to the new key's name.
RenameResult RenameKey(int kind, long recNo, const std::string& newKey,
                       const RenameCallbacks& callbacks = {});
