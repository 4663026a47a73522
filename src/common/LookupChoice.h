#pragma once

#include <QString>

// What the look-up boxes of the ranking panel say at the moment of a double
// click or a region change: which look-ups run, the two regions, and whether
// the keyword also goes to the clipboard. The ranking panel gives it and the
// look-up takes it; it stands below both, since neither subsystem includes
// the other.
struct LookupChoice {
    bool price = false;    // "价格"
    bool preview1 = false; // "实况1"
    QString region1;       // upper region box
    bool preview2 = false; // "实况2"
    QString region2;       // lower region box
    bool copy = false;     // "复制"

    bool anyLookup() const { return price || preview1 || preview2; }
};
