#pragma once

#include "PriceToolSwitch.h"

#include <QString>

#include <cstddef>

class SearchPage;
class SimServerCore;
namespace httplib {
struct Response;
} // namespace httplib

// The simulator's faults, one table per family. A fault is one row: its name
// (the value of its /sim/control switch) and what it does. To add a fault,
// add its row to the family's table; the switch, /sim/fault and the
// documentation in SimServer.h and AccountConsole.h follow the row's name.
namespace SimFaults {

// A family's rows in order, looked up by name.
template <typename Row>
struct Table {
    const Row *rows;
    std::size_t size;

    const Row *begin() const { return rows; }
    const Row *end() const { return rows + size; }
    const Row *find(const QString &name) const
    {
        for (const Row &row : *this) {
            if (name == QLatin1String(row.name))
                return &row;
        }
        return nullptr;
    }
};

// search=NAME: how a results page (/s and the ad preview) answers. `ms` and
// `code` are the switch's own. search=random picks among the rows marked
// `random`, in table order: the soak's recorded runs depend on that order
// and that set, so a new row is not marked.
struct SearchFault {
    const char *name;
    void (*answer)(SimServerCore &server, httplib::Response &res, const SearchPage &page, int ms, int code);
    bool random;
};
// The first row is "normal", the page as it should be.
Table<SearchFault> searchFaults();

// listfault=NAME: how the console's account lists misbehave. The lists are
// built by a page, its script and a data fragment, so a row says what each
// of them does differently rather than giving one function.
struct ListFault {
    enum class Answer { Page, Status, Drop };
    enum class Pager { Normal, NoLink, DeadLink, Wrap };
    enum class ShortFirstPage { No, Once, Always };

    const char *name;
    Answer answer = Answer::Page;       // the list page: itself, status 500, or no answer
    ShortFirstPage shortFirst = ShortFirstPage::No; // first pages one row short of their total
    bool stuck = false;                 // the script never fills the table
    bool lateNext = false;              // "下一页" starts late and fills slowly
    Pager pager = Pager::Normal;        // what the "下一页" link is
    bool expireOnLaterPage = false;     // the data of page 2 on ends every session first
};
// The first row is "none", the lists as they should be.
Table<ListFault> listFaults();

// price=NAME: how the console's price tool page answers. `answer` is true
// when the page itself is to follow; otherwise an error page has been sent or
// the connection dropped. The in-process switch names the row by its mode.
struct PriceFault {
    const char *name;
    PriceToolSwitch::Mode mode;
    bool (*answer)(SimServerCore &server, httplib::Response &res, int slowMs);
};
Table<PriceFault> priceFaults();

// The IP look-up service misbehaves for a few addresses of its own
// (ToolSitePages.h names them); every other address is answered at once.
struct IpFault {
    const char *name; // the address
    void (*answer)(SimServerCore &server, httplib::Response &res, const QString &address);
};
Table<IpFault> ipFaults();

} // namespace SimFaults
