// ExtractBetween and the three piece walks built on its rule (the parser's,
// the console lists', the page tests') against a plain reference walk: the
// same pieces, each standing in the text between its two markers.
#include "FuzzSupport.h"

#include "account/ConsoleList.h"
#include "common/TextHelpers.h"
#include "ranking/ResultParser.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

struct Piece {
    size_t at;
    size_t length;
};

// The walk of ExtractBetween, written plainly over std::u16string.
std::vector<Piece> referencePieces(const std::u16string &text, const std::u16string &start, const std::u16string &end)
{
    std::vector<Piece> pieces;
    if (start.empty() || end.empty())
        return pieces;
    size_t p = 0;
    for (;;) {
        const size_t found = text.find(start, p);
        if (found == std::u16string::npos)
            break;
        const size_t s = found + start.size();
        const size_t e = text.find(end, s);
        if (e == std::u16string::npos)
            break;
        pieces.push_back({s, e - s});
        p = e;
    }
    return pieces;
}

std::u16string u16(const QString &text)
{
    return text.toStdU16String();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // start U+0001 end U+0001 separator U+0001 text
    const QStringList parts = textOf(data, size).split(QChar(1));
    if (parts.size() < 4)
        return 0;
    const QString &start = parts[0];
    const QString &end = parts[1];
    const QString &separator = parts[2];
    const QString text = parts.mid(3).join(QChar(1));

    const std::u16string t = u16(text);
    const std::vector<Piece> expected = referencePieces(t, u16(start), u16(end));

    QString joined;
    QStringList all;
    for (const Piece &piece : expected) {
        FUZZ_CHECK(piece.at >= size_t(start.size()) && piece.at + piece.length + size_t(end.size()) <= t.size(),
                   "a piece outside the text");
        FUZZ_CHECK(t.compare(piece.at - size_t(start.size()), size_t(start.size()), u16(start)) == 0,
                   "a piece not after its start marker");
        FUZZ_CHECK(t.compare(piece.at + piece.length, size_t(end.size()), u16(end)) == 0,
                   "a piece not before its end marker");
        const QString cut = text.mid(qsizetype(piece.at), qsizetype(piece.length));
        all << cut;
        if (!joined.isEmpty())
            joined += separator;
        joined += cut;
    }

    const QString got = ExtractBetween(text, start, end, separator);
    FUZZ_CHECK(got == joined, printable(got).c_str());

    FUZZ_CHECK(PiecesBetween(text, start, end) == all, "the console lists' walk differs");

    // The parser's walk keeps pieces apart; empty ones before the first
    // non-empty piece vanish, as they do in the joined text.
    QStringList kept;
    for (const QString &piece : all) {
        if (!piece.isEmpty() || !kept.isEmpty())
            kept << piece;
    }
    FUZZ_CHECK(ExtractPieces(text, start, end) == kept, "the parser's walk differs");
    return 0;
}
