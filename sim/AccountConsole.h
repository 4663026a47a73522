#pragma once

#include "AccountData.h"
#include "SimFaults.h"
#include "SimLogin.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The console's three list pages of an account's promotion structure, as a
// real console serves them: the page comes with "正在读取数据，请稍候" (the
// keyword page also with its loading indicator MatPageLoading shown) and its
// script then fetches the rows and fills the table; tables hold 20 rows, and
// "下一页" loads the next rows by script ("页面读取中" meanwhile) without
// changing the address, or (paging=address) is a link to the same page with
// "&page=N", which loads and fills like the first.
//
// Routes (all need the session; the pages also the account's own userid)
//   /plan/planListAction.do?userid=ID                        plan list
//   /unit/unitListAction.do?planid=P&userid=ID                unit list of plan P
//   /material/materialListAction.do?planid=P&userid=ID&unitid=U   keyword list of unit U
//       each with an optional &page=N: the page that shows rows page N
//   /plan/planListData.do, /unit/unitListData.do, /material/materialListData.do
//       the same parameters and &page=N: the rows of page N as an HTML
//       fragment; 401 without a session, upon which the page goes to "/"
//
// Switches (keys of /sim/control), each holding until set again:
//   accountdata=demo|large|empty  the promotion structure every account answers with
//   pagesize=N                    rows per page (1..100, default 20)
//   total=short|long              the declared total as "(N个)" or "(共有推广计划N个)"
//                                 on the plan and unit pages
//   paging=script|address         "下一页" fills the table by script at the same address
//                                 (default), or goes to the page's address with &page=N
//   listfault=none                pages as they should be
//   listfault=short-once          the next first page of a list shows one row fewer
//                                 than it declares; later reads are whole again
//   listfault=short               every first page shows one row fewer
//   listfault=stuck               list pages never leave their loading state
//   listfault=nolink              "下一页" is marked (class nextPage) but no link says it
//   listfault=deadlink            the "下一页" link does nothing
//   listfault=wrap                the last page's "下一页" leads back to page 1
//   listfault=latenext            a click on "下一页" starts loading 100 ms late, and its
//                                 rows take 1.5 s to show
//   listfault=expire              asking for a second page ends every session first
//   listfault=status              list pages answer status 500 with a short page
//   listfault=drop                list pages close the connection without an answer
// (the rows of SimFaults::listFaults(), in AccountConsole.cpp)
class AccountConsole
{
public:
    // The account of a request whose page names it (or nothing, the answer
    // already sent); the account of a request's session (nothing sent).
    using PageAccount = std::function<std::optional<SimAccount>(const httplib::Request &, httplib::Response &)>;
    using SessionAccount = std::function<std::optional<SimAccount>(const httplib::Request &)>;

    // `dropConnection` ends the connection of the request being answered.
    void addRoutes(httplib::Server &server, PageAccount pageAccount, SessionAccount sessionAccount,
                   std::function<void()> expireSessions, std::function<void()> dropConnection);

    enum class Control { NotMine, Done, Refused };
    // One key of /sim/control; `error` says why a value is refused.
    Control control(const QString &key, const QString &value, QString &error);

private:
    struct Switches {
        AccountData::Set data = AccountData::Set::Demo;
        int pageSize = 20;
        bool longTotal = false;
        bool pageByAddress = false;
        const SimFaults::ListFault *fault = SimFaults::listFaults().begin();
    };
    enum class Kind { Plans, Units, Keywords };

    Switches switches() const;
    // The first page of a list takes one row off under the short faults.
    bool takeShortRow(int page);
    QString shell(Kind kind, const SimAccount &account, const QString &dataAddress, int page) const;
    QString fragment(Kind kind, const SimAccount &account, const QString &planId, const QString &unitId, int page);

    mutable std::mutex m_mutex;
    Switches m_switches;
};
