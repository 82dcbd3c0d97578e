// What the desk and supervisor programs share of their run: the version, the login and the
// profile's state, and where the data layer's messages go.
#pragma once

#include <string>

// The program's version as the About box shows it, and its build number.
extern char g_szVersion[32];
extern std::string g_strBuildNumber;
// 1 once a technician has logged in.
extern int g_bLoggedIn;
// 1 while the technician's profile loaded in this run has not been saved back.
extern int g_bProfileLoaded;
// 1 when field captions may have changed in this run, so the settings block is written at exit.
extern int g_bSaveSettingsAtExit;

// Shows the data layer's and the engine's messages through the message box, as the program
// does from its start.
void ShowDataMessages();
