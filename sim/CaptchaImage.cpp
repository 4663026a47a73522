/*
 * Makes the picture codes of the sign-in form and draws them as PNG images without any font. A
 * code is either drawn at random from a reduced alphabet or checked against the full set of
 * characters that have a glyph. Drawing looks up each character's bit rows and paints them
 * enlarged over a noisy light background. Colours, noise and glyph offsets are random on each
 * call, so the same code gives a different picture every time.
 */
#include "CaptchaImage.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// Random codes leave out 0, 1, I and O; a fixed code may use them.
const char kAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// A character's position here is its row in kGlyphs, so the two must be changed together and keep
// the same order.
const char kGlyphChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// 5x7 glyphs in the order of kGlyphChars, one byte per row.
const quint8 kGlyphs[][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
};
// The string's size counts its terminating zero, hence the minus one. This catches a missing or
// surplus glyph, but not two in the wrong order.
static_assert(sizeof(kGlyphs) / sizeof(kGlyphs[0]) == sizeof(kGlyphChars) - 1, "one glyph per character");

const quint8 kBlank[7] = {};

constexpr int kScale = 3;
// With up to 2 pixels of sideways shift per glyph, the gap between neighbours varies from 2 to 6
// pixels, so glyphs never touch.
constexpr int kCell = 19; // 15 pixels of glyph and a gap

} // namespace

QString CaptchaImage::alphabet()
{
    return QString::fromLatin1(kAlphabet);
}

QString CaptchaImage::randomCode()
{
    QRandomGenerator *random = QRandomGenerator::global();
    QString code;
    // The bound is exclusive and leaves out the terminating zero: 32 characters give indexes 0 to
    // 31.
    for (int i = 0; i < Length; ++i)
        code += QLatin1Char(kAlphabet[random->bounded(int(sizeof(kAlphabet) - 1))]);
    return code;
}

bool CaptchaImage::isValidCode(const QString &code)
{
    // The length is checked first, so an empty code is refused here rather than passing the loop
    // with nothing to test.
    if (code.size() != Length)
        return false;
    for (const QChar c : code) {
        if (!QLatin1String(kGlyphChars).contains(c.toUpper()))
            return false;
    }
    return true;
}

const quint8 *CaptchaImage::glyph(QChar c)
{
    // An unknown character gives -1, which must not reach the table; the blank glyph draws nothing
    // but still takes up its cell.
    const qsizetype i = QLatin1String(kGlyphChars).indexOf(c.toUpper());
    return i < 0 ? kBlank : kGlyphs[i];
}

QByteArray CaptchaImage::png(const QString &code)
{
    QRandomGenerator *random = QRandomGenerator::global();
    // Gives a value from `from` to 255, as the random bound is exclusive.
    auto light = [random](int from) { return from + random->bounded(256 - from); };

    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(qRgb(light(225), light(225), light(225)));
    {
        // Noise stays well above the glyphs' darkness so it never hides them.
        QPainter painter(&image);
        for (int i = 0; i < 3; ++i) {
            painter.setPen(QColor(light(170), light(170), light(170)));
            painter.drawLine(random->bounded(Width), random->bounded(Height), random->bounded(Width),
                             random->bounded(Height));
        }
        for (int i = 0; i < 40; ++i) {
            painter.setPen(QColor(light(160), light(160), light(160)));
            painter.drawPoint(random->bounded(Width), random->bounded(Height));
        }
    }

    // The painter's scope has ended, so the glyphs go straight onto the finished background and no
    // noise is drawn over them. A longer code is cut to four characters, for which the width is
    // laid out; a shorter one leaves cells empty.
    for (int n = 0; n < qMin(int(code.size()), int(Length)); ++n) {
        const quint8 *rows = glyph(code[n]);
        // Each ink channel is at most 89 while noise starts at 160, which keeps the glyphs
        // distinct.
        const QRgb ink = qRgb(random->bounded(90), random->bounded(90), random->bounded(90));
        // The fourth glyph starts at most at 3 + 57 + 2 = 62 and ends at pixel 76, inside the
        // width of 80. Vertically, the lowest start of 6 plus 21 rows ends at 26, inside the
        // height of 30. Larger offsets, scale or cells need this sum redone, since setPixel needs
        // coordinates within the image.
        const int left = 3 + n * kCell + random->bounded(3);
        const int top = 3 + random->bounded(4);
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The mask starts at bit 4 for the leftmost column and reaches bit 0 at column 4.
                if (!(rows[row] & (0x10 >> col)))
                    continue;
                for (int dy = 0; dy < kScale; ++dy) {
                    for (int dx = 0; dx < kScale; ++dx)
                        image.setPixel(left + col * kScale + dx, top + row * kScale + dy, ink);
                }
            }
        }
    }

    QByteArray bytes;
    // The buffer writes into `bytes` without owning it, so `bytes` is declared first and outlives
    // it. It has to be open for writing before the image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
