/*
 * Shows a record's user-defined fields on a page whose controls are created in the constructor and
 * arranged by InitPage for the kind given in m_kind. LoadFields and StoreFields move the values
 * between m_pValues and the controls, and do nothing while that pointer is null. CUserUDFDlg only
 * supplies the settings for the user kind.
 */
#include "CRecordUDFPage.h"

#include "CDeskWindowHelpers.h"
#include "CUdfValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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
    // Measuring needs the final fonts and positions, and MakeFieldLabels copies each caption's
    // geometry, so the fitting belongs between the two.
    FitLabels();
    std::vector<int> labels;
    for (int i = 0; i < 12; ++i)
        labels.push_back(kDeskUdfPage.base + kUdfFieldCount + i);
    MakeFieldLabels(*this, labels, m_kind.kindBit);
}

void CRecordUDFPage::FitLabels()
{
    const int base = kDeskUdfPage.base;
    // How much wider than its column each column's longest caption is, by the column's x.
    std::map<int, int> extra;
    for (int i = 0; i < 12; ++i)
        if (QWidget* label = GetDlgItem(base + kUdfFieldCount + i);
            label && label->isVisibleTo(this))
            extra[label->x()]
                = std::max(extra[label->x()], label->sizeHint().width() - label->width());
    // A widget moves right by what the columns it follows need; a caption gets its whole room.
    const auto shift = [&](const QWidget* w) {
        int dx = 0;
        // Take caption columns at x 10 and 150, each 60 wide, with longest captions of 80 and 50.
        // The first needs 20 more, the second none: a field at 75 moves to 95, the second column's
        // caption to 170, and the caption at 10 stays, since only columns strictly to the left
        // count.
        for (const auto& [x, more] : extra)
            if (x < w->x())
                dx += std::max(more, 0);
        return dx;
    };
    std::vector<std::pair<QWidget*, QRect>> moves;
    for (int i = 0; i < kUdfFieldCount + 12; ++i)
        if (QWidget* w = GetDlgItem(base + i); w && w->isVisibleTo(this)) {
            QRect r = w->geometry().translated(shift(w), 0);
            // A check box carries its caption itself; a caption is as wide as its text.
            if (i >= kUdfFieldCount || qobject_cast<QCheckBox*>(w))
                r.setWidth(std::max(r.width(), w->sizeHint().width()));
            // Nothing reaches past the page's right edge.
            r.setRight(std::min(r.right(), width() - 4));
            moves.emplace_back(w, r);
        }
    for (const auto& [w, r] : moves)
        w->setGeometry(r);
}

void CRecordUDFPage::LoadFields()
{
    if (!m_pValues)
        return;
    const std::pair<int, ListFiller> lists[]
        = {{IDC_LIST1, m_kind.fillList1}, {IDC_LIST2, m_kind.fillList2}};
    // The id's distance from IDC_LIST1 picks the value in UDFL, so the first list takes element 0.
    // A missing or disabled list, or a kind without a filler, is passed over.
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
    // The choice is kept per record kind, and clearing the box passes false, which takes it back.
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
    // The base constructor has already set its own object name; this one replaces it.
    setObjectName(QStringLiteral("CUserUDFDlg"));
}
