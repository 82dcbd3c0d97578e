/*
 * Paints a caption bar and runs the question menu of its button. Create sets the text and makes
 * the button if the profile allows it. A click loads the shared topic list, builds a fresh menu
 * and hands the chosen command id to OnTopic, which opens the help page or balloon. The bar holds
 * the balloon pointer, so the next topic can replace the balloon.
 */
#include "CHowDoICaption.h"

#include "CDeskWindowHelpers.h"
#include "CThemedButton.h"
#include "TechProfile.h"

#include <QMenu>
#include <QPainter>
#include <QStyle>

namespace {

int ShowFromProfile()
{
    return !g_pTechProfile || g_pTechProfile->bHideHowDoI == 0 ? 1 : 0;
}

} // namespace

CHowDoICaption::CHowDoICaption(QWidget* parent) : QWidget(parent), m_bShowButton(ShowFromProfile())
{
    setObjectName(QStringLiteral("HowDoICaption"));
}

CHowDoICaption::~CHowDoICaption()
{
    delete m_pBalloon.data();
}

// May be called again: the text and the profile switch are read anew, while an existing button is
// kept.
int CHowDoICaption::Create(const QString& text)
{
    m_bShowButton = ShowFromProfile();
    m_text = text;
    setMinimumHeight(fontMetrics().height() + 12);
    if (m_bShowButton == 1 && !m_pButton) {
        m_pButton = new CThemedButton(QStringLiteral("How Do I..."), this);
        m_pButton->setObjectName(QStringLiteral("HowDoIButton"));
        const QColor pale(255, 255, 196);
        m_pButton->SetColor(COwnerDrawButton::BTNST_COLOR_BK_IN, pale);
        m_pButton->SetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT, pale);
        m_pButton->SetColor(COwnerDrawButton::BTNST_COLOR_BK_FOCUS, pale);
        m_pButton->SetFlat(false);
        connect(m_pButton, &QPushButton::clicked, this, [this] { OnHowDoI(); });
        m_pButton->show();
    }
    show();
    PlaceButton();
    return 1;
}

// Create shows the bar before calling this, because a button in a hidden parent does not count as
// visible. In a bar 400 by 30, with cw 20 and bh 2, the button gets left 200, top 3, width 120 and
// height 22.
void CHowDoICaption::PlaceButton()
{
    if (!m_pButton || !m_pButton->isVisible())
        return;
    const int cw = style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, this);
    const int bh = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect r = rect();
    m_pButton->setGeometry(r.right() + 1 - 10 * cw, r.top() + bh + 1, 6 * cw,
                           r.height() - 2 * bh - 4);
}

void CHowDoICaption::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlaceButton();
}

void CHowDoICaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.setPen(palette().color(QPalette::BrightText));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

std::unique_ptr<QMenu> CHowDoICaption::BuildHowDoIMenu()
{
    m_HowDoI.Load();
    auto menu = std::make_unique<QMenu>(this);
    m_HowDoI.FillMenu(*menu, 200);
    return menu;
}

void CHowDoICaption::OnHowDoI()
{
    std::unique_ptr<QMenu> menu = BuildHowDoIMenu();
    // The button's geometry is in the bar's coordinates, as mapToGlobal expects. Without a button
    // the menu opens at the bar's top left corner.
    const QPoint at = m_pButton ? m_pButton->geometry().bottomLeft() + QPoint(15, 4) : QPoint();
    if (QAction* chosen = menu->exec(mapToGlobal(at)))
        OnTopic(chosen->data().toInt());
}

void CHowDoICaption::OnTopic(int id)
{
    if (m_bShowButton != 1)
        return;
    OpenMainWindowTopic(this, id, m_pBalloon);
}
