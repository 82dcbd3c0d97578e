#include "CTemplateEditorApp.h"

#include "CTemplateEditorDlg.h"

#include <QApplication>
#include <QPixmap>
#include <QSplashScreen>
#include <QStringList>
#include <QTimer>

int CTemplateEditorApp::Run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvcomposer"));

    // The splash closes by itself; it never holds up the dialog behind it.
    QPixmap picture(320, 120);
    picture.fill(Qt::white);
    auto* splash = new QSplashScreen(picture);
    splash->setWindowTitle(QStringLiteral("qvcomposer"));
    splash->showMessage(QStringLiteral("qvcomposer"), Qt::AlignCenter);
    splash->show();
    QTimer::singleShot(2000, splash, [splash] { splash->deleteLater(); });

    const QStringList arguments = QApplication::arguments();
    const QString fileName = arguments.size() > 1 ? arguments.at(1) : QString();
    // The language definition is the INI file of the working folder.
    CTemplateEditorDlg dialog(fileName, "QVTemplt.ini");
    dialog.DoModal();
    return 0;
}
