// How Return reopens the Handle Call dialog after a call view: the dialog lives above the
// shell, so it installs its opener here at start-up.
#pragma once

#include <functional>

class QWidget;

// Opens the Handle Call dialog for a call kind and the record chosen for it.
using HandleCallOpener = std::function<void(QWidget* parent, int callKind, long recNo)>;

// An empty opener removes it.
void SetHandleCallOpener(HandleCallOpener opener);
// Runs the installed opener; false when none is installed.
bool OpenHandleCall(QWidget* parent, int callKind, long recNo);
