#pragma once

#include <QString>

// Rewrites the engine's serialisation of the body's children into the markup
// the page markers were written against: upper-case element names, lower-case
// attribute names, simple attribute values bare, other values in double quotes
// (only "&" and the quote escaped), style declarations as "NAME: value" joined
// by "; ", void elements without end tags. Text, comments, CDATA sections and
// the contents of raw-text elements (script, style, ...) pass through
// untouched; tags, comments and raw text begin and end where the HTML
// tokenizer has them. Rewriting the result again changes nothing. One linear pass.
QString LegacyMarkup(const QString &engineInnerHtml);
