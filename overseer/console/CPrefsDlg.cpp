/*
 * Runs a preferences dialog in which a tree on the left chooses which page fills one shared
 * rectangle on the right. Pages are registered with AddPage before the dialog initialises, and
 * each is created when first shown. A tree selection goes through OnSelectionChanged, which can
 * ask the old page to store its data and may undo the move, then ShowPage creates, loads and shows
 * the new one. The index in m_nCurPage links hiding, storing and help to the page on view. OK
 * first has the created pages store, then ends them and the dialog.
 */
#include "CPrefsDlg.h"

#include "SupervisorSwitches.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace qv::overseer {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

// ---- the page base

CSAPrefsSubDlg::CSAPrefsSubDlg(int templateId, QWidget* parent)
    : CDialog(parent, 292, 266), m_nTemplateId(templateId)
{
    // Plain widget flags let the page sit inside another widget instead of opening as a window of
    // its own.
    setWindowFlags(Qt::Widget);
}

bool CSAPrefsSubDlg::Create(QWidget* dialog)
{
    if (m_bCreated)
        return true;
    // Qt hides a widget when it is reparented, so the page stays invisible until ShowPage calls
    // show().
    setParent(dialog, Qt::Widget);
    // Set before InitDialog, so a Create reached from there returns at once instead of
    // initialising the page twice.
    m_bCreated = true;
    InitDialog();
    return true;
}

int CSAPrefsSubDlg::LoadPage(const QString& /*topic*/)
{
    return 1;
}

// Callers take 0 as a refusal: the dialog then stays on, or returns to, this page. The default
// accepts.
int CSAPrefsSubDlg::StorePage(int /*reason*/)
{
    return 1;
}

// A page ends with the dialog; it keeps its window until the dialog goes.
void CSAPrefsSubDlg::OnOK()
{
    EndDialog(IDOK);
}

void CSAPrefsSubDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CSAPrefsSubDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc never ends a page; Enter goes on to the dialog (its default button) unless a multi-line
    // edit took it first.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // An ignored key event travels on to the parent widget, which is the dialog once Create has
    // run.
    event->ignore();
}

// ---- the caption bar

CPrefsCaption::CPrefsCaption(QWidget* parent) : QWidget(parent)
{
    m_titleColour = palette().color(QPalette::Button);
}

void CPrefsCaption::SetText(const QString& text)
{
    m_strText = text;
    update();
}

void CPrefsCaption::SetConstantText(const QString& text)
{
    m_strConstant = text;
    // The constant text is painted into the cached background, so the cache must be dropped.
    // SetText needs only a repaint, because the title is drawn over the cache each time.
    m_background = QPixmap();
    update();
}

// Paints vertical bands from the right edge leftwards, darkening with the square of the distance.
// For w = 256 the step is 2; at k = 64, d is 128, so a channel of 200 loses 16384 * 200 / 65536 =
// 50 and becomes 150. The loop stops before the leftmost band, which keeps the black fill.
QPixmap CPrefsCaption::BuildGradient(const QSize& size, const QColor& colour)
{
    const int w = size.width(), h = size.height();
    QPixmap pixmap(qMax(w, 1), qMax(h, 1));
    pixmap.fill(Qt::black);
    if (w <= 0 || h <= 0)
        return pixmap;
    QPainter painter(&pixmap);
    const int step = qMax(w / 128, 1);
    // 64-bit, since the squared distance times a channel value could overflow an int on a very
    // wide bar.
    const long long w2 = static_cast<long long>(w) * w;
    const auto shade = [&](int c, int k) {
        const long long d = static_cast<long long>(k) * step;
        return static_cast<int>(c - d * d * c / w2);
    };
    int k = 1;
    for (int x = w; x > step; x -= step, ++k) {
        const QColor band(shade(colour.red(), k), shade(colour.green(), k),
                          shade(colour.blue(), k));
        painter.fillRect(QRect(x - step, 0, step, h), band);
    }
    return pixmap;
}

void CPrefsCaption::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // A null pixmap has size 0 x 0, so this covers both a dropped cache and a resized bar.
    if (m_background.size() != size()) {
        m_background = BuildGradient(size(), g_PanelColours.captionBack);
        QPainter over(&m_background);
        QFont constant(m_strFace.isEmpty() ? font().family() : m_strFace);
        constant.setPixelSize(18);
        constant.setWeight(QFont::Bold);
        over.setFont(constant);
        const QRect area = rect().adjusted(0, 0, -5, 0);
        const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        over.setPen(palette().color(QPalette::Shadow));
        // The shadow goes first, one pixel right and down, so that the real text lands on top of
        // it.
        over.drawText(area.translated(1, 1), flags, m_strConstant);
        over.setPen(g_PanelColours.captionText);
        over.drawText(area, flags, m_strConstant);
    }
    painter.drawPixmap(0, 0, m_background);
    QFont title = font();
    // Without a face name the widget's own font is used, and the set height and weight have no
    // effect.
    if (!m_strFace.isEmpty()) {
        title = QFont(m_strFace);
        title.setPixelSize(m_nHeight);
        title.setWeight(m_nWeight >= 700 ? QFont::Bold : QFont::Normal);
    }
    painter.setFont(title);
    painter.setPen(m_titleColour);
    painter.drawText(rect().adjusted(5, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strText);
}

// ---- the dialog

CPrefsDlg::CPrefsDlg(QWidget* parent) : CDialog(parent, 430, 300)
{
    setObjectName(QStringLiteral("PrefsDlg"));
}

CPrefsDlg::~CPrefsDlg() = default;

bool CPrefsDlg::AddPage(int pageId, CSAPrefsSubDlg* page, const QString& caption,
                        const QString& topic, int image, CSAPrefsSubDlg* parent)
{
    // The tree is filled once, in OnInitDialog, so a page added after that would have no item; it
    // is refused.
    if (m_pTree || !page)
        return false;
    auto item = std::make_unique<PageTreeItem>();
    item->pPage = page;
    item->nTemplateId = page->TemplateId();
    item->pParent = parent;
    item->strCaption = caption;
    item->strTopic = topic.left(40);
    item->nImage = image;
    item->nPageId = pageId;
    m_pages.push_back(std::move(item));
    return true;
}

CSAPrefsSubDlg* CPrefsDlg::CurrentPageObject() const
{
    return m_nCurPage >= 0 ? m_pages[static_cast<size_t>(m_nCurPage)]->pPage : nullptr;
}

bool CPrefsDlg::OnInitDialog()
{
    m_pTree = AddControl<QTreeWidget>(IDC_PAGE_TREE, 7, 7, 120, 233);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMouseTracking(true); // hot tracking
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setRootIsDecorated(true);
    auto* etched = AddControl<QFrame>(IDC_STATIC, 7, 244, 120, 49);
    etched->setFrameStyle(QFrame::Box | QFrame::Sunken);
    AddButton(IDOK, QStringLiteral("OK"), 12, 250, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 72, 250, 50, 14);
    auto* help = AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 42, 272, 50, 14);
    connect(help, &QPushButton::clicked, this, [this] { OnCommand(IDC_HELP_BUTTON); });
    m_pCaption = AddControl<CPrefsCaption>(IDC_CAPTION_BAR, 133, 7, 291, 12);
    auto* frame = AddControl<QFrame>(IDC_PAGE_FRAME, 133, 22, 292, 270);
    // The frame serves to turn the dialog's layout units into a pixel rectangle for the pages, and
    // is itself never seen.
    frame->hide();
    m_pageRect = frame->geometry().adjusted(2, 2, -2, -2);

    setWindowTitle(m_strTitle);
    m_pCaption->SetTitleColor(palette().color(QPalette::Button));
    m_pCaption->SetTitleWeight(700);
    m_pCaption->SetTitleHeight(14);
    m_pCaption->SetTitleFace(QStringLiteral("Verdana"));
    m_pCaption->SetConstantText(m_strConstantText);

    const QIcon images[] = {QIcon(), style()->standardIcon(QStyle::SP_DirIcon),
                            style()->standardIcon(QStyle::SP_FileDialogDetailedView)};
    for (size_t i = 0; i < m_pages.size(); ++i) {
        PageTreeItem& page = *m_pages[i];
        // A parent is found only if it was added before its child; otherwise the child becomes a
        // top-level item.
        const auto parent = page.pParent ? m_treeItems.find(page.pParent) : m_treeItems.end();
        auto* item = parent != m_treeItems.end() ? new QTreeWidgetItem(parent->second)
                                                 : new QTreeWidgetItem(m_pTree);
        item->setText(0, page.strCaption);
        if (page.nImage >= 0 && page.nImage < 3)
            item->setIcon(0, images[page.nImage]);
        // The item carries its page's position in m_pages, so that order must not change once the
        // tree is built.
        item->setData(0, kIndexRole, static_cast<int>(i));
        page.pTreeItem = item;
        m_treeItems[page.pPage] = item;
    }
    m_pTree->expandAll();
    // Connected after filling, so that building the tree cannot trigger page changes.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CPrefsDlg::OnSelectionChanged);

    int first = -1;
    // A start id takes precedence over a start page pointer. If the id matches nothing, no page is
    // shown; the pointer and the first page are not tried.
    if (m_nStartPageId != -1) {
        for (size_t i = 0; i < m_pages.size() && first < 0; ++i)
            if (m_pages[i]->nPageId == m_nStartPageId)
                first = static_cast<int>(i);
    } else if (m_pStartPage) {
        for (size_t i = 0; i < m_pages.size() && first < 0; ++i)
            if (m_pages[i]->pPage == m_pStartPage)
                first = static_cast<int>(i);
    } else if (!m_pages.empty()) {
        first = 0;
    }
    if (first >= 0 && ShowPage(first))
        m_nCurPage = first;
    return true;
}

int CPrefsDlg::IndexOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

// Leaves m_nCurPage to the caller, which sets it only on success. LoadPage runs at every showing,
// not just the first, so a page must cope with repeated loads.
bool CPrefsDlg::ShowPage(int n)
{
    if (n < 0 || n >= static_cast<int>(m_pages.size()))
        return false;
    PageTreeItem& page = *m_pages[static_cast<size_t>(n)];
    m_pCaption->SetText(page.strCaption);
    if (!page.pPage->Create(this))
        return false;
    page.pPage->setGeometry(m_pageRect);
    page.pPage->LoadPage(page.strTopic);
    page.pPage->show();
    if (page.strTopic.isEmpty())
        page.pPage->setFocus(Qt::OtherFocusReason);
    if (page.pTreeItem) {
        // Blocks currentItemChanged, so moving the highlight here does not re-enter
        // OnSelectionChanged.
        const QSignalBlocker block(m_pTree);
        m_pTree->setCurrentItem(page.pTreeItem);
    }
    return true;
}

void CPrefsDlg::HideCurrentPage()
{
    m_pCaption->SetText(QString());
    if (CSAPrefsSubDlg* page = CurrentPageObject(); page && page->HasWindow())
        page->hide();
}

// Switches without asking the old page to store, unlike SelectPage, whose tree selection goes
// through OnSelectionChanged.
void CPrefsDlg::ActivatePage(int n)
{
    HideCurrentPage();
    if (ShowPage(n))
        m_nCurPage = n;
}

void CPrefsDlg::SelectPage(int index)
{
    if (index >= 0 && index < static_cast<int>(m_pages.size()) && m_pages[index]->pTreeItem)
        m_pTree->setCurrentItem(m_pages[static_cast<size_t>(index)]->pTreeItem);
}

void CPrefsDlg::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bSelecting)
        return;
    CSAPrefsSubDlg* page = CurrentPageObject();
    if (m_bValidateBeforeChange && page && page->HasWindow()) {
        // Remembered before StorePage, which may move the focus, for instance by showing a
        // message.
        QWidget* focus = QApplication::focusWidget();
        if (page->StorePage(kStoreOnLeave) == 0) {
            // The page stays, and so does the focus.
            m_bSelecting = true;
            // Putting the highlight back emits the same signal again; m_bSelecting makes that
            // nested call return at once.
            m_pTree->setCurrentItem(previous);
            m_bSelecting = false;
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A page may rename its own tree entry while storing; the text is read as Latin-1.
        if (page->m_szCaption[0] && previous)
            previous->setText(0, QString::fromLatin1(page->m_szCaption));
    }
    const int n = IndexOf(current);
    if (n >= 0 && n != m_nCurPage) {
        HideCurrentPage();
        if (ShowPage(n))
            m_nCurPage = n;
    }
}

// Pages never opened are skipped. The first refusal stops the loop and brings that page forward,
// while pages before it have already stored.
bool CPrefsDlg::ValidateAllPages()
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CSAPrefsSubDlg* page = m_pages[i]->pPage;
        if (page->HasWindow() && page->StorePage(kStoreOnOK) == 0) {
            ActivatePage(static_cast<int>(i));
            return false;
        }
    }
    return true;
}

void CPrefsDlg::OnOK()
{
    // All pages must accept before any is ended, so a refusal leaves the whole dialog open and
    // usable.
    if (!ValidateAllPages())
        return;
    for (const auto& page : m_pages)
        if (page->pPage->HasWindow())
            page->pPage->OnOK();
    EndDialog(IDOK);
}

void CPrefsDlg::OnCancel()
{
    for (const auto& page : m_pages)
        if (page->pPage->HasWindow())
            page->pPage->OnCancel();
    EndDialog(IDCANCEL);
}

bool CPrefsDlg::OnCommand(int id)
{
    if (id == IDC_HELP_BUTTON) {
        if (CSAPrefsSubDlg* page = CurrentPageObject(); page && page->HasWindow())
            page->OnPageHelp();
        // Counts as handled even when no page is on view.
        return true;
    }
    return CDialog::OnCommand(id);
}

void CPrefsDlg::keyPressEvent(QKeyEvent* event)
{
    // Swallowed here so that Esc does not reach the base class and cancel the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CDialog::keyPressEvent(event);
}

} // namespace qv::overseer
