// The About box (version, directories, the technicians online with Reset Tech) and the Contact
// Us dialog; both show the maker's contact block with its mail and web links.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

inline constexpr int IDC_ABOUT_HEADING = 9388;
inline constexpr int IDC_ABOUT_VERSION = 1073;
inline constexpr int IDC_ABOUT_TECHS = 1088;
inline constexpr int IDC_ABOUT_RESET = 1105;
inline constexpr int IDC_ABOUT_PROGRAMDIR = 9344;
inline constexpr int IDC_ABOUT_DATADIR = 1165;
inline constexpr int IDC_LINK_MARKETING = 9260;
inline constexpr int IDC_LINK_SUPPORT = 9261;
inline constexpr int IDC_LINK_WEBSITE = 9263;

// The maker's contact data the dialogs show.
struct MakerContact
{
    QString supportPhone = QStringLiteral("+1 (800) 555-0142");
    QString marketingPhone = QStringLiteral("+1 (800) 555-0143");
    QString supportMail = QStringLiteral("support@sarvello.example");
    QString marketingMail = QStringLiteral("sales@sarvello.example");
    QString website = QStringLiteral("https://www.sarvello.example/quorvane");
    QStringList notices = {QStringLiteral("Quorvane Help Desk"),
                           QStringLiteral("Copyright (C) SRVL Sarvello Software Applications"),
                           QStringLiteral("All rights reserved."),
                           QStringLiteral("Licensed under the GNU GPL, version 3 or later.")};
    QStringList addresses
        = {QStringLiteral("Sarvello Software Applications\n100 Main Street\nSpringfield"),
           QStringLiteral("Sarvello Support Centre\n22 Harbour Road\nPortsmouth")};
};
const MakerContact& Maker();

// Adds the "Contact Information" group at y (dialog units) with its three link labels.
void AddContactGroup(CDialog& dialog, int y);
// Gives the three link labels their targets.
void SetContactLinks(CDialog& dialog);

class CDeskAboutDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    explicit CDeskAboutDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnResetTech();
};

class CContactUsDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CContactUsDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
};
