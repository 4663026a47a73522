#pragma once

#include <QString>

// Addresses the ranking check and the keyword look-up load for a keyword.
//
// A keyword goes into the address as typed, except that "%", "&", "#", "+" and
// blanks are percent-encoded: left alone they would end the parameter, start a
// fragment or read as a blank ("c++" would be searched as "c  ", "a&area=5"
// would add a parameter of its own).
QString EscapeQueryCharacters(const QString &keyword);

// SearchSite + "/s?wd=" + the keyword (non-ASCII left for the pane to encode).
QString PublicSearchAddress(const QString &searchSite, const QString &keyword);

// ConsoleSite + "/fc-mc/spread/preview.do?userid=...&vcode=&keyword=...&area=N",
// the keyword percent-encoded as UTF-8.
QString PreviewAddress(const QString &consoleSite, const QString &userId, const QString &keyword, int areaCode);

// The keyword in the form the pane's completed address shows it.
QString KeywordAsSent(const QString &keyword);
