/*
 * Builds a white pane of links with explanations and passes each click on. The widgets are made on
 * the first show, not in the constructor, and Link finds them later by the object names they get
 * there. The two edit links go to the views pane through its global pointer, while the print and
 * graph links look up a frame command at the moment of the click.
 */
#include "CViewForm.h"

#include "CFieldLabel.h"
#include "CMainFrame.h"
#include "CPrintViewOptionsDlg.h"
#include "CQvdeskView.h"
#include "CViewsPane.h"
#include "FrameCommands.h"

#include <QLabel>
#include <QVBoxLayout>

CViewForm* g_pViewForm = nullptr;

namespace {

// The frame's command `id` as the desk program installed it; empty while none is.
FrameCommand InstalledCommand(int id)
{
    const auto& commands = FrameCommands();
    const auto found = commands.find(id);
    // An empty command tests false, so a caller can look it up and test it in one condition.
    return found == commands.end() ? FrameCommand() : found->second;
}

} // namespace

bool RunPrintViewOptions(QWidget* parent)
{
    // Without a current view no dialog opens, and the caller gets the same false as after a
    // cancel.
    if (!g_pMainView || !g_pMainView->CurrentView())
        return false;
    CPrintViewOptionsDlg dlg(parent);
    // Has to be set before DoModal, which returns only when the dialog has closed.
    dlg.m_pViewDef = g_pMainView->CurrentView();
    return dlg.DoModal() == IDOK;
}

CViewForm::CViewForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewForm"));
    g_pViewForm = this;
}

CViewForm::~CViewForm()
{
    // A pane created later may have taken the pointer over, and that one must stay registered.
    if (g_pViewForm == this)
        g_pViewForm = nullptr;
}

void CViewForm::showEvent(QShowEvent* event)
{
    OnInitialUpdate();
    QWidget::showEvent(event);
}

void CViewForm::OnInitialUpdate()
{
    // showEvent comes here on every show. A second pass would add the links again and ask for a
    // second layout, which Qt refuses on a widget that has one.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // Transparent texts on white: the explanations in black, the links in blue.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setStyleSheet(QStringLiteral("CViewForm { background: white; } QLabel { background: "
                                 "transparent; color: black; } CLinkStatic { color: rgb(0, 0, "
                                 "255); } CLinkStatic:disabled { color: gray; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    struct Action
    {
        int link;
        const char* text;
        int explanation;
        const char* help;
        void (CViewForm::*handler)();
    };
    const Action actions[] = {
        {IDC_EDIT_VIEW, "Edit View", IDC_EDIT_VIEW_TEXT,
         "Select what records will be included on the current view. Set filters.",
         &CViewForm::OnEditView},
        {IDC_EDIT_APPEARANCE, "Edit View Appearance", IDC_APPEARANCE_TEXT,
         "Change the colors of the current view. Change fonts. Select how the view will appear.",
         &CViewForm::OnEditAppearance},
        {IDC_PRINT_VIEW, "Print View", IDC_PRINT_VIEW_TEXT,
         "Send the current view to a printer. Set options for the report.",
         &CViewForm::OnPrintView},
        {IDC_GRAPH_VIEW, "Graph View", IDC_GRAPH_VIEW_TEXT,
         "Produce graphs using the data shown in the current view.", &CViewForm::OnGraphView},
    };
    for (const Action& a : actions) {
        auto* link = new CLinkStatic(this);
        link->setObjectName(QStringLiteral("Link%1").arg(a.link));
        link->setText(QString::fromLatin1(a.text));
        link->setCursor(Qt::PointingHandCursor);
        // The handler is captured by value because the array it comes from is local and gone by
        // the time of a click.
        connect(link, &CLinkStatic::clicked, this,
                [this, handler = a.handler] { (this->*handler)(); });
        auto* text = new QLabel(QString::fromLatin1(a.help), this);
        text->setObjectName(QStringLiteral("Text%1").arg(a.explanation));
        text->setWordWrap(true);
        // A narrow pane wraps an explanation into up to three lines; it keeps room for them.
        text->setMinimumHeight(text->fontMetrics().lineSpacing() * 3);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(link);
        layout->addWidget(text);
        layout->addSpacing(8);
    }
    // The stretch takes the spare height, so the links stay together at the top of a tall pane.
    layout->addStretch(1);
    // Tested once, at the first show, so the graph command has to be installed before then for the
    // link to be enabled.
    if (!InstalledCommand(kGraphCurrentViewCommand))
        Link(IDC_GRAPH_VIEW)->setEnabled(false);
}

CLinkStatic* CViewForm::Link(int id) const
{
    // For IDC_EDIT_VIEW, 3204, the name is Link3204. The result is null until OnInitialUpdate has
    // run, and for an id that has no link.
    return findChild<CLinkStatic*>(QStringLiteral("Link%1").arg(id));
}

void CViewForm::OnEditView()
{
    if (g_pViewsPane)
        g_pViewsPane->EditCurrentView();
}

void CViewForm::OnEditAppearance()
{
    if (g_pViewsPane)
        g_pViewsPane->EditViewAppearance();
}

void CViewForm::OnPrintView()
{
    // The frame's Print Current View asks for the options itself; without it only the options
    // are asked for.
    if (const FrameCommand print = InstalledCommand(kPrintCurrentViewCommand))
        print(g_pMainFrame ? static_cast<QWidget*>(g_pMainFrame) : this);
    else
        RunPrintViewOptions(this);
}

void CViewForm::OnGraphView()
{
    if (const FrameCommand graph = InstalledCommand(kGraphCurrentViewCommand))
        graph(g_pMainFrame ? static_cast<QWidget*>(g_pMainFrame) : this);
}
