/*
 * Gives registry-style keys and values on top of QSettings stores. A key opens a handle, which
 * holds the store of its root and the resolved group, and LoadValues fills the values in memory
 * from it through the same setters that callers use. Outside loading, a setter also writes its
 * value back through the key. Flags steer this: on-demand keys open a handle for each load, write
 * or delete and close it again, and the loading flag keeps setters from writing back what was just
 * read.
 */
#include "CRegistryKey.h"

#include "RegistryFile.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

using qv::data::RegistryKeyMarker;

// An open key: the store of its root and the key's group in it.
struct RegistryHandle
{
    std::unique_ptr<QSettings> settings;
    QString group;
    // QSettings has no access rights of this kind, so they are kept here and tested by WriteValue
    // and DeleteValue.
    uint32_t access = 0;

    QString Entry(const QString& name) const { return group.isEmpty() ? name : group + '/' + name; }
};

namespace {

bool SameName(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// One byte becomes one character, so a text keeps its length and any NULs inside.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Bytes(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The key's path below the product key, split into its names; nothing for a path outside it.
std::optional<QStringList> KeyNames(const char* path)
{
    const QString product = QString::fromLatin1(qv::data::kProductKey);
    QString text = QString::fromLatin1(path ? path : "");
    while (text.endsWith('\\'))
        text.chop(1);
    // The separator is part of the prefix, so that a neighbour key whose name only begins like the
    // product key is turned away. The product key itself passes and gives an empty list.
    if (text.compare(product, Qt::CaseInsensitive) != 0
        && !text.startsWith(product + '\\', Qt::CaseInsensitive))
        return std::nullopt;
    QStringList names;
    for (const QString& name : text.mid(product.size()).split('\\', Qt::SkipEmptyParts)) {
        // QSettings separates groups by "/", so such a name would turn into two levels.
        if (name.contains('/'))
            return std::nullopt;
        names << name;
    }
    return names;
}

std::unique_ptr<QSettings> OpenStore(HKEY root)
{
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE)
        return nullptr;
    return qv::data::OpenScopeStore(root == HKEY_CURRENT_USER ? QSettings::UserScope
                                                              : QSettings::SystemScope);
}

// The group of the key, each name taken in the case it already has in the store.
QString ResolveGroup(QSettings& settings, const QStringList& names)
{
    // Walks down one level per name, because the children of a level can be listed only once the
    // spelling above it is settled. With "desk" stored, a path naming "DESK" ends in "desk"; an
    // unknown name keeps the caller's spelling, in which a new key is then created.
    QString group;
    for (const QString& name : names) {
        settings.beginGroup(group);
        const QStringList children = settings.childGroups();
        settings.endGroup();
        const auto found = std::find_if(children.begin(), children.end(), [&](const QString& c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        group = (group.isEmpty() ? QString() : group + '/')
            + (found != children.end() ? *found : name);
    }
    return group;
}

bool GroupExists(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    // allKeys also lists entries of deeper groups, so a key that holds only subkeys exists as
    // well.
    const bool exists = !settings.allKeys().isEmpty();
    settings.endGroup();
    return exists;
}

std::unique_ptr<RegistryHandle> OpenHandle(const char* path, HKEY root, uint32_t access,
                                           bool create)
{
    const auto names = KeyNames(path);
    if (!names)
        return nullptr;
    auto handle = std::make_unique<RegistryHandle>();
    handle->settings = OpenStore(root);
    if (!handle->settings)
        return nullptr;
    handle->settings->sync(); // see what other programs wrote since
    handle->group = ResolveGroup(*handle->settings, *names);
    handle->access = access;
    if (!GroupExists(*handle->settings, handle->group)) {
        if (!create)
            return nullptr;
        // QSettings keeps no empty groups, so a marker entry makes the new key exist. It counts as
        // created only once it is written and found again.
        handle->settings->setValue(handle->Entry(RegistryKeyMarker()), QString());
        if (!qv::data::SyncStoreWrites(*handle->settings)
            || !GroupExists(*handle->settings, handle->group))
            return nullptr;
    }
    return handle;
}

// The stored spelling of a value name, or the name itself when the key has no such value.
QString StoredName(RegistryHandle& handle, const char* name)
{
    // Keeps a value written as "Name" and later as "NAME" in one entry. The marker is passed over,
    // since it is not a value of the key.
    handle.settings->beginGroup(handle.group);
    const QStringList keys = handle.settings->childKeys();
    handle.settings->endGroup();
    const QString wanted = QString::fromLatin1(name);
    for (const QString& key : keys) {
        if (key.compare(wanted, Qt::CaseInsensitive) == 0 && key != RegistryKeyMarker())
            return key;
    }
    return wanted;
}

} // namespace

// ---- CRegistryValue --------------------------------------------------------------------------

CRegistryValue::CRegistryValue(CRegistryKey* key, std::string name)
    : m_pKey(key), m_strName(std::move(name))
{ }

bool CRegistryValue::Store()
{
    // The value counts as set in memory even when the write below fails; the result tells the
    // caller of that failure.
    m_bHasValue = true;
    if (m_pKey->m_nFlags & REGKEY_LOADING)
        return true;
    if (!m_pKey->WriteValue(*this))
        return false;
    m_bWritten = true;
    return true;
}

bool CRegistryValue::SetString(const char* text)
{
    m_nType = REG_SZ;
    m_strText.assign(text ? text : "");
    if (m_strText.size() > kRegistryTextSize - 1)
        m_strText.resize(kRegistryTextSize - 1);
    return Store();
}

bool CRegistryValue::SetDword(uint32_t number)
{
    m_nType = REG_DWORD;
    m_dwValue = number;
    return Store();
}

bool CRegistryValue::SetBinary(const void* data, size_t length)
{
    // Refused before any field changes, so the earlier value stays.
    if (length == 0)
        return false;
    m_nType = REG_BINARY;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.assign(bytes, bytes + length);
    return Store();
}

bool CRegistryValue::SetMultiString(const char* data, size_t length)
{
    m_nType = REG_MULTI_SZ;
    m_texts.clear();
    // For "A", NUL, "B", NUL, NUL (length 5) the loop takes "A" at 0 and "B" at 2, then stops at
    // 4, where an empty text at the last byte ends the list. Empty texts further in are kept, and
    // a last text without a NUL runs to the end of the data.
    size_t start = 0;
    while (start < length) {
        const char* end = static_cast<const char*>(std::memchr(data + start, '\0', length - start));
        if (!end) {
            m_texts.emplace_back(data + start, length - start);
            break;
        }
        const size_t stop = static_cast<size_t>(end - data);
        if (stop == start && stop == length - 1)
            break; // the NUL that ends the list
        m_texts.emplace_back(data + start, stop - start);
        start = stop + 1;
    }
    return Store();
}

void CRegistryValue::BuildText()
{
    // The reload comes first because it can change the type that the switch looks at. Plain
    // strings need no case: m_strText is already their value.
    if (m_pKey->m_nFlags & REGKEY_RELOAD && !(m_pKey->m_nFlags & REGKEY_LOADING))
        m_pKey->LoadValues();
    switch (m_nType) {
    case REG_DWORD:
        m_strText = std::to_string(m_dwValue);
        break;
    case REG_BINARY:
        m_strText.assign(m_bytes.begin(), m_bytes.end());
        m_strText.resize(std::min(m_strText.size(), kRegistryTextSize - 1));
        m_strText.resize(std::strlen(m_strText.c_str()));
        break;
    case REG_MULTI_SZ:
        m_strText.clear();
        for (const std::string& t : m_texts)
            m_strText += t + '\0';
        m_strText += '\0';
        if (m_strText.size() > kRegistryTextSize)
            m_strText.resize(kRegistryTextSize);
        break;
    default:
        break;
    }
}

const char* CRegistryValue::GetString()
{
    BuildText();
    // The pointer is into m_strText and holds until the value is next set or rendered again.
    return m_strText.c_str();
}

size_t CRegistryValue::GetStringLength()
{
    BuildText();
    // A multi-string has NULs inside, so strlen would count its first text only.
    return m_nType == REG_MULTI_SZ ? m_strText.size() : std::strlen(m_strText.c_str());
}

uint32_t CRegistryValue::GetDword()
{
    if (m_pKey->m_nFlags & REGKEY_RELOAD && !(m_pKey->m_nFlags & REGKEY_LOADING))
        m_pKey->LoadValues();
    std::string text;
    switch (m_nType) {
    case REG_DWORD:
        return m_dwValue;
    case REG_SZ:
        text = m_strText;
        break;
    case REG_BINARY:
        text.assign(m_bytes.begin(), m_bytes.end());
        text.resize(std::strlen(text.c_str()));
        break;
    default:
        return 0;
    }
    // As on the 32-bit original: out of range gives the largest number, a minus sign negates.
    errno = 0;
    // Base 0 follows the prefix: "0x10" gives 16 and "010" gives 8.
    const unsigned long long n = std::strtoull(text.c_str(), nullptr, 0);
    // strtoull wraps "-2" to a number above 32 bits; the sign test keeps it from being taken for
    // an overflow, and the cast gives 0xFFFFFFFE.
    const bool negative = text.find_first_not_of(" \t\n\v\f\r") != std::string::npos
        && text[text.find_first_not_of(" \t\n\v\f\r")] == '-';
    if (errno == ERANGE || (!negative && n > 0xFFFFFFFFull))
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(n);
}

// ---- CRegistryKey ----------------------------------------------------------------------------

CRegistryKey::CRegistryKey(int flags) : m_nFlags(flags) { }

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::Open(const char* path, HKEY parent, uint32_t access, int reopen)
{
    if (!reopen) {
        // Opening the same path again keeps the value objects, so references from GetValue stay
        // usable; another path discards them.
        if (!SameName(m_strPath, path ? path : ""))
            m_values.clear();
        m_strPath = path ? path : "";
        m_hParent = parent;
    }
    Close();
    // This handle serves to check or create the key; LoadValues replaces it with one of its own
    // and closes that.
    if (!reopen && (m_nFlags & REGKEY_ON_DEMAND))
        access = KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY;
    if (m_nFlags & REGKEY_CREATE)
        access |= KEY_CREATE_SUB_KEY;
    m_hKey = OpenHandle(m_strPath.c_str(), m_hParent, access, m_nFlags & REGKEY_CREATE);
    if (!m_hKey)
        return false;
    // A reopen only renews the handle and leaves the values in memory untouched.
    return reopen ? true : LoadValues();
}

void CRegistryKey::Close()
{
    m_hKey.reset();
}

CRegistryValue& CRegistryKey::GetValue(const char* name)
{
    const char* wanted = name ? name : "";
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        if (SameName((*it)->m_strName, wanted))
            return **it;
    }
    // An unknown name gives a new value in memory, with nothing written to the store until it is
    // set. Each value is allocated on its own, so earlier references survive the growth of the
    // list.
    m_values.push_back(std::make_unique<CRegistryValue>(this, wanted));
    return *m_values.back();
}

bool CRegistryKey::LoadValues()
{
    const bool onDemand = m_nFlags & REGKEY_ON_DEMAND;
    if (onDemand) {
        m_hKey = OpenHandle(m_strPath.c_str(), m_hParent, KEY_QUERY_VALUE, false);
    }
    if (!m_hKey)
        return false;
    QSettings& settings = *m_hKey->settings;
    settings.sync();
    const int saved = m_nFlags;
    // While loading, the setters only fill memory. Without this flag each value read would be
    // written straight back, and with the on-demand flag left on, such a write would replace and
    // close the handle in use here.
    m_nFlags = (m_nFlags | REGKEY_LOADING) & ~REGKEY_ON_DEMAND;
    settings.beginGroup(m_hKey->group);
    const QStringList names = settings.childKeys();
    for (const QString& name : names) {
        const std::string stored = Bytes(name);
        if (name == RegistryKeyMarker() || stored.size() >= kRegistryNameSize)
            continue;
        const QVariant value = settings.value(name);
        switch (value.metaType().id()) {
        case QMetaType::QString: {
            const std::string text = Bytes(value.toString());
            // A text that is too long is skipped here, because SetString would cut it and the
            // loaded value would differ from the stored one.
            if (text.size() < kRegistryTextSize)
                GetValue(stored.c_str()).SetString(text.c_str());
            break;
        }
        case QMetaType::UInt:
            GetValue(stored.c_str()).SetDword(value.toUInt());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            if (!bytes.isEmpty() && static_cast<size_t>(bytes.size()) <= kRegistryTextSize)
                GetValue(stored.c_str())
                    .SetBinary(bytes.constData(), static_cast<size_t>(bytes.size()));
            break;
        }
        case QMetaType::QStringList: {
            std::string data;
            for (const QString& t : value.toStringList())
                data += Bytes(t) + '\0';
            data += '\0';
            if (data.size() <= kRegistryTextSize)
                GetValue(stored.c_str()).SetMultiString(data.data(), data.size());
            break;
        }
        default:
            break;
        }
    }
    settings.endGroup();
    m_nFlags = saved;
    if (onDemand)
        Close();
    return true;
}

bool CRegistryKey::WriteValue(const CRegistryValue& value)
{
    const bool onDemand = m_nFlags & REGKEY_ON_DEMAND;
    // Opened without creating: a key that has gone meanwhile makes the write fail instead of
    // bringing it back.
    if (onDemand)
        m_hKey = OpenHandle(m_strPath.c_str(), m_hParent, KEY_SET_VALUE, false);
    bool written = false;
    // The store keeps keys and values in one path; a separator would make a value a key.
    const bool plainName
        = !value.m_strName.empty() && value.m_strName.find_first_of("/\\") == std::string::npos;
    if (plainName && m_hKey && (m_hKey->access & KEY_SET_VALUE)) {
        QVariant stored;
        switch (value.m_nType) {
        case REG_SZ:
            stored = Latin1(value.m_strText);
            break;
        case REG_DWORD:
            // Stored as an unsigned int, the type by which LoadValues recognises a number.
            stored = static_cast<uint>(value.m_dwValue);
            break;
        case REG_BINARY:
            stored = QByteArray(reinterpret_cast<const char*>(value.m_bytes.data()),
                                static_cast<qsizetype>(value.m_bytes.size()));
            break;
        case REG_MULTI_SZ: {
            QStringList texts;
            for (const std::string& t : value.m_texts)
                texts << Latin1(t);
            stored = texts;
            break;
        }
        default:
            break;
        }
        QSettings& settings = *m_hKey->settings;
        if (stored.isValid()) {
            settings.setValue(m_hKey->Entry(StoredName(*m_hKey, value.m_strName.c_str())), stored);
            written = qv::data::SyncStoreWrites(settings);
        }
    }
    if (onDemand)
        Close();
    return written;
}

bool CRegistryKey::DeleteValue(const char* name)
{
    const char* wanted = name ? name : "";
    const bool onDemand = m_nFlags & REGKEY_ON_DEMAND;
    if (onDemand)
        m_hKey = OpenHandle(m_strPath.c_str(), m_hParent, KEY_SET_VALUE, false);
    bool removed = false;
    if (m_hKey && (m_hKey->access & KEY_SET_VALUE)) {
        QSettings& settings = *m_hKey->settings;
        const QString entry = m_hKey->Entry(StoredName(*m_hKey, wanted));
        if (settings.contains(entry)) {
            // The key stays when its last value goes.
            settings.setValue(m_hKey->Entry(RegistryKeyMarker()), QString());
            settings.remove(entry);
            removed = qv::data::SyncStoreWrites(settings);
        }
    }
    if (onDemand)
        Close();
    // The value in memory goes only after the store has dropped it, which also ends references to
    // it from GetValue. A name missing from the store gives false and leaves memory as it is.
    if (removed) {
        m_values.erase(
            std::remove_if(m_values.begin(), m_values.end(),
                           [&](const auto& v) { return SameName(v->m_strName, wanted); }),
            m_values.end());
    }
    return removed;
}

bool CRegistryKey::KeyExists(const char* path, HKEY parent)
{
    CRegistryKey key(0);
    // Calls OpenHandle directly with creation off, so asking neither creates the key nor loads its
    // values.
    key.m_hKey = OpenHandle(path, parent, KEY_QUERY_VALUE, false);
    const bool exists = key.IsOpen();
    key.Close();
    return exists;
}

bool KeyExists(const char* path, HKEY parent)
{
    return CRegistryKey::KeyExists(path, parent);
}

void SetRegistryFolder(const std::string& folder)
{
    // The folder is taken as UTF-8, while key and value texts pass through Latin-1.
    qv::data::SetStoreFolder(QString::fromStdString(folder));
}
