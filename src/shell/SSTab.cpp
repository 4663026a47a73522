/*
 * Shows one page at a time under a tab strip, with page and tab sharing one index. Each change of
 * the tab bar's current tab, by click or by setCurrentIndex(), runs showCurrentPage() and then
 * emits currentChanged(). Since pages cover the strip's area too, the strip is raised above them.
 */
#include "SSTab.h"

#include "widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {
constexpr int kStripTwips = 345;
}

SSTab::SSTab(QWidget *parent)
    : QWidget(parent)
    , m_tabBar(new QTabBar(this))
{
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        showCurrentPage();
        emit currentChanged(index);
    });
}

// The page joins m_pages before its tab is added, because the first tab makes QTabBar emit
// currentChanged at once and showCurrentPage() must find the page. Page names start with the tab
// set's own object name, so set that first.
QWidget *SSTab::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    page->setObjectName(objectName() + QStringLiteral("_page%1").arg(m_pages.size()));
    page->setGeometry(rect());
    page->installEventFilter(this);
    m_pages << page;
    m_tabBar->addTab(caption);
    m_tabBar->raise();
    showCurrentPage();
    return page;
}

QWidget *SSTab::page(int index) const
{
    // An index out of range gives a null pointer.
    return m_pages.value(index);
}

int SSTab::count() const
{
    return int(m_pages.size());
}

int SSTab::currentIndex() const
{
    return m_tabBar->currentIndex();
}

void SSTab::setCurrentIndex(int index)
{
    m_tabBar->setCurrentIndex(index);
}

void SSTab::showCurrentPage()
{
    const int current = m_tabBar->currentIndex();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == current);
    m_tabBar->raise();
}

void SSTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int strip = twipsToPixels(kStripTwips);
    m_tabBar->setGeometry(0, 0, width(), strip);
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(rect());
}

bool SSTab::eventFilter(QObject *watched, QEvent *event)
{
    // Double clicks on the strip or on a page's bare background count; those on
    // the page's controls belong to the controls, even to a label that ignores
    // them and lets Qt hand them on to the page.
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *page = static_cast<QWidget *>(watched);
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (watched == m_tabBar || (m_pages.contains(page) && !page->childAt(at)))
            emit doubleClicked();
    }
    // The filter just observes: the base class returns false, so the click still reaches its
    // widget.
    return QWidget::eventFilter(watched, event);
}

void SSTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the strip's lower edge, so tabs and frame meet.
    frame.rect = rect().adjusted(0, twipsToPixels(kStripTwips) - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabBar->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
