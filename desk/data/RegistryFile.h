// The file behind the registry store: one text file per scope, in the form of an exported
// registry, so that every value keeps its kind (text, number, bytes, list of texts).
//
//   [Software\SRVL Sarvello Software Applications\Quorvane\QuorvaneSetting1]
//   "Title"="Main office"
//   "Options"=dword:0000000a
//   "Picture"=hex:01,ff
//   "Names"=hex(7):61,00,62,00,00
//
// Several programs of one user write the file: QSettings changes it on what the file holds at
// that moment and replaces it whole through a new file; its writers take turns through
// SyncStoreWrites.
//
// In the settings map a text is a QString holding the bytes as Latin-1, a number a uint, bytes a
// QByteArray and a list a QStringList. A key without values is kept through a marker entry.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace qv::data {

// The product key all stored paths lie under.
inline constexpr const char* kProductKey
    = "Software\\SRVL Sarvello Software Applications\\Quorvane";
inline constexpr const char* kOrganization = "SRVL Sarvello Software Applications";
inline constexpr const char* kApplication = "Quorvane";

// The store's settings format, registered on first use.
QSettings::Format RegistryFormat();

// The current user's store at the product key.
std::unique_ptr<QSettings> OpenUserStore();

// The store of a scope. The user's store lies in the configuration folder as the environment
// names it at this call, or in the folder given to SetStoreFolder.
std::unique_ptr<QSettings> OpenScopeStore(QSettings::Scope scope,
                                          const QString& application
                                          = QString::fromLatin1(kApplication));

// Puts the stores under `folder` (the user's in "user", the machine's in "system"); an empty
// folder puts them back where the environment says.
void SetStoreFolder(const QString& folder);

// Writes the store's pending changes under a lock that all the store's writers share, on what
// the file holds at that moment; false when the file could not be written.
bool SyncStoreWrites(QSettings& settings);

// The name of the entry that marks a key as existing; never a value.
QString RegistryKeyMarker();

} // namespace qv::data
