// The start-up splash: a small borderless window over the screen's centre that shows what the
// start-up is doing.
#pragma once

#include "CDialog.h"

inline constexpr int IDC_SPLASH_STATUS = 9357;

class CSplashDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CSplashDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // Shows the text at once, without waiting for the event loop.
    void SetStatus(const QString& text);
};
