#include "CEmbeddedSheet.h"

#include "CDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>

// A tab bar whose tabs are never narrower than a given width.
class CEmbeddedSheet::TabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;
    int minimumWidth = 0;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setWidth(std::max(size.width(), minimumWidth));
        return size;
    }
};

CEmbeddedSheet::CEmbeddedSheet(QWidget* parent) : QTabWidget(parent), m_tabBar(new TabBar(this))
{
    setTabBar(m_tabBar);
}

int CEmbeddedSheet::CreateInDialog(QWidget* parent)
{
    setParent(parent);
    setFocusPolicy(Qt::TabFocus);
    show();
    return 1;
}

void CEmbeddedSheet::PlaceOverControl(CDialog* parent, int placeholderId)
{
    const QWidget* placeholder = parent ? parent->GetDlgItem(placeholderId) : nullptr;
    if (!placeholder)
        return;
    const QRect r = placeholder->geometry();
    PlaceOverRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CEmbeddedSheet::PlaceOverRect(int left, int top, int right, int bottom)
{
    setGeometry(left, top, right - left, bottom - top);
    if (m_equalTabWidths)
        SetEqualTabWidths();
    // Each page is shown once, so that every page has been laid out.
    const int active = currentIndex();
    for (int i = 0; i < count(); ++i)
        setCurrentIndex(i);
    setCurrentIndex(active);
}

int CEmbeddedSheet::EqualTabWidth(int sheetWidth, int pages)
{
    if (pages <= 0)
        return 0;
    int width = sheetWidth / pages - pages;
    if (pages == 3)
        width -= 3;
    else if (pages == 2)
        width -= 6;
    return width;
}

void CEmbeddedSheet::SetEqualTabWidths()
{
    m_tabBar->minimumWidth = EqualTabWidth(width(), count());
    // Setting a text makes the bar measure its tabs again, and the sheet lay itself out anew.
    if (count() > 0)
        m_tabBar->setTabText(0, m_tabBar->tabText(0));
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &relayout);
}

int CEmbeddedSheet::MinimumTabWidth() const
{
    return m_tabBar->minimumWidth;
}

void CEmbeddedSheet::SetPageTitle(int index, const QString& title)
{
    setTabText(index, title);
}
