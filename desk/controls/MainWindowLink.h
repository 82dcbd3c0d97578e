// The program's main frame and view as the windows and commands below the program reach them.
// The frame links itself here while it stands; without a frame (a dialog on its own) there is
// no link and the callers do without.
#pragma once

struct CViewDef;
struct ViewTreeEntry;
class CViewRows;

class CMainWindowLink
{
public:
    virtual ~CMainWindowLink() = default;

    // After tickets changed: the view reloads when the technician asks for that after a save,
    // and the status bar's counts follow the counter table.
    virtual void ReloadViewIfAsked() = 0;
    virtual void UpdateStatusPanes() = 0;

    // My Preferences' look, shown at once: a frame theme (0 to 4), the Luna colour, the
    // profile's theme, a skin, and the frame drawn again.
    virtual void SetTheme(int index) = 0;
    virtual void SetLunaColour(int colour) = 0;
    virtual void ApplyProfileTheme() = 0;
    virtual void LoadSkin(int skinIndex) = 0;
    virtual void RefreshTheme() = 0;

    // Handle Call's call view: the tickets of the call's record under a temporary tab; Return
    // goes back to the call of that kind and record.
    virtual void ShowCallView(const ViewTreeEntry& entry, int returnKind, long recNo) = 0;
    // The ticket dialog's Previous (1) and Next (2): the grid moves to that ticket; its record
    // number, -1 when there is none.
    virtual long MoveToAdjacentTicket(int direction) = 0;

    // The view shown and its rows; null while none is shown.
    virtual CViewDef* CurrentView() = 0;
    virtual CViewRows* CurrentRows() = 0;
};

// The frame standing now, or null.
CMainWindowLink* MainWindowLink();
// The frame links itself when built and unlinks (null) when it goes.
void SetMainWindowLink(CMainWindowLink* link);
