// The mail-password store of this user on this machine: a file readable by its owner alone in
// the user's configuration folder, never in the shared data directory.
#pragma once

#include "MailPasswordStore.h"

#include <QString>

namespace qv::data {

class CMailPasswordFile : public CMailPasswordStore
{
public:
    // An empty folder means the program's configuration folder (AppConfigLocation); tests pass
    // a folder of their own.
    explicit CMailPasswordFile(QString folder = {});

    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& password) override;

    QString FilePath() const { return m_strPath; }

private:
    QString m_strPath;
};

} // namespace qv::data
