#include "CRecordUDFPage.h"

#include "CDeskWindowHelpers.h"
#include "CUdfValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

CRecordUDFPage::CRecordUDFPage(const Kind& kind, QWidget* parent)
    : CRecordPage(kind.templateId, parent), m_kind(kind)
{
    setObjectName(QStringLiteral("RecordOtherPage"));
    CFieldHelper::CreateUDFControls(*this, kDeskUdfPage);
    SetDlgItemText(kDeskUdfPage.hint, QString::fromLatin1(kUdfHintText));
    connect(Item<QCheckBox>(kDeskUdfPage.dontShow), &QCheckBox::toggled, this,
            [this] { OnDontShowAgain(); });
    connect(Item<QPushButton>(kDeskUdfPage.settings), &QPushButton::clicked, this,
            [this] { OnSettings(); });
}

void CRecordUDFPage::InitPage()
{
    m_FieldHelper.LayoutUDFPage(*this, m_kind.kindBit);
    m_FieldHelper.ApplyFonts(this);
    std::vector<int> labels;
    for (int i = 0; i < 12; ++i)
        labels.push_back(kDeskUdfPage.base + kUdfFieldCount + i);
    MakeFieldLabels(*this, labels, m_kind.kindBit);
}

void CRecordUDFPage::LoadFields()
{
    if (!m_pValues)
        return;
    const std::pair<int, ListFiller> lists[]
        = {{IDC_LIST1, m_kind.fillList1}, {IDC_LIST2, m_kind.fillList2}};
    for (const auto& [id, fill] : lists) {
        auto* list = Item<QComboBox>(id);
        if (list && list->isEnabled() && fill)
            fill(list, m_pValues->UDFL[id - IDC_LIST1], 0);
    }
    m_FieldHelper.ShowUDFValues(*this, *m_pValues);
}

void CRecordUDFPage::StoreFields()
{
    if (m_pValues)
        m_FieldHelper.ReadUDFValues(*this, *m_pValues);
}

void CRecordUDFPage::OnDontShowAgain()
{
    CFieldHelper::SetUDFPageHidden(m_kind.kindBit,
                                   IsDlgButtonChecked(kDeskUdfPage.dontShow) == BST_CHECKED);
}

void CRecordUDFPage::OnSettings()
{
    CDeskWindowHelpers::LaunchProgram(kProgramSupervisor, m_kind.settingsArgument);
}

CUserUDFDlg::CUserUDFDlg(QWidget* parent)
    : CRecordUDFPage({IDD, kUdfKindUser, "/UDFU", &CDeskWindowHelpers::FillUserUdfList1Combo,
                      &CDeskWindowHelpers::FillUserUdfList2Combo},
                     parent)
{
    setObjectName(QStringLiteral("CUserUDFDlg"));
}
