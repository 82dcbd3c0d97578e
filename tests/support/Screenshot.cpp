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
    auto folder = BuildDir() / "screenshots";
    std::filesystem::create_directories(folder);
    auto file = folder / (name.toStdString() + ".png");
    if (!window->grab().save(QString::fromStdString(file.string()), "PNG"))
        return {};
    return file;
}

} // namespace qvtest
