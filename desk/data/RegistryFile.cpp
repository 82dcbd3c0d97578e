#include "RegistryFile.h"

#include "SharedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include <QIODevice>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStringList>

#include <map>

namespace qv::data {

namespace {

QString Quote(const QString& text)
{
    QString out = "\"";
    for (QChar c : text) {
        if (c == '\\' || c == '"')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + '"';
}

// Reads a quoted text starting at `pos`; moves `pos` past it. False when it is not one.
bool Unquote(const QString& line, qsizetype& pos, QString& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < line.size()) {
            const QChar next = line[++pos];
            text += next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : next;
        } else {
            text += c;
        }
    }
    return false;
}

QString Hex(const QByteArray& bytes)
{
    QStringList parts;
    for (char b : bytes)
        parts << QString::asprintf("%02x", static_cast<unsigned char>(b));
    return parts.join(',');
}

bool FromHex(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    if (text.isEmpty())
        return true;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xFF)
            return false;
        bytes.append(static_cast<char>(b));
    }
    return true;
}

QByteArray ListBytes(const QStringList& texts)
{
    QByteArray bytes;
    for (const QString& t : texts)
        bytes += t.toLatin1() + '\0';
    return bytes + '\0';
}

QStringList ListTexts(const QByteArray& bytes)
{
    QStringList texts;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0) {
            texts << QString::fromLatin1(bytes.mid(start));
            break;
        }
        if (end == start && end == bytes.size() - 1)
            break; // the NUL that ends the list
        texts << QString::fromLatin1(bytes.mid(start, end - start));
        start = end + 1;
    }
    return texts;
}

QString ValueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
        return QString::asprintf("dword:%08x", value.toUInt());
    case QMetaType::QByteArray:
        return "hex:" + Hex(value.toByteArray());
    case QMetaType::QStringList:
        return "hex(7):" + Hex(ListBytes(value.toStringList()));
    default:
        return Quote(value.toString());
    }
}

bool ParseValue(const QString& text, QVariant& value)
{
    qsizetype pos = 0;
    QString s;
    if (text.startsWith('"')) {
        if (!Unquote(text, pos, s) || pos != text.size())
            return false;
        value = s;
        return true;
    }
    QByteArray bytes;
    if (text.startsWith("dword:")) {
        bool ok = false;
        const uint n = text.mid(6).toUInt(&ok, 16);
        value = n;
        return ok && text.size() == 14;
    }
    if (text.startsWith("hex(7):") && FromHex(text.mid(7), bytes)) {
        value = ListTexts(bytes);
        return true;
    }
    if (text.startsWith("hex:") && FromHex(text.mid(4), bytes)) {
        value = bytes;
        return true;
    }
    return false;
}

// Lines that cannot be read are passed over, so one damaged line loses only itself.
bool ReadRegistry(QIODevice& device, QSettings::SettingsMap& map)
{
    const QString prefix = QString::fromLatin1(kProductKey);
    QString group;
    bool inProduct = false;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString path = line.mid(1, line.size() - 2);
            inProduct = path.compare(prefix, Qt::CaseInsensitive) == 0
                || path.startsWith(prefix + '\\', Qt::CaseInsensitive);
            group = inProduct ? path.mid(prefix.size() + 1).replace('\\', '/') : QString();
            if (inProduct)
                map.insert(group.isEmpty() ? RegistryKeyMarker()
                                           : group + '/' + RegistryKeyMarker(),
                           QString());
            continue;
        }
        qsizetype pos = 0;
        QString name;
        QVariant value;
        if (!inProduct || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '='
            || name.isEmpty() || name.contains('/') || name.contains('\\')
            || !ParseValue(line.mid(pos + 1), value))
            continue;
        map.insert(group.isEmpty() ? name : group + '/' + name, value);
    }
    return true;
}

bool WriteRegistry(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Values by key, in the map's order.
    std::map<QString, QStringList> keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().lastIndexOf('/');
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        const QString name = it.key().mid(slash + 1);
        QStringList& lines = keys[group];
        if (name != RegistryKeyMarker())
            lines << Quote(name) + '=' + ValueText(it.value());
    }
    QString text = "; Quorvane registry store\n";
    for (const auto& [group, lines] : keys) {
        text += "\n[" + QString::fromLatin1(kProductKey)
            + (group.isEmpty() ? QString() : '\\' + QString(group).replace('/', '\\')) + "]\n";
        for (const QString& line : lines)
            text += line + '\n';
    }
    const QByteArray bytes = text.toUtf8();
    return device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format RegistryFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat("reg", ReadRegistry, WriteRegistry, Qt::CaseSensitive);
    return format;
}

namespace {

QString& ExplicitStoreFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void SetStoreFolder(const QString& folder)
{
    ExplicitStoreFolder() = folder;
    QSettings::setPath(RegistryFormat(), QSettings::SystemScope,
                       folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::SettingsPath)
                                        : folder + "/system");
}

std::unique_ptr<QSettings> OpenScopeStore(QSettings::Scope scope, const QString& application)
{
    if (scope == QSettings::UserScope) {
        // QSettings settles the user's folder at its first use in the process; the folder is
        // asked for again here, so that a configuration folder named later is the one used.
        const QString& folder = ExplicitStoreFolder();
        QSettings::setPath(RegistryFormat(), QSettings::UserScope,
                           folder.isEmpty() ? QStandardPaths::writableLocation(
                               QStandardPaths::GenericConfigLocation)
                                            : folder + "/user");
    }
    return std::make_unique<QSettings>(RegistryFormat(), scope, kOrganization, application);
}

std::unique_ptr<QSettings> OpenUserStore()
{
    return OpenScopeStore(QSettings::UserScope);
}

namespace {

// Moves the file's time past every time it had before (to the millisecond, which is what
// QSettings compares); false when there is no file.
bool AdvanceModifiedTime(const std::filesystem::path& file)
{
    struct stat now = {};
    if (::stat(file.c_str(), &now) != 0)
        return false;
    using namespace std::chrono;
    const int64_t last = int64_t(now.st_mtim.tv_sec) * 1000 + now.st_mtim.tv_nsec / 1000000;
    const int64_t clock
        = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t stamp = std::max(clock, last + 1);
    const timespec times[2] = {{0, UTIME_OMIT}, {stamp / 1000, (stamp % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace

bool SyncStoreWrites(QSettings& settings)
{
    const std::filesystem::path file = settings.fileName().toStdString();
    // Not QSettings' own "<file>.lock": that one is a lock file whose presence is the lock.
    const qv::os::FileUpdateLock lock(file.string() + ".writer");
    // QSettings reads the file again only when its size or its time moved since it last looked,
    // and a read outside any lock may pair one version's content with a later version's size
    // and time. A time later than any the file had makes this write start from the file as it
    // is; the same after the write keeps the times rising for the next writer.
    AdvanceModifiedTime(file);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    AdvanceModifiedTime(file);
    return true;
}

QString RegistryKeyMarker()
{
    return QStringLiteral("\x01key");
}

} // namespace qv::data
