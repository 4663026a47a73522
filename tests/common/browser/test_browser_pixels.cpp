#include "BrowserTestSupport.h"
#include "common/browser/BrowserPane.h"
#include "common/WaitPumping.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace BrowserTestSupport;

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    }
    return colours.size();
}

TEST(BrowserPanePixels, ForeignImageIsTakenFromTheScreenWithoutAFetch)
{
    BrowserPane pane;
    pane.resize(640, 480);
    pane.show();
    ASSERT_TRUE(load(pane, QStringLiteral("/test/picture")));

    ElementQuery foreign;
    foreign.nameOrId = QStringLiteral("foreign");
    const BrowserElement image = pane.findElement(foreign);
    ASSERT_FALSE(image.isNull());

    const QString fetchesBefore = fetchText(QStringLiteral("/test/picture-count"));
    QImage picture;
    // The foreign image may still be on its way when the page is complete.
    ASSERT_TRUE(WaitUntil([&] {
        picture = image.picture();
        return !picture.isNull() && distinctColours(picture) > 2;
    }, QDeadlineTimer(20000)));
    // The element's own rectangle, drawn: background, noise and four digits.
    EXPECT_NEAR(picture.width(), 80 * picture.devicePixelRatio(), 2);
    EXPECT_NEAR(picture.height(), 30 * picture.devicePixelRatio(), 2);
    EXPECT_GT(distinctColours(picture), 8);
    EXPECT_EQ(fetchText(QStringLiteral("/test/picture-count")), fetchesBefore);
}

TEST(BrowserPanePixels, ElementOutsideTheViewIsScrolledIntoIt)
{
    BrowserPane pane;
    pane.resize(320, 200);
    pane.show();
    // A long page whose last row lies far below the pane's bottom edge.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/big?rows=300")));
    ElementQuery last;
    last.nameOrId = QStringLiteral("chk_300");
    const BrowserElement box = pane.findElement(last);
    ASSERT_FALSE(box.isNull());
    const QImage picture = box.picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 4);
    EXPECT_GT(distinctColours(picture), 1); // a drawn check box, not blank page
}

} // namespace
