/*
 * Tests the small helpers beneath the widgets: twip conversion, BGR colours, typed property
 * reading and writing, and the counted hold on an owner window. Expected sizes and system colours
 * come from the running screen and palette, so a Qt application object is required. The hold test
 * is one sequence in which each step relies on the count left by the one before.
 */
#include "widgets/BgrColor.h"
#include "widgets/BorderlessWindow.h"
#include "widgets/OwnerHold.h"
#include "widgets/PropertyBag.h"
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(Twips, FollowTheScreensLogicalDpi)
{
    // An inch is 1440 twips, so that many must convert to the screen's dpi and back without loss.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_EQ(twipsToPixels(1440), qRound(dpi));
    EXPECT_EQ(pixelsToTwips(qRound(dpi)), 1440);
}

TEST(Twips, FifteenTwipsMakeAPixelAt96Dpi)
{
    // The numbers below hold only where a pixel is 1440 / 96 = 15 twips.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInch() != 96)
        GTEST_SKIP() << "screen is not at 96 dpi";
    struct Case { int twips; int pixels; };
    // Rounding goes to the nearest pixel: 7 / 15 is 0.47 and gives 0, while 8 / 15 is 0.53 and
    // gives 1.
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {195, 13}, {315, 21},
                          {390, 26}, {1995, 133}, {12465, 831}, {-15, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(pixelsToTwips(133), 1995);
    // frmLogin's close box.
    EXPECT_EQ(twipsRect(4290, 0, 225, 390), QRect(286, 0, 15, 26));
}

TEST(BgrColor, BytesAreBlueGreenRed)
{
    // 14215660 is 0x00D8E9EC.
    const QColor beige = bgrToColor(14215660);
    EXPECT_EQ(beige, QColor(0xEC, 0xE9, 0xD8));
    EXPECT_EQ(colorToBgr(beige), 14215660u);
    EXPECT_EQ(bgrToColor(0x00FF0000), QColor(0, 0, 255));
    // Only the three colour bytes of an ordinary value count.
    EXPECT_EQ(resolveBgr(0x01123456), 0x00123456u);
}

TEST(BgrColor, SystemColoursComeFromThePalette)
{
    const QPalette pal = QGuiApplication::palette();
    struct Case { quint32 bgr; QColor expected; };
    const Case cases[] = {
        {BgrButtonFace, pal.color(QPalette::Active, QPalette::Button)},
        {0x80000005, pal.color(QPalette::Active, QPalette::Base)},
        {0x80000008, pal.color(QPalette::Active, QPalette::Text)},
        {0x8000000D, pal.color(QPalette::Active, QPalette::Highlight)},
        {0x80000012, pal.color(QPalette::Active, QPalette::ButtonText)},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(isSystemBgr(c.bgr));
        // Comparing packed RGB values leaves out differences in how QColor stores a colour
        // internally.
        EXPECT_EQ(bgrToColor(c.bgr).rgb(), c.expected.rgb()) << std::hex << c.bgr;
        EXPECT_EQ(resolveBgr(c.bgr), colorToBgr(c.expected)) << std::hex << c.bgr;
    }
}

TEST(PropertyBag, TypedReadsFallBackToTheDefaultOnAbsentOrBadValues)
{
    const PropertyBag bag(QVariantMap{
        {"int", 42}, {"intText", " -7 "}, {"intWhole", 3.0}, {"intFraction", 2.5},
        {"intWord", "abc"}, {"intHuge", qint64(1) << 40},
        {"boolTrue", true}, {"boolMinusOne", -1}, {"boolZero", 0}, {"boolText", "False"},
        {"boolWord", "maybe"}, {"boolList", QVariantList{1}},
        {"colorSystem", qint64(-2147483633)}, {"colorPlain", 14215660}, {"colorTooBig", qint64(1) << 33},
        {"text", "关 闭 窗 口"}, {"textNumber", 12}, {"textList", QVariantList{"a"}},
        {"fontText", QFont(QStringLiteral("Verdana"), 9).toString()}, {"fontBad", "a,b,c,d"},
        {"fontNumber", 3},
    });
    // The defaults differ from the stored values, so a fallback cannot pass for a successful read.
    // Text is trimmed and 3.0 counts as whole, but 2.5 is refused rather than rounded, and 2 to
    // the power 40 does not fit an int.
    EXPECT_EQ(bag.readInt("int", 1), 42);
    EXPECT_EQ(bag.readInt("intText", 1), -7);
    EXPECT_EQ(bag.readInt("intWhole", 1), 3);
    EXPECT_EQ(bag.readInt("intFraction", 1), 1);
    EXPECT_EQ(bag.readInt("intWord", 1), 1);
    EXPECT_EQ(bag.readInt("intHuge", 1), 1);
    EXPECT_EQ(bag.readInt("absent", 1), 1);

    EXPECT_TRUE(bag.readBool("boolTrue", false));
    EXPECT_TRUE(bag.readBool("boolMinusOne", false));
    EXPECT_FALSE(bag.readBool("boolZero", true));
    EXPECT_FALSE(bag.readBool("boolText", true));
    // Reading the same bad word with both defaults shows that the result is the default and not a
    // fixed answer.
    EXPECT_TRUE(bag.readBool("boolWord", true));
    EXPECT_FALSE(bag.readBool("boolWord", false));
    EXPECT_FALSE(bag.readBool("boolList", false));
    EXPECT_TRUE(bag.readBool("absent", true));

    // The negative number is taken as its 32-bit pattern: 4294967296 - 2147483633 = 2147483663,
    // which is 0x8000000F. A value of 2 to the power 33 needs more than 32 bits and gives the
    // default.
    EXPECT_EQ(bag.readColor("colorSystem", 0), 0x8000000Fu);
    EXPECT_EQ(bag.readColor("colorPlain", 0), 14215660u);
    EXPECT_EQ(bag.readColor("colorTooBig", 5), 5u);

    EXPECT_EQ(bag.readString("text", "x"), QStringLiteral("关 闭 窗 口"));
    EXPECT_EQ(bag.readString("textNumber", "x"), QStringLiteral("12"));
    EXPECT_EQ(bag.readString("textList", "x"), QStringLiteral("x"));

    const QFont fallback(QStringLiteral("Courier"), 11);
    EXPECT_EQ(bag.readFont("fontText", fallback).family(), QStringLiteral("Verdana"));
    EXPECT_EQ(bag.readFont("fontBad", fallback), fallback);
    EXPECT_EQ(bag.readFont("fontNumber", fallback), fallback);
}

TEST(PropertyBag, WritingTheDefaultLeavesTheKeyAbsent)
{
    PropertyBag bag;
    bag.writeProperty("Steps", 100, 100);
    bag.writeProperty("Value", 30, 0);
    EXPECT_FALSE(bag.contains("Steps"));
    EXPECT_EQ(bag.readInt("Value", 0), 30);
    // Writing the default also removes the 30 stored earlier; leaving it there would bring the old
    // value back on the next load.
    bag.writeProperty("Value", 0, 0);
    EXPECT_FALSE(bag.contains("Value"));
}

TEST(OwnerHold, TheOwnerComesBackWithTheLastHold)
{
    QWidget owner;
    auto *first = new BorderlessWindow(&owner);
    auto *second = new BorderlessWindow(&owner);
    // Each window takes its own hold, and the owner is disabled while at least one remains.
    first->holdOwner(&owner);
    second->holdOwner(&owner);
    // Holding again (a window shown again) is still one hold.
    first->holdOwner(&owner);
    EXPECT_EQ(OwnerHold::count(&owner), 2);
    EXPECT_FALSE(owner.isEnabled());
    // Disabling a QWidget also disables its children, child windows included, so the holding
    // windows have to be enabled again to stay usable.
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());

    // A window that holds nothing lets go of nothing.
    BorderlessWindow bystander(&owner);
    bystander.releaseOwner();
    bystander.close();
    EXPECT_EQ(OwnerHold::count(&owner), 2);

    // The object is used again below, so closing must not delete it. Its hold goes with the close,
    // and the repeated release must not take the one that belongs to second.
    first->close();
    first->releaseOwner(); // closed, then released again: still one hold let go
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(second->isEnabled());
    // A window deleted without being closed lets go too.
    delete second;
    EXPECT_EQ(OwnerHold::count(&owner), 0);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(first->isEnabled());
    // With no hold left a further release does nothing, and the count stays at 0 instead of going
    // negative.
    OwnerHold::release(&owner);
    EXPECT_EQ(OwnerHold::count(&owner), 0);
}

} // namespace
