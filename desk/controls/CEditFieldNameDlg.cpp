/*
 * Renames one field caption, or one record kind's user-defined-field label when SetUdfMode was
 * called. SetFieldId or SetUdfMode must run before the dialog opens, since OnInitDialog loads the
 * current text by those ids. Nothing is stored until OnOK, which hands the text to the caption or
 * label store, keeps it for GetResult and raises the save flag.
 */
#include "CEditFieldNameDlg.h"

#include "CFieldLabel.h"
#include "Cp1252.h"
#include "DeskProgram.h"
#include "FieldCaptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Matches the label slots of CFieldHelper: 21 bytes, one of them for the closing zero.
constexpr int kNameLimit = 20;

} // namespace

CEditFieldNameDlg::CEditFieldNameDlg(QWidget* parent) : CDialog(parent, 200, 74)
{
    setWindowTitle(QStringLiteral("Edit Field Name"));
    setObjectName(QStringLiteral("EditFieldNameDlg"));
    AddStatic(QStringLiteral("Field &Name:"), 7, 9, 44, 8);
    m_edit = AddControl<QLineEdit>(IDC_NAME, 54, 7, 100, 12);
    AddButton(IDC_RESET, QStringLiteral("&Reset"), 158, 6, 36, 14);
    m_changeAll = AddControl<QCheckBox>(IDC_CHANGE_ALL, 7, 26, 150, 10);
    m_changeAll->setText(QStringLiteral("&Change All related field names"));
    AddButton(IDOK, QStringLiteral("OK"), 30, 50, 45, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 80, 50, 45, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 130, 50, 45, 14);
    connect(Item<QPushButton>(IDC_RESET), &QPushButton::clicked, this, [this] { OnReset(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this, [this] { OnHelp(); });
}

void CEditFieldNameDlg::SetUdfMode(int kindIndex, int controlId)
{
    m_bUdfMode = 1;
    m_nKindIndex = kindIndex;
    m_nControlId = controlId;
}

bool CEditFieldNameDlg::OnInitDialog()
{
    m_edit->setMaxLength(kNameLimit);
    if (m_bUdfMode) {
        ShowItem(IDC_CHANGE_ALL, false);
        ShowItem(IDC_RESET, false);
        // The kind index becomes the kind bit the helper expects: index 2 (location) gives 1 << 2
        // = 4. OnOK must use the same conversion to write the label it read.
        m_edit->setText(qv::os::FromCp1252(m_helper.GetUDFLabel(m_nControlId, 1 << m_nKindIndex)));
    } else {
        m_edit->setText(qv::os::FromCp1252(GetFieldCaption(m_nFieldId, 0)));
        m_strDefault = DefaultFieldCaption(m_nFieldId);
    }
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

void CEditFieldNameDlg::OnReset()
{
    // Only the edit changes here; the default caption is stored when OK follows. The button is
    // hidden for user-defined-field labels, where m_strDefault stays empty.
    m_edit->setText(qv::os::FromCp1252(m_strDefault));
}

void CEditFieldNameDlg::OnOK()
{
    const std::string text = qv::os::ToCp1252(m_edit->text());
    // Only the kind whose label was clicked changes; a label too long is refused silently.
    if (m_bUdfMode)
        m_helper.SetUDFLabel(m_nControlId, 1 << m_nKindIndex, text);
    else
        SetFieldCaption(m_nFieldId, text, m_changeAll->isChecked() ? 1 : 0);
    m_strResult = text;
    // The block is written back at exit only when a caption really changed.
    g_bSaveSettingsAtExit = 1;
    EndDialog(IDOK);
}

void CEditFieldNameDlg::OnHelp()
{
    if (g_nHelpDebug == 1)
        AfxMessageBox(QStringLiteral("lHelp_FieldName"), MB_ICONINFORMATION);
    ShowHelpTopic(this, kHelpContext, kHelpId);
}
