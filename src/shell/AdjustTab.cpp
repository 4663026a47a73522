/*
 * Builds the browser panes of one tab page with their address bars, toggle images and two
 * draggable splitter bars, and places them from the rectangles in MainLayout. While a splitter is
 * dragged, only the layout numbers and the bar itself follow; on release the relayout callback is
 * run. applyLayout copies the finished rectangles to the widgets and computes none itself.
 */
#include "AdjustTab.h"

#include "NavigationBar.h"
#include "SplitterBar.h"
#include "common/browser/BrowserPane.h"
#include "widgets/ClickImage.h"
#include "widgets/Twips.h"

namespace {

void setTwips(QWidget *w, const TwipRect &r)
{
    w->setGeometry(twipsRect(r.left, r.top, r.width, r.height));
}

BrowserPane *pane(QWidget *page, const char *name)
{
    auto *p = new BrowserPane(page);
    p->setObjectName(QLatin1String(name));
    return p;
}

} // namespace

AdjustTab::AdjustTab(QWidget *page, MainLayout &layout, std::function<void()> relayout)
    : QObject(page)
    , m_layout(layout)
    , m_relayout(std::move(relayout))
{
    setObjectName(QStringLiteral("AdjustTab"));
    // The panes come first because the table below copies their pointers.
    WebBrowser2 = pane(page, "WebBrowser2");
    WebBrowser1 = pane(page, "WebBrowser1");
    WebBrowser6 = pane(page, "WebBrowser6");

    Picture1 = new SplitterBar(page);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture4 = new SplitterBar(page);
    Picture4->setObjectName(QStringLiteral("Picture4"));

    const struct {
        // A reference to the member pointer, so the loop below stores each new bar in Picture2,
        // Picture3 or Picture5. The pane is held by value and must already exist.
        NavigationBar *&bar;
        const char *name, *toolbar, *box, *hide;
        BrowserPane *pane;
        NavigationBar::RecordOn recordOn;
    } bars[] = {
        {Picture2, "Picture2", "Toolbar1", "Combo4", "Image1", WebBrowser2, NavigationBar::RecordOn::NavigationComplete},
        {Picture3, "Picture3", "Toolbar2", "Combo5", "Image2", WebBrowser1, NavigationBar::RecordOn::DocumentComplete},
        {Picture5, "Picture5", "Toolbar5", "Combo3", "Image6", WebBrowser6, NavigationBar::RecordOn::DocumentComplete},
    };
    for (const auto &b : bars) {
        b.bar = new NavigationBar(QLatin1String(b.toolbar), QLatin1String(b.box), page);
        b.bar->setObjectName(QLatin1String(b.name));
        // A child widget paints no background by default, and what lies beneath the bar could show
        // through.
        b.bar->setAutoFillBackground(true);
        b.bar->attach(b.pane, b.recordOn);
        NavigationBar *bar = b.bar;
        connect(bar->addHideImage(QLatin1String(b.hide)), &ClickImage::clicked, bar, &QWidget::hide);
        // The address bars start hidden; the toggle images below bring them up.
        bar->hide();
    }

    const struct {
        ClickImage *&image;
        const char *name;
        // Copied by value, so this table has to follow the loop that creates the bars; before it,
        // the pointers would not yet lead to them.
        NavigationBar *bar;
    } toggles[] = {{Image3, "Image3", Picture2}, {Image4, "Image4", Picture3}, {Image5, "Image5", Picture5}};
    for (const auto &t : toggles) {
        t.image = new ClickImage(ClickImage::Kind::ToggleStrip, page);
        t.image->setObjectName(QLatin1String(t.name));
        // The handler outlives the table and the loop, so it captures this copy of the pointer and
        // not the entry.
        NavigationBar *bar = t.bar;
        connect(t.image, &ClickImage::clicked, bar, [bar] {
            bar->setVisible(!bar->isVisible());
            // Brings a bar that has just been shown above the pane it overlaps.
            bar->raise();
        });
    }

    // Dragging a bar: it follows the pointer while the left button is held;
    // the release drops it for good and lays the panes out around it.
    auto wire = [this](SplitterBar *bar, Splitter kind, int &grab) {
        // grab refers to a member of this object, which lets the three handlers share it after the
        // constructor has returned; a local variable passed here would dangle.
        connect(bar, &SplitterBar::pressed, this, [&grab](int y) { grab = y; });
        connect(bar, &SplitterBar::dragged, this, [this, bar, kind, &grab](int y) {
            DragSplitter(m_layout, kind, y, grab);
            // Each step is measured from the previous one: a press at 5 followed by moves to 8 and
            // 12 passes the pairs 8 and 5, then 12 and 8.
            grab = y;
            const TwipRect &r = kind == Splitter::Upper ? m_layout.Picture1 : m_layout.Picture4;
            // Only the bar moves during the drag; the panes keep their places until the release.
            setTwips(bar, r);
        });
        connect(bar, &SplitterBar::released, this, [this, kind, &grab](int y) {
            DropSplitter(m_layout, kind, y, grab);
            // Runs after DropSplitter, so the callback finds the layout with the bar's final
            // position.
            m_relayout();
        });
    };
    wire(Picture1, Splitter::Upper, SplitterGrabY);
    wire(Picture4, Splitter::Lower, LowerSplitterGrabY);
}

// The layout must be up to date before this is called. The constructor does not call it, so the
// widgets have no layout positions until then.
void AdjustTab::applyLayout()
{
    const MainLayout &l = m_layout;
    setTwips(WebBrowser2, l.WebBrowser2);
    setTwips(WebBrowser1, l.WebBrowser1);
    setTwips(WebBrowser6, l.WebBrowser6);
    setTwips(Picture1, l.Picture1);
    setTwips(Picture4, l.Picture4);
    setTwips(Picture2, l.Picture2);
    setTwips(Picture3, l.Picture3);
    setTwips(Picture5, l.Picture5);
    // The box sits inside its bar, so it takes only a width from the layout, not a rectangle.
    Picture2->setBoxWidth(l.Combo4.width);
    Picture3->setBoxWidth(l.Combo5.width);
    Picture5->setBoxWidth(l.Combo3.width);
    setTwips(Image3, l.Image3);
    setTwips(Image4, l.Image4);
    setTwips(Image5, l.Image5);
    // Bars and address bars stay above the panes they overlap.
    for (QWidget *w : {static_cast<QWidget *>(Picture1), static_cast<QWidget *>(Picture4),
                       static_cast<QWidget *>(Picture2), static_cast<QWidget *>(Picture3),
                       static_cast<QWidget *>(Picture5), static_cast<QWidget *>(Image3),
                       static_cast<QWidget *>(Image4), static_cast<QWidget *>(Image5)})
        w->raise();
}
