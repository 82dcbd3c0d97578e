// Pictures of windows for reviewers: rendered offscreen into PNG files under the build folder.
#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace qvtest {

// Renders the window (shown first when hidden, so that layouts settle) into
// <build>/screenshots/<name>.png (a name may lead into a subfolder); returns the file, or an
// empty path when it cannot be written.
std::filesystem::path SaveScreenshot(QWidget* window, const QString& name);

} // namespace qvtest
