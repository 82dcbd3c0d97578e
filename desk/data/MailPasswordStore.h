// Where the technician's SMTP and POP3 passwords are kept: per user and per machine, outside the
// shared data directory. The profile table holds only a marker in their place. The data layer
// reaches the store through this interface; the program installs the real one at start.
#pragma once

#include <optional>
#include <string>

class CMailPasswordStore
{
public:
    virtual ~CMailPasswordStore() = default;
    // The password kept under `key`; nothing when none is kept.
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // Keeps `password` under `key` (an empty one removes the key); false when it could not be
    // written.
    virtual bool Write(const std::string& key, const std::string& password) = 0;
};

// The store in use, or null when none is installed; then no password is saved at all.
CMailPasswordStore* GetMailPasswordStore();
// Installs a store (not owned) and returns the one it replaces.
CMailPasswordStore* SetMailPasswordStore(CMailPasswordStore* store);
