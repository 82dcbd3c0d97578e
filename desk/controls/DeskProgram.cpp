/*
 * Holds the run's shared state and routes data-layer and engine messages to message boxes,
 * converting them from code page 1252.
 */
#include "DeskProgram.h"

#include "Cp1252.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "MessageBox.h"

char g_szVersion[32];
std::string g_strBuildNumber;
int g_bLoggedIn = 0;
int g_bProfileLoaded = 0;
int g_bSaveSettingsAtExit = 0;

void ShowDataMessages()
{
    // The data layer gets the box's answer back, so its questions can be acted on.
    qv::data::SetMessageHandler(
        [](const std::string& text, const std::string& caption, unsigned type) {
            return MessageBox(nullptr, qv::os::FromCp1252(text), qv::os::FromCp1252(caption), type);
        });
    g_Code4().messageHandler = [](int, const std::string& text) {
        AfxMessageBox(qv::os::FromCp1252(text), MB_ICONERROR);
    };
    // Copies the handler just set, so this must come after it.
    g_Code4Sync().messageHandler = g_Code4().messageHandler;
}
