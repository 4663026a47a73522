/*
 * Serves the list pages of a simulated promotion account: its plans, the units of a plan and the
 * keywords of a unit. For a list, addRoutes registers a page route and a data route; the page
 * route sends a shell without rows, and the script in that shell fetches the rows from the data
 * route, which builds them with fragment. What both send depends on the switches that control
 * sets, such as the data set, the page size and the list fault. Request handlers can run on
 * several threads, so the switches are read and changed under one mutex.
 */
#include "AccountConsole.h"

#include "ConsolePages.h"
#include "SimHtml.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <algorithm>

namespace {

using Params = QList<QPair<QString, QString>>;

// The charset has to stay UTF-8, because send writes its text with toStdString, which gives UTF-8
// bytes.
const char *const kHtml = "text/html; charset=utf-8";
// Long enough for the loading state to show, short beside the program's pauses.
constexpr int kFillDelayMs = 20;
// listfault=latenext: the next page begins after the program has looked, and outlasts its moment's grace.
constexpr int kLateStartMs = 100;
// Counted from the arrival of the rows. After a click the old rows stay for 100 ms, then the busy
// text shows for the time of the fetch plus these 1500 ms.
constexpr int kLateFillMs = 1500;

// Splits the raw request target itself and decodes names and values only afterwards, so that an
// encoded "&" or "=" inside a value does not cut it. Order and repeated names are kept.
Params queryOf(const httplib::Request &req)
{
    Params params;
    const size_t q = req.target.find('?');
    if (q == std::string::npos)
        return params;
    for (const QByteArray &item : QByteArray::fromStdString(req.target.substr(q + 1)).split('&')) {
        // "a=1&&b=2" has an empty item in the middle, which would otherwise become a parameter
        // without a name.
        if (item.isEmpty())
            continue;
        // Only the first "=" divides: "a=b=c" gives the name "a" and the value "b=c". An item
        // without "=" is a name with an empty value.
        const qsizetype eq = item.indexOf('=');
        params.append({SimHtml::decodeComponent(eq < 0 ? item : item.left(eq), false),
                       SimHtml::decodeComponent(eq < 0 ? QByteArray() : item.mid(eq + 1), false)});
    }
    return params;
}

// The first of several parameters with the same name wins. A missing one reads as an empty string,
// so callers cannot tell it from one sent empty, and toInt on it reports failure.
QString param(const Params &params, const char *name)
{
    for (const auto &p : params) {
        if (p.first == QLatin1String(name))
            return p.second;
    }
    return QString();
}

void send(httplib::Response &res, const QString &html, int status = 200)
{
    res.status = status;
    res.set_content(html.toStdString(), kHtml);
}

// The page's script reads this; "</" is written so that no text ends the script element.
QString scriptData(const QJsonObject &object)
{
    // "\/" in a JSON string means "/", so the script still reads the same text. "</" can occur
    // only inside strings here, never in the JSON's own punctuation, so the replacement leaves the
    // structure intact.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
        .replace(QStringLiteral("</"), QStringLiteral("<\\/"));
}

// Fetches the rows of a page into #listArea, first at load, then on every
// click on a link that names a page, unless the pages go by address (the
// link's own address then loads the next page). Kept in the head: the page's markers are
// read off the body, which must show the loading texts only while loading.
const char *const kListScript = R"(
(function () {
  var cfg = LIST_CONFIG;
  function load(page, first) {
    if (!first && cfg.lateStart) {
      setTimeout(function () { fill(page, first); }, cfg.lateStart);
      return;
    }
    fill(page, first);
  }
  function fill(page, first) {
    var area = document.getElementById('listArea');
    var indicator = document.getElementById('MatPageLoading');
    if (!first)
      area.innerHTML = '<div class="loading">' + cfg.busy + '</div>';
    if (indicator)
      indicator.style.display = 'block';
    fetch(cfg.data + '&page=' + page, { credentials: 'same-origin', cache: 'no-store' })
      .then(function (r) {
        if (r.status === 401) {
          location.href = '/';
          return null;
        }
        return r.text();
      })
      .then(function (html) {
        if (html === null)
          return;
        setTimeout(function () {
          area.innerHTML = html;
          if (indicator)
            indicator.style.display = 'none';
        }, first ? cfg.delay : cfg.nextDelay);
      })
      .catch(function () { area.innerHTML = '<p class="error">network error</p>'; });
  }
  document.addEventListener('click', function (e) {
    var link = e.target.closest ? e.target.closest('a.nextPage, a.prevPage') : null;
    if (!link || cfg.byAddress)
      return;
    e.preventDefault();
    var page = link.getAttribute('data-page');
    if (page)
      load(page, false);
  });
  document.addEventListener('DOMContentLoaded', function () {
    if (!cfg.stuck)
      load(cfg.page, true);
  });
})();
)";

// The page's own address (`pageAddress`, empty when paging by script) with
// "&page=N", as an attribute value.
QString pageLink(const QString &pageAddress, int page)
{
    // With script paging the link itself goes nowhere and the click handler in kListScript does
    // the loading. The "&page=" needs an address that already has a query, which fragment sees to.
    return pageAddress.isEmpty() ? QStringLiteral("javascript:void(0)")
                                 : SimHtml::escape(pageAddress + QStringLiteral("&page=") + QString::number(page));
}

// Expects a page already brought into 1 to pages. The class names and data-page are what the click
// handler in kListScript looks for, so the two must change together.
QString pager(int page, int pages, const SimFaults::ListFault &fault, const QString &pageAddress)
{
    QString html = QStringLiteral("<div class=\"pager\">第%1/%2页 ").arg(page).arg(pages);
    if (page > 1)
        html += QStringLiteral("<a class=\"prevPage\" data-page=\"%1\" href=\"%2\">上一页</a> ")
                    .arg(page - 1)
                    .arg(pageLink(pageAddress, page - 1));
    using Pager = SimFaults::ListFault::Pager;
    // On page 3 of 3 the next link leads back to page 1, so a reader that follows next links until
    // there are none never ends. A single page gets no such link.
    if (fault.pager == Pager::Wrap && page == pages && pages > 1)
        return html + QStringLiteral("<a class=\"nextPage\" data-page=\"1\" href=\"%1\">下一页</a></div>")
                          .arg(pageLink(pageAddress, 1));
    if (page < pages) {
        switch (fault.pager) {
        case Pager::NoLink:
            // Differs from the usual link in its text as well, so looking for "下一页" finds nothing
            // although more pages follow.
            html += QStringLiteral("<a class=\"nextPage\" href=\"javascript:void(0)\">&gt;&gt;</a>");
            break;
        case Pager::DeadLink:
            // Looks like the usual link but has no data-page: the click handler finds no page to
            // load, and the address does nothing either.
            html += QStringLiteral("<a class=\"nextPage\" href=\"javascript:void(0)\">下一页</a>");
            break;
        // Also covers Wrap on the pages before the last, where the paging is still normal.
        default:
            html += QStringLiteral("<a class=\"nextPage\" data-page=\"%1\" href=\"%2\">下一页</a>")
                        .arg(page + 1)
                        .arg(pageLink(pageAddress, page + 1));
        }
    }
    return html + QStringLiteral("</div>");
}

const QString kFoot = QStringLiteral("<div class=\"foot\">模拟推广平台 &copy; 2013</div>");

using ListFault = SimFaults::ListFault;

// A row that differs from the whole lists in one respect.
constexpr ListFault answering(const char *name, ListFault::Answer answer)
{
    // Only the name is given, so the other fields keep their defaults and the row differs in the
    // one field set below. Being constexpr, the helpers let the whole table be built at compile
    // time.
    ListFault f{name};
    f.answer = answer;
    return f;
}

constexpr ListFault shortFirst(const char *name, ListFault::ShortFirstPage how)
{
    ListFault f{name};
    f.shortFirst = how;
    return f;
}

constexpr ListFault paging(const char *name, ListFault::Pager pager)
{
    ListFault f{name};
    f.pager = pager;
    return f;
}

// The member pointer lets one helper serve the three on/off faults: stuck, lateNext and
// expireOnLaterPage.
constexpr ListFault flagged(const char *name, bool ListFault::*flag)
{
    ListFault f{name};
    f.*flag = true;
    return f;
}

// The first row is the lists as they should be; short-once returns to it.
constexpr ListFault kListFaults[] = {
    {"none"},
    shortFirst("short-once", ListFault::ShortFirstPage::Once),
    shortFirst("short", ListFault::ShortFirstPage::Always),
    flagged("stuck", &ListFault::stuck),
    paging("nolink", ListFault::Pager::NoLink),
    paging("deadlink", ListFault::Pager::DeadLink),
    paging("wrap", ListFault::Pager::Wrap),
    flagged("latenext", &ListFault::lateNext),
    flagged("expire", &ListFault::expireOnLaterPage),
    answering("status", ListFault::Answer::Status),
    answering("drop", ListFault::Answer::Drop),
};

} // namespace

SimFaults::Table<SimFaults::ListFault> SimFaults::listFaults()
{
    // The array lives as long as the program, so m_switches can keep a plain pointer to one of its
    // rows.
    return {kListFaults, std::size(kListFaults)};
}

// Hands out a copy, so that a request works with one consistent set of values without holding the
// lock. The mutex is not recursive: code that already holds it must not call this.
AccountConsole::Switches AccountConsole::switches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

// Says whether the page must lack its last row, and uses up the "once" fault in doing so; call it
// once per answer. It reads the fault afresh under the lock, so of two requests at the same time
// only one gets the short page.
bool AccountConsole::takeShortRow(int page)
{
    if (page != 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (m_switches.fault->shortFirst) {
    case ListFault::ShortFirstPage::No:
        return false;
    case ListFault::ShortFirstPage::Once:
        // Back to the first row of the table, which has no fault, so the next load of page 1 is
        // whole.
        m_switches.fault = SimFaults::listFaults().begin();
        return true;
    case ListFault::ShortFirstPage::Always:
        return true;
    }
    return false;
}

// Changes one switch. A value is checked before anything is stored, so a refused one leaves the
// switches as they were and puts the reason into error; for Done and NotMine error is not touched.
AccountConsole::Control AccountConsole::control(const QString &key, const QString &value, QString &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (key == QLatin1String("accountdata")) {
        static const QPair<const char *, AccountData::Set> kSets[] = {
            {"demo", AccountData::Set::Demo}, {"large", AccountData::Set::Large}, {"empty", AccountData::Set::Empty}};
        for (const auto &s : kSets) {
            if (value == QLatin1String(s.first)) {
                m_switches.data = s.second;
                return Control::Done;
            }
        }
        error = QStringLiteral("unknown account data: ") + value;
        return Control::Refused;
    }
    if (key == QLatin1String("pagesize")) {
        bool ok = false;
        const int size = value.toInt(&ok);
        // The lower limit matters beyond this check: fragment divides by the page size, so 0 must
        // never get in. Text that is not a number is refused by the same test.
        if (!ok || size < 1 || size > 100) {
            error = QStringLiteral("page size must be 1 to 100: ") + value;
            return Control::Refused;
        }
        m_switches.pageSize = size;
        return Control::Done;
    }
    if (key == QLatin1String("total")) {
        if (value != QLatin1String("short") && value != QLatin1String("long")) {
            error = QStringLiteral("unknown total form: ") + value;
            return Control::Refused;
        }
        // Only "short" and "long" get this far, so one comparison decides.
        m_switches.longTotal = value == QLatin1String("long");
        return Control::Done;
    }
    if (key == QLatin1String("paging")) {
        if (value != QLatin1String("script") && value != QLatin1String("address")) {
            error = QStringLiteral("unknown paging form: ") + value;
            return Control::Refused;
        }
        m_switches.pageByAddress = value == QLatin1String("address");
        return Control::Done;
    }
    if (key == QLatin1String("listfault")) {
        if (const ListFault *fault = SimFaults::listFaults().find(value)) {
            m_switches.fault = fault;
            return Control::Done;
        }
        error = QStringLiteral("unknown list fault: ") + value;
        return Control::Refused;
    }
    // Tells the caller that the key is none of the five handled here, as opposed to a known key
    // with a bad value.
    return Control::NotMine;
}

// Builds the page without its rows. dataAddress must already contain a query, because the script
// appends "&page=N" to it.
QString AccountConsole::shell(Kind kind, const SimAccount &account, const QString &dataAddress, int page) const
{
    const Switches s = switches();
    // The keys are the names that kListScript reads from cfg; a key renamed here must be renamed
    // there too.
    QJsonObject config{{QStringLiteral("data"), dataAddress},
                       {QStringLiteral("page"), page},
                       {QStringLiteral("byAddress"), s.pageByAddress},
                       {QStringLiteral("stuck"), s.fault->stuck},
                       {QStringLiteral("delay"), kFillDelayMs},
                       {QStringLiteral("lateStart"), s.fault->lateNext ? kLateStartMs : 0},
                       {QStringLiteral("nextDelay"), s.fault->lateNext ? kLateFillMs : kFillDelayMs},
                       {QStringLiteral("busy"), kind == Kind::Keywords ? QStringLiteral("正在读取数据，请稍候")
                                                                       : QStringLiteral("页面读取中")}};
    const QString head = QStringLiteral("<script>") + QString::fromUtf8(kListScript).replace(
                             QStringLiteral("LIST_CONFIG"), scriptData(config))
                         + QStringLiteral("</script>");

    static const char *const kTitles[] = {"推广计划", "推广单元", "关键词"};
    // Indexed by the value of Kind, so the titles must stand in the order plans, units, keywords.
    // kPaths in fragment relies on the same order.
    const QString title = QString::fromUtf8(kTitles[int(kind)]);
    QString body = QStringLiteral("<h2>") + title + QStringLiteral("</h2>\n");
    // Visible from the start; the script hides it once the rows are in. The other two lists have
    // no such element, which is why the script tests for it.
    if (kind == Kind::Keywords)
        body += QStringLiteral("<div id=\"MatPageLoading\" style=\"display: block\">正在加载…</div>\n");
    // The script replaces this text with the rows. Under the stuck fault it never starts the first
    // load, so the text stays.
    body += QStringLiteral("<div id=\"listArea\"><div class=\"loading\">正在读取数据，请稍候</div></div>");
    return ConsolePages::page(title, account, body, head);
}

// Builds the table for one page of a list, with its total and its pager. An unknown plan or unit
// id gives an empty list rather than an error.
QString AccountConsole::fragment(Kind kind, const SimAccount &account, const QString &planId, const QString &unitId,
                                 int page)
{
    const Switches s = switches();
    const QList<SimPlan> &plans = AccountData::of(s.data);
    const SimPlan *plan = kind == Kind::Plans ? nullptr : AccountData::findPlan(plans, planId);
    const SimUnit *unit = kind == Kind::Keywords && plan ? AccountData::findUnit(*plan, unitId) : nullptr;

    // A plan or unit that was not found counts as 0 rows. The row loops below depend on this: they
    // then run zero times and never follow the null pointer.
    const int total = kind == Kind::Plans ? int(plans.size())
                      : kind == Kind::Units ? (plan ? int(plan->units.size()) : 0)
                                            : (unit ? int(unit->keywords.size()) : 0);
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. An empty list still has one
    // page, which also keeps the limits of the clamp below in order.
    const int pages = std::max(1, (total + s.pageSize - 1) / s.pageSize);
    page = std::clamp(page, 1, pages);
    // For page 3 of those 45 rows, first is 40 and last is the smaller of 45 and 60, so rows 40 to
    // 44 are shown, counted from 0.
    const int first = (page - 1) * s.pageSize;
    int last = std::min(total, first + s.pageSize);
    // Only the row is left out; the total in the heading stays, so the two disagree. The page is
    // already clamped here, so a request for page 0 counts as the first page. The call comes
    // before the test for rows, so an empty list uses up "short-once" too.
    if (takeShortRow(page) && last > first)
        --last;

    const QString uid = SimHtml::escape(account.userId);
    // Left empty when paging by script, which pageLink takes as the sign to write a link without
    // an address.
    QString pageAddress;
    if (s.pageByAddress) {
        // These are the page routes, not the data routes, since following such a link loads a
        // whole new page with its own shell.
        static const char *const kPaths[] = {"/plan/planListAction.do", "/unit/unitListAction.do",
                                             "/material/materialListAction.do"};
        pageAddress = QLatin1String(kPaths[int(kind)]);
        if (kind != Kind::Plans)
            pageAddress += QStringLiteral("?planid=") + SimHtml::encodeComponent(planId) + QStringLiteral("&userid=");
        else
            pageAddress += QStringLiteral("?userid=");
        // For keywords the result is "/material/materialListAction.do?planid=P&userid=U&unitid=N",
        // to which the pager adds "&page=2".
        pageAddress += SimHtml::encodeComponent(account.userId);
        if (kind == Kind::Keywords)
            pageAddress += QStringLiteral("&unitid=") + SimHtml::encodeComponent(unitId);
    }
    QString html;
    QString rows;
    switch (kind) {
    case Kind::Plans:
        // The total counts the whole list, not the rows of this page. With 12 plans the long form
        // reads "(共有推广计划12个)" and the short one "(12个)"; the keyword list has just the short form.
        html = s.longTotal ? QStringLiteral("<div class=\"msgbar\"><b>推广计划列表</b><span class=\"msgbar-num\" "
                                            "id=\"PlanNum\">(共有推广计划%1个)</span></div>\n").arg(total)
                           : QStringLiteral("<div class=\"msgbar\"><b>推广计划</b><span class=\"msgbar-num\" "
                                            "id=\"PlanNum\">(%1个)</span></div>\n").arg(total);
        for (int i = first; i < last; ++i) {
            // The plan's name links to the page of its units, as a unit's name links to its
            // keywords; a reader walks the account through these links.
            rows += QStringLiteral("<tr><td><a href=\"/unit/unitListAction.do?planid=") + SimHtml::escape(plans[i].id)
                    + QStringLiteral("&amp;userid=") + uid + QStringLiteral("\">") + SimHtml::escape(plans[i].name)
                    + QStringLiteral("</a></td><td>有效</td></tr>\n");
        }
        html += QStringLiteral("<table class=\"list\" id=\"planList\"><thead><tr><td><span>推广计划名称</span></td>"
                               "<td><span>状态</span></td></tr></thead><tbody>\n")
                + rows + QStringLiteral("</tbody></table>\n") + pager(page, pages, *s.fault, pageAddress) + kFoot;
        break;
    case Kind::Units:
        html = s.longTotal ? QStringLiteral("<div class=\"msgbar\"><b>推广单元列表</b><span class=\"msgbar-num\" "
                                            "id=\"UnitNum\">(共有推广单元%1个)</span></div>\n").arg(total)
                           : QStringLiteral("<div class=\"msgbar\"><b>推广单元</b><span class=\"msgbar-num\" "
                                            "id=\"UnitNum\">(%1个)</span></div>\n").arg(total);
        for (int i = first; i < last; ++i) {
            rows += QStringLiteral("<tr><td><a href=\"/material/materialListAction.do?planid=")
                    + SimHtml::escape(plan->id) + QStringLiteral("&amp;userid=") + uid + QStringLiteral("&amp;unitid=")
                    + SimHtml::escape(plan->units[i].id) + QStringLiteral("\">") + SimHtml::escape(plan->units[i].name)
                    + QStringLiteral("</a></td><td>有效</td></tr>\n");
        }
        html += QStringLiteral("<table class=\"list\" id=\"unitList\"><thead><tr><td><span>推广单元名称</span></td>"
                               "<td><span>状态</span></td></tr></thead><tbody>\n")
                + rows + QStringLiteral("</tbody></table>\n") + pager(page, pages, *s.fault, pageAddress) + kFoot;
        break;
    case Kind::Keywords:
        html = QStringLiteral("<div class=\"msgbar\"><p><b>关键词<span class=\"msgbar-num\" id=\"WordNumberInTag\">"
                              "(%1个)</span></b></p><a class=\"view-idea\" href=\"javascript:void(0)\">查看创意</a>"
                              "</div>\n").arg(total);
        for (int i = first; i < last; ++i) {
            // The arg calls belong to the last literal alone, since a member call binds tighter
            // than "+". A "%1" inside a keyword is therefore left as it is.
            rows += QStringLiteral("<tr><td align=\"left\"><input id=\"wor_checkbox_")
                    + AccountData::keywordId(*unit, i)
                    + QStringLiteral("\" type=\"checkbox\"></td><td align=\"left\"><span class=\"word\">")
                    + SimHtml::escape(unit->keywords[i])
                    + QStringLiteral("</span></td><td align=\"right\">%1</td><td align=\"right\">%2</td></tr>\n")
                          .arg(QString::number(0.5 + (i % 17) * 0.35, 'f', 2))
                          .arg(i % 5);
        }
        html += QStringLiteral("<table class=\"list\" id=\"wordList\"><thead><tr><th><input type=\"checkbox\"></th>"
                               "<th>关键词</th><th>出价</th><th><span title=\"转化：\">转化</span></th></tr></thead>"
                               "<tbody>\n")
                + rows + QStringLiteral("</tbody><tfoot><tr><td colspan=\"4\">") + pager(page, pages, *s.fault, pageAddress)
                + QStringLiteral("</td></tr></tfoot></table>\n<div id=\"HelpTip\"></div>");
        break;
    }
    return html;
}

// The handlers keep this pointer and copies of the callbacks, so the console, and whatever the
// callbacks refer to, must outlive the server's use of the routes.
void AccountConsole::addRoutes(httplib::Server &server, PageAccount pageAccount, SessionAccount sessionAccount,
                               std::function<void()> expireSessions, std::function<void()> dropConnection)
{
    // page and data are regular expressions for the server to match, hence the escaped dots;
    // dataPath is the data route's plain address, as the script must request it.
    struct Route {
        Kind kind;
        const char *page;
        const char *data;
        const char *dataPath;
    };
    static const Route kRoutes[] = {
        {Kind::Plans, R"(/plan/planListAction\.do)", R"(/plan/planListData\.do)", "/plan/planListData.do"},
        {Kind::Units, R"(/unit/unitListAction\.do)", R"(/unit/unitListData\.do)", "/unit/unitListData.do"},
        {Kind::Keywords, R"(/material/materialListAction\.do)", R"(/material/materialListData\.do)",
         "/material/materialListData.do"},
    };
    for (const Route &route : kRoutes) {
        const Kind kind = route.kind;
        const QString dataPath = QString::fromLatin1(route.dataPath);
        server.Get(route.page, [this, kind, dataPath, pageAccount, dropConnection](const httplib::Request &req,
                                                                                    httplib::Response &res) {
            const auto account = pageAccount(req, res);
            // Nothing is written to the response here, so without an account the answer is
            // whatever pageAccount has put into it.
            if (!account)
                return;
            // Comes after the account check, so these faults hit only requests with an account.
            // The data route does not look at them.
            switch (switches().fault->answer) {
            case ListFault::Answer::Status:
                return send(res, QStringLiteral("<p>status 500</p>"), 500);
            case ListFault::Answer::Drop:
                return dropConnection();
            case ListFault::Answer::Page:
                break;
            }
            const Params params = queryOf(req);
            QString data = dataPath + QStringLiteral("?userid=") + SimHtml::encodeComponent(account->userId);
            if (kind != Kind::Plans)
                data += QStringLiteral("&planid=") + SimHtml::encodeComponent(param(params, "planid"));
            if (kind == Kind::Keywords)
                data += QStringLiteral("&unitid=") + SimHtml::encodeComponent(param(params, "unitid"));
            // A missing page, "abc" or "-1" opens page 1. A number past the end goes through, and
            // fragment brings it down to the last page.
            bool numbered = false;
            const int page = param(params, "page").toInt(&numbered);
            send(res, shell(kind, *account, data, numbered && page >= 1 ? page : 1));
        });
        server.Get(route.data, [this, kind, sessionAccount, expireSessions](const httplib::Request &req,
                                                                            httplib::Response &res) {
            const Params params = queryOf(req);
            const auto account = sessionAccount(req);
            bool ok = false;
            const int page = param(params, "page").toInt(&ok);
            // Strikes at the second page, when a reader already has the first rows. The script
            // answers the 401 by going to "/". The test comes before the check of userid, so it
            // applies whatever userid the address names.
            if (account && ok && page >= 2 && switches().fault->expireOnLaterPage) {
                expireSessions();
                return send(res, QStringLiteral("<p>login</p>"), 401);
            }
            // The address must name the account of the session. A page still open from another
            // account then gets a 401 instead of rows under the wrong account.
            if (!account || param(params, "userid") != account->userId)
                return send(res, QStringLiteral("<p>login</p>"), 401);
            send(res, fragment(kind, *account, param(params, "planid"), param(params, "unitid"), ok ? page : 1));
        });
    }
}
