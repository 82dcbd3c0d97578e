/*
 * Renders a widget into a PNG file below the build folder and reports a failed save by an empty
 * path.
 */
#include "Screenshot.h"

#include "TestSupport.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace qvtest {

std::filesystem::path SaveScreenshot(QWidget* window, const QString& name)
{
    if (!window->isVisible()) {
        window->show();
        QApplication::processEvents();
    }
    // A name may lead into a subfolder ("endtoend/...").
    auto file = BuildDir() / "screenshots" / (name.toStdString() + ".png");
    // Does nothing when the folder exists; a failure here throws instead of giving the empty path.
    std::filesystem::create_directories(file.parent_path());
    if (!window->grab().save(QString::fromStdString(file.string()), "PNG"))
        return {};
    return file;
}

} // namespace qvtest
