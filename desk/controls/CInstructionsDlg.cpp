/*
 * Builds a small notice dialog whose caption, text and visible buttons follow from m_nMode. The
 * constructor creates the controls for the different modes at once, and OnInitDialog then fills
 * the texts and hides what the mode does not use. The owner therefore has to set m_nMode before
 * the dialog is initialised, as a later change has no effect on what is shown.
 */
#include "CInstructionsDlg.h"

#include <QCheckBox>
#include <QPlainTextEdit>

CInstructionsDlg::CInstructionsDlg(QWidget* parent) : CDialog(parent, 250, 100)
{
    setObjectName(QStringLiteral("InstructionsDlg"));
    setWindowTitle(QStringLiteral("Instructions"));
    auto* text = AddControl<QPlainTextEdit>(IDC_INSTRUCTIONS_TEXT, 7, 7, 236, 55);
    text->setReadOnly(true);
    AddControl<QCheckBox>(IDC_INSTRUCTIONS_DONT_SHOW, 7, 66, 150, 10)
        ->setText(QStringLiteral("Don't Show me this again"));
    // Yes and No share one place, left of OK and Cancel.
    AddButton(IDYES, QStringLiteral("Yes"), 85, 81, 50, 14);
    AddButton(IDNO, QStringLiteral("No"), 85, 81, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 141, 81, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 195, 81, 50, 14);
}

bool CInstructionsDlg::OnInitDialog()
{
    bool saveQuestion = false;
    switch (m_nMode) {
    case 1:
        m_strCaption = QStringLiteral("Instructions on Editing Field Names");
        m_strMessage = QStringLiteral(
            "To EDIT field names, right-click on any field name that is underlined");
        break;
    case 2:
        m_strCaption = QStringLiteral("Invalid Ticket Status");
        m_strMessage = QStringLiteral(
            "The status for this ticket does not exist, we have changed it to the default.");
        break;
    case 3:
        // Set for mode 3 alone; it swaps the plain notice buttons for the question buttons below.
        saveQuestion = true;
        m_strCaption = QStringLiteral("Save?");
        m_strMessage = QStringLiteral("Would you like to save your information?")
            + QString(46, QLatin1Char(' '))
            + QStringLiteral("Note: To avoid the message in the future click the OK button to "
                             "save your information.");
        break;
    default:
        m_strCaption.clear();
        m_strMessage.clear();
        break;
    }
    // Mode 3 shows Yes, No and Cancel, while modes 1 and 2 show OK and the check box. Another mode
    // leaves the visibility as the constructor set it.
    if (m_nMode >= 1 && m_nMode <= 3) {
        ShowItem(IDYES, saveQuestion);
        ShowItem(IDNO, saveQuestion);
        ShowItem(IDCANCEL, saveQuestion);
        ShowItem(IDOK, !saveQuestion);
        ShowItem(IDC_INSTRUCTIONS_DONT_SHOW, !saveQuestion);
    }
    setWindowTitle(m_strCaption);
    SetDlgItemText(IDC_INSTRUCTIONS_TEXT, m_strMessage);
    // Qt hides a visible widget when its window flags change, so this belongs before the dialog is
    // shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return true;
}
