/*
 * Renders a ProgressBar off screen and reads the pixels of its picture. Both ends of the colour
 * run get the same value, so the row between the edges must show a single colour.
 */
#include "widgets/ProgressBar.h"
#include "widgets/Twips.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(BannerPixels, TheBannerIsAUniformBeigeStripInsideItsEtchedEdge)
{
    ProgressBar banner;
    banner.setGeometry(twipsRect(0, 0, 12465, 705));
    banner.setFromColor(14215660);
    banner.setToColor(14215660);
    banner.setValue(100);
    banner.setBorderStyle(ProgressBar::Etched);
    banner.setBackColor(0x00FFFFFF);

    const QImage image = banner.grab().toImage();
    ASSERT_EQ(image.size(), banner.size());
    // The number keeps red in its lowest byte, while qRgb takes red first.
    const QRgb beige = qRgb(0xEC, 0xE9, 0xD8);  // 14215660 = 0x00D8E9EC
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), beige);
    // Inside the two-pixel edge every pixel of the middle row has the colour.
    const int y = image.height() / 2;
    for (int x = 2; x < image.width() - 2; ++x)
        ASSERT_EQ(image.pixel(x, y), beige) << x;
    EXPECT_NE(image.pixel(0, y), beige);
}

} // namespace
