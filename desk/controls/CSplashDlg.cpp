/*
 * Builds a fixed-size frameless window, centres it on its screen when initialised, and repaints it
 * synchronously for each status text.
 */
#include "CSplashDlg.h"

#include <QLabel>
#include <QScreen>

CSplashDlg::CSplashDlg(QWidget* parent) : CDialog(parent, 186, 90)
{
    setObjectName(QStringLiteral("SplashDlg"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QLabel* status = AddStatic(QString(), 10, 52, 166, 10, IDC_SPLASH_STATUS);
    status->setAlignment(Qt::AlignCenter);
    // A second line below the status, created hidden; nothing in this class shows or fills it.
    AddStatic(QString(), 10, 64, 166, 10, 9358)->hide();
}

bool CSplashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(colours);
    // Subtracting the window's own centre makes the two middles meet, since move() places the
    // top-left corner.
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    return true;
}

void CSplashDlg::SetStatus(const QString& text)
{
    SetDlgItemText(IDC_SPLASH_STATUS, text);
    repaint();
}
