#include "MailPasswordFile.h"

#include "FileIo.h"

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
Entries ReadEntries(const QString& path)
{
    Entries entries;
    std::string bytes;
    if (!ReadWholeFile(QFile::encodeName(path).toStdString(), bytes))
        return entries;
    for (const QByteArray& line : QByteArray::fromStdString(bytes).split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            entries.insert(parts[0], parts[1]);
    }
    return entries;
}

// The file is replaced whole, created for its owner alone, so that no moment exists at which
// others could read it.
bool WriteEntries(const QString& path, const Entries& entries)
{
    QByteArray text;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        text += it.key() + ' ' + it.value() + '\n';
    return ReplaceFileContents(QFile::encodeName(path).toStdString(), text.toStdString(), true);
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
    Entries entries = ReadEntries(m_strPath);
    const QByteArray machineKey = MachineKey(key);
    const QByteArray value = QByteArray::fromStdString(password).toHex();
    if (password.empty() ? !entries.contains(machineKey) : entries.value(machineKey) == value)
        return true;
    if (password.empty())
        entries.remove(machineKey);
    else
        entries.insert(machineKey, value);
    if (!QDir().mkpath(QFileInfo(m_strPath).absolutePath()))
        return false;
    return WriteEntries(m_strPath, entries);
}

} // namespace qv::data
