// The "Print View" options dialog: orientation, paper, preview, colours and the problem and
// resolution texts of a view's print, kept in the view's 20 print-option bytes.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewDef.h"

#include <cstdint>

class CPrintViewOptionsDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 241,
        IDC_USE_COLOR = 8111,
        IDC_PORTRAIT = 8112,
        IDC_LANDSCAPE = 8113,
        IDC_PROBLEM_COLOR = 8114,
        IDC_RESOLUTION_COLOR = 8115,
        IDC_DETAIL_COLOR = 8116,
        IDC_INCLUDE_PROBLEM = 8020,
        IDC_INCLUDE_RESOLUTION = 8022,
        IDC_PREVIEW = 9001,
        IDC_LETTER = 9002,
        IDC_LEGAL = 9003,
        IDC_HELP_BUTTON = 9004,
    };
    static constexpr int kHelpId = 6510;
    // The bytes of the options.
    enum {
        kLandscape = 0,
        kColor = 1,
        kProblem = 2,
        kResolution = 3,
        kDetailColor = 4,
        kProblemColor = 8,
        kResolutionColor = 12,
        kNoPreview = 16,
        kLegal = 17,
    };

    explicit CPrintViewOptionsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;
    // A colour button: the colour chooser, its answer into the button and its bytes.
    void OnColor(int id);

    // Set by the caller before the dialog opens; OK writes the options back into it.
    CViewDef* m_pViewDef = nullptr;
    uint8_t m_options[20] = {};

    // A colour of the options (red in the low byte) and the same as a Qt colour.
    static uint32_t ColorAt(const uint8_t* options, int offset);
    static void SetColorAt(uint8_t* options, int offset, uint32_t color);

private:
    void ShowColorButtons();
    void PaintColorButton(int id, uint32_t color);
    static int ColorOffset(int id);
};
