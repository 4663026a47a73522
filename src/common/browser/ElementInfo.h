#pragma once

#include "BrowserElement.h"

#include <QString>

// What the page tells about one element, read in one walk.
struct ElementInfo {
    BrowserElement element;
    QString tagName;    // upper case, as the document reports it ("INPUT")
    QString text;       // inner text, trimmed
    QString inputType;  // for INPUT elements ("text", "password", "submit"); else empty
    QString value;      // for elements that carry a value; else empty
    QString onload;     // the onload attribute's text
    QString name;       // name attribute
    QString id;
};
