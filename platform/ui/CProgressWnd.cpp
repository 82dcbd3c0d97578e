/*
 * Shows a progress window that stays responsive while a loop runs on the GUI thread. Create builds
 * the window and Begin adds the modal run; the loop then moves the position and pumps events,
 * which is how a click, Escape or closing the window gets to Cancel. The child widget pointers are
 * valid only while m_wnd is set, and a pump can clear it in mid-loop, so the methods test m_wnd
 * before they use them.
 */
#include "CProgressWnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

// The window hands Escape to its owner instead of acting on it itself.
class CProgressWnd::Popup final : public QWidget
{
public:
    explicit Popup(CProgressWnd& owner)
        : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_owner(owner)
    {
        setObjectName(QStringLiteral("CProgressWnd"));
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && m_owner.m_cancelOnEscape) {
            m_owner.Cancel();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // In a modal run Cancel only schedules the deletion, so this object still exists for the
        // base call below.
        m_owner.Cancel();
        QWidget::closeEvent(e);
    }

private:
    CProgressWnd& m_owner;
};

CProgressWnd::CProgressWnd() = default;

CProgressWnd::CProgressWnd(QWidget* parent, const QString& title, bool smooth)
{
    Create(parent, title, smooth);
}

CProgressWnd::~CProgressWnd()
{
    Close();
}

bool CProgressWnd::Create(QWidget* parent, const QString& title, bool smooth)
{
    if (m_wnd)
        return true;
    m_title = title;
    m_cancelled = false;
    // Without a parent the active window is taken, and there may be none. The QPointer also turns
    // null when the main window is destroyed, hence the later tests.
    m_main = parent ? parent->window() : QApplication::activeWindow();
    auto* wnd = new Popup(*this);
    m_wnd = wnd;
    wnd->setWindowTitle(title);
    wnd->setCursor(Qt::BusyCursor);

    m_text = new QLabel(wnd);
    m_text->setObjectName(QStringLiteral("id%1").arg(IDC_TEXT));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(wnd);
    m_bar->setObjectName(QStringLiteral("id%1").arg(IDC_PROGRESS));
    m_bar->setTextVisible(false);
    // Qt's styles draw one kind of bar; the smooth flag only mattered to the old control.
    (void)smooth;
    m_button = new QPushButton(m_buttonText, wnd);
    m_button->setObjectName(QStringLiteral("id%1").arg(IDC_CANCEL));
    QObject::connect(m_button, &QPushButton::clicked, wnd, [this] { Cancel(); });

    // Four lines of text above the bar and the button, 10 pixels apart.
    QFontMetrics fm(wnd->font());
    const int margin = 10, width = 390;
    const int edge = wnd->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QRect text(margin, margin, width, fm.height() * 4);
    const int buttonWidth = fm.horizontalAdvance(m_buttonText + QStringLiteral("  ")) + 4 * edge;
    const int buttonHeight = fm.height() + 3 * edge;
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. With a font height
    // of 16 and a frame of 1 the text ends at y 73, so the button starts at y 84 and is 19 high;
    // the window is 410 wide.
    const QRect button(text.right() + 1 - buttonWidth, text.bottom() + 1 + margin, buttonWidth,
                       buttonHeight);
    m_text->setGeometry(text);
    m_button->setGeometry(button.adjusted(0, -2, 0, 2));
    m_bar->setGeometry(QRect(QPoint(text.left(), button.top() + edge),
                             QPoint(button.left() - margin, button.bottom() - edge)));
    // The extra 2 makes room for the button, which was stretched by 2 pixels at its lower edge.
    wnd->setFixedSize(text.right() + 1 + margin, button.bottom() + 1 + margin + 2);
    if (QScreen* screen = QApplication::primaryScreen())
        wnd->move(screen->availableGeometry().center() - wnd->rect().center());

    // SetRange may have been called before there was a window; the kept values reach the new bar
    // here.
    SetRange(m_lower, m_upper, m_step);
    wnd->show();
    return true;
}

bool CProgressWnd::Begin(const QString& title, bool smooth, QWidget* mainWindow)
{
    if (!m_wnd && !Create(mainWindow, title, smooth))
        return false;
    if (mainWindow)
        m_main = mainWindow->window();
    if (m_main)
        m_main->setEnabled(false);
    m_wnd->setEnabled(true);
    m_modal = true;
    return true;
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    if (m_wnd)
        m_bar->setRange(lower, upper);
}

void CProgressWnd::SetText(const QString& text)
{
    if (m_wnd)
        m_text->setText(text);
}

int CProgressWnd::StepIt()
{
    if (!m_wnd)
        return m_pos;
    return SetPos(m_pos + m_step);
}

int CProgressWnd::SetPos(int pos)
{
    if (!m_wnd)
        return m_pos;
    m_wnd->show();
    m_pos = pos;
    // The long long keeps the product from overflowing: 30,000,000 * 100 does not fit an int. With
    // a range of 0 to 200, position 50 gives 25. An empty range gives 0 instead of dividing by
    // zero.
    int percent = m_upper > m_lower
        ? static_cast<int>(static_cast<long long>(pos) * 100 / (m_upper - m_lower))
        : 0;
    if (percent != m_percent) {
        m_percent = percent;
        m_wnd->setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_title).arg(percent));
    }
    // QProgressBar ignores a value outside its range, so the bar gets the nearest end while m_pos
    // keeps the value as given. std::clamp requires that lower does not exceed upper.
    m_bar->setValue(std::clamp(pos, m_lower, m_upper));
    return m_pos;
}

void CProgressWnd::PeekAndPump(bool cancelOnEscape)
{
    // Stored before the events run, because keyPressEvent reads it while they are handled.
    m_cancelOnEscape = cancelOnEscape;
    if (m_modal && m_wnd && !m_wnd->isActiveWindow())
        m_wnd->activateWindow();
    if (!m_cancelled)
        QApplication::processEvents();
}

void CProgressWnd::Hide()
{
    if (m_wnd && m_wnd->isVisible())
        m_wnd->hide();
}

void CProgressWnd::Cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Hide();
    if (m_modal && m_wnd) {
        // The window goes once its own event (the click) is over.
        m_wnd->deleteLater();
        m_wnd = nullptr;
    }
    if (m_main) {
        m_main->setEnabled(true);
        m_main->raise();
        m_main->activateWindow();
    }
}

void CProgressWnd::Close()
{
    if (m_modal && m_main)
        m_main->setEnabled(true);
    m_modal = false;
    // Deletes at once, unlike Cancel, so Close must not run inside one of the window's own event
    // handlers. After a modal Cancel the pointer is already null and the delete does nothing.
    delete m_wnd.data();
    m_wnd = nullptr;
}
