// The "View Actions" pane of the main window: four links that act on the view the main view
// shows: Edit View, Edit View Appearance, Print View and Graph View.
#pragma once

#include "CViewFilter.h"

#include <QWidget>

class CLinkStatic;

class CViewForm : public QWidget, public CViewFilter
{
    Q_OBJECT
public:
    enum {
        IDD = 32002,
        IDC_EDIT_VIEW = 3204,
        IDC_PRINT_VIEW = 3205,
        IDC_EDIT_APPEARANCE = 3206,
        IDC_GRAPH_VIEW = 3207,
        IDC_EDIT_VIEW_TEXT = 9072,
        IDC_APPEARANCE_TEXT = 9073,
        IDC_PRINT_VIEW_TEXT = 9074,
        IDC_GRAPH_VIEW_TEXT = 9075,
    };
    // The main frame's commands the links hand on to.
    static constexpr int kPrintCurrentViewCommand = 10020;
    static constexpr int kGraphCurrentViewCommand = 10040;

    explicit CViewForm(QWidget* parent = nullptr);
    ~CViewForm() override;

    // Makes the links once; the Graph View link stays disabled while no graph command exists.
    void OnInitialUpdate();

    void OnEditView();
    void OnEditAppearance();
    void OnPrintView();
    void OnGraphView();

    CLinkStatic* Link(int id) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialised = false;
};

extern CViewForm* g_pViewForm;

// Print View options on the main view's current definition: true after OK.
bool RunPrintViewOptions(QWidget* parent);
