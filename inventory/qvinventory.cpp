// The PC-audit viewer: shows the audit of one user's PC, or lists the audits to pick from.
#include "AuditViewer.h"

#include <QApplication>
#include <QDBusConnection>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A held viewer lives on with its window hidden.
    app.setQuitOnLastWindowClosed(false);
    QString userNumber;
    if (!CheckAuditCommandLine(app.arguments().mid(1), userNumber)) {
        AfxMessageBox(kRunFromDeskText);
        return 0;
    }
    CFenwix_k7Dlg dialog(userNumber);
    CFenwix_k7DlgAutoProxy proxy;
    // Without a session bus the viewer runs without its automation object.
    if (proxy.Register(
            QDBusConnection::sessionBus(),
            QString("%1.p%2").arg(kAutomationInterface).arg(QCoreApplication::applicationPid())))
        dialog.SetAutomation(&proxy);
    QObject::connect(&dialog, &CFenwix_k7Dlg::ProgramEnds, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    dialog.InitDialog();
    dialog.show();
    return app.exec();
}
