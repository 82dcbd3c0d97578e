// The dialogs of the exchange files (export, import with its grid and pickers) and the
// technician admission, installed for the console's commands.
#pragma once

#include <QString>

class QWidget;

namespace qv::overseer {

// The file chooser's filter of exchange files.
inline constexpr char kExchangeFileFilter[]
    = "Text files (*.txt)|*.txt|Comma separated files (*.csv)|*.csv|All files (*.*)|*.*||";

// A chosen file name with the default extension "TXT" when it has none.
QString WithDefaultExtension(const QString& path);

// Opens the help page at the context; with the switch shc the dialog first shows the topic.
void ShowExchangeHelp(QWidget* dialog, int contextId, const char* topic);

// Installs the runners of the import, export and admission dialogs.
void InstallExchangeDialogs();

} // namespace qv::overseer
