#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Cuts every piece of `text` that stands between `startMarker` and the next
// `endMarker` and joins the pieces with `separator`. The end marker's own
// position is where the next search starts, so its text may open the next piece.
QString ExtractBetween(const QString &text, const QString &startMarker,
                       const QString &endMarker, const QString &separator);

// Percent-encodes every non-ASCII UTF-16 code unit as UTF-8 bytes; ASCII passes
// unchanged. A surrogate is encoded on its own (three bytes), as results pages expect.
QString UTF8Encode(const QString &value);

// The ad platform's area code for a region name; "当前" and "" give 0, and an
// unknown name gives no value (it appends as empty text to an address).
std::optional<int> RegionCode(const QString &regionName);

// The region names in the order of the region boxes (37 entries, "当前" first).
const QStringList &RegionNames();

// RegionCode as the text that is appended to an address ("" for an unknown name).
QString RegionCodeText(const QString &regionName);

// `text` without leading and trailing spaces (U+0020 only: tabs, line breaks,
// full-width and no-break spaces stay).
QString TrimSpaces(const QString &text);
