#pragma once

#include <QByteArray>
#include <QString>

// The login page's four-character picture code. Random codes use upper-case
// letters and digits without the look-alikes 0/O and 1/I; the picture is drawn from
// a built-in 5x7 pixel font, so it needs no font database (the simulator
// runs without a GUI application object).
class CaptchaImage
{
public:
    static constexpr int Width = 80;
    static constexpr int Height = 30;
    static constexpr int Length = 4;

    // The characters of random codes.
    static QString alphabet();
    static QString randomCode();
    // Length ASCII letters and digits: what a fixed code may be. Letters are
    // drawn and compared in upper case.
    static bool isValidCode(const QString &code);

    // The character's seven glyph rows, bit 4 the leftmost column; all zero
    // for anything but an ASCII letter or digit.
    static const quint8 *glyph(QChar c);

    // A PNG of the code: dark glyphs three times their size on a light
    // background with light noise. An empty code gives the background only.
    static QByteArray png(const QString &code);
};
