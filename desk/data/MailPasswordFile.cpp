#include "MailPasswordFile.h"

#include "FileIo.h"
#include "SharedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QSysInfo>

namespace qv::data {

namespace {

using Entries = QMap<QByteArray, QByteArray>; // hex key -> hex password

// Each line: the key and the password, both in hex, so no byte can break the form.
Entries ParseEntries(const QByteArray& bytes)
{
    Entries entries;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            entries.insert(parts[0], parts[1]);
    }
    return entries;
}

QByteArray FormatEntries(const Entries& entries)
{
    QByteArray text;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        text += it.key() + ' ' + it.value() + '\n';
    return text;
}

Entries ReadEntries(const QString& path)
{
    std::string bytes;
    if (!ReadWholeFile(QFile::encodeName(path).toStdString(), bytes))
        return {};
    return ParseEntries(QByteArray::fromStdString(bytes));
}

// Passwords are kept per machine as well: a shared home folder must not carry them along.
QByteArray MachineKey(const std::string& key)
{
    return (QSysInfo::machineHostName().toUtf8() + '|' + QByteArray::fromStdString(key)).toHex();
}

} // namespace

CMailPasswordFile::CMailPasswordFile(QString folder)
{
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Without a configuration folder nothing is kept: a relative path could land anywhere, the
    // shared data directory included.
    if (!folder.isEmpty())
        m_strPath = QDir(folder).absoluteFilePath(QStringLiteral("mailpasswords"));
}

std::optional<std::string> CMailPasswordFile::Read(const std::string& key)
{
    if (m_strPath.isEmpty())
        return std::nullopt;
    const Entries entries = ReadEntries(m_strPath);
    const auto it = entries.find(MachineKey(key));
    if (it == entries.end())
        return std::nullopt;
    return QByteArray::fromHex(it.value()).toStdString();
}

bool CMailPasswordFile::Write(const std::string& key, const std::string& password)
{
    if (m_strPath.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(m_strPath).absolutePath()))
        return false;
    const QByteArray machineKey = MachineKey(key);
    const QByteArray value = QByteArray::fromStdString(password).toHex();
    // Under the file's lock and on what it holds now: another program of this user (on this
    // machine or, through a shared home folder, another one) may have saved its own keys since.
    // The file is created for its owner alone, so no moment exists at which others could read it.
    return qv::os::UpdateFileLocked(
        QFile::encodeName(m_strPath).toStdString(),
        [&](std::string& bytes, bool) {
            Entries entries = ParseEntries(QByteArray::fromStdString(bytes));
            if (password.empty() ? !entries.contains(machineKey)
                                 : entries.value(machineKey) == value)
                return false;
            if (password.empty())
                entries.remove(machineKey);
            else
                entries.insert(machineKey, value);
            bytes = FormatEntries(entries).toStdString();
            return true;
        },
        qv::os::FileAccess::OwnerOnly);
}

} // namespace qv::data
