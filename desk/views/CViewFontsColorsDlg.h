// The View Fonts And Colors dialog: the fonts and colours of a view's ticket list, edited in
// place on g_pEditViewDef and shown at once in six samples. OK and Cancel only close it; the
// caller decides what becomes of the copy.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewDef.h"

class CViewFontsColorsDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 230,
        IDC_PROBLEM_LINE = 3034,
        IDC_GRID_LINES = 8027,
        IDC_GRID_COLOUR = 8055,
        IDC_HEADER_FONT = 8025,
        IDC_HEADER_TEXT = 8029,
        IDC_HEADER_BACK = 8031,
        IDC_HEADER_SAMPLE = 8033,
        IDC_LIST_FONT = 8035,
        IDC_LIST_TEXT = 8037,
        IDC_LIST_BACK = 8039,
        IDC_LIST_SAMPLE = 8041,
        IDC_BAND_BACK = 8117,
        IDC_BAND_SAMPLE = 8044,
        IDC_SELECTED_TEXT = 8048,
        IDC_SELECTED_BACK = 8049,
        IDC_SELECTED_SAMPLE = 8050,
        IDC_PROBLEM_GROUP = 8056,
        IDC_PROBLEM_NORMAL = 8059,
        IDC_PROBLEM_SELECTED = 8060,
        IDC_PROBLEM_FONT = 8042,
        IDC_PROBLEM_TEXT = 8043,
        IDC_PROBLEM_SAMPLE = 8045,
        IDC_PROBLEM_SELECTED_TEXT = 8052,
        IDC_PROBLEM_SELECTED_SAMPLE = 8054,
        IDC_PRIORITY_COLOURS = 3207,
        IDC_PRIORITY1 = 8061,
        IDC_PRIORITY2 = 8062,
        IDC_PRIORITY3 = 8065,
        IDC_PRIORITY4 = 8067,
        IDC_PRIORITY5 = 8069,
        IDC_PRESET_GROUP = 3208,
        IDC_PRESET1 = 3209,
        IDC_PRESET2 = 3210,
        IDC_PRESET3 = 3211,
        IDC_PRESET4 = 3212,
        IDC_PRESET5 = 3213,
        IDC_SCHEMES = 9394,
        IDC_RESET = 240,
        IDC_HELP_BUTTON = 3214,
    };
    static constexpr int kHelpId = 6508;

    explicit CViewFontsColorsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOption(int id);
    void OnFont(int id);
    void OnColour(int id);
    void OnPreset(int id);
    void OnScheme(int index);
    void OnReset();
    // Colour buttons and samples from the copy.
    void Refresh();

private:
    void ShowOptions();
};
