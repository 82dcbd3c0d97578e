#include "MailPasswordFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QSysInfo>

#include <fcntl.h>
#include <unistd.h>

namespace qv::data {

namespace {

using Entries = QMap<QByteArray, QByteArray>; // hex key -> hex password

// Each line: the key and the password, both in hex, so no byte can break the form.
Entries ReadEntries(const QString& path)
{
    Entries entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        if (parts.size() == 2)
            entries.insert(parts[0], parts[1]);
    }
    return entries;
}

// Writes the whole file anew through a temporary file created for the owner alone, so that no
// moment exists at which others could read it.
bool WriteEntries(const QString& path, const Entries& entries)
{
    QByteArray text;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        text += it.key() + ' ' + it.value() + '\n';
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n
            = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !complete || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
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
