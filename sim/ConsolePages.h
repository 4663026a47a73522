#pragma once

#include "SimLogin.h"

#include <QString>

// The advertiser console's pages (ConsoleSite), each for the account the
// session answers as. All share a navigation bar whose tool link is named
// "MainNavToolLink", the link the keep-alive clicks.
class ConsolePages
{
public:
    static QString home(const SimAccount &account);
    // Any console page: the frame with its navigation bar around `body`;
    // `head` goes into the document's head after the style sheet.
    static QString page(const QString &title, const SimAccount &account, const QString &body,
                        const QString &head = QString());
    // The price tool: input WordInput and button WordSearchBtn, and the price
    // table of `keyword` when one was asked for.
    static QString wordSearch(const SimAccount &account, const QString &keyword);
    static QString adPreviewHome(const SimAccount &account);
    static QString report(const SimAccount &account);
    // The tool page the keep-alive lands on.
    static QString tool(const SimAccount &account);

    // The made-up prices of a keyword, fixed by its hash: first place on the
    // left, the top three on the left and the right-hand column, in yuan.
    struct Prices {
        int dailySearches = 0;
        double first = 0, topThree = 0, right = 0;
    };
    static Prices pricesOf(const QString &keyword);
};
