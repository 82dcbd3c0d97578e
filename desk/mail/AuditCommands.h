// The main frame's audit commands: "Create" (a configuration for a user picked in the Search
// dialog), "View Audit For..." (the viewer for such a user) and "Search Audit".
#pragma once

class QWidget;

inline constexpr int ID_AUDIT_CREATE = 10167;
inline constexpr int ID_AUDIT_VIEW_FOR = 10168;
inline constexpr int ID_AUDIT_SEARCH = 10169;

void OnAuditCreate(QWidget* parent);
void OnViewAuditFor(QWidget* parent);
// Registers the three commands with the main frame.
void InstallAuditCommands();
