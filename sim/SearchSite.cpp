// The public search site: results pages, the click counter, the
// advertisers' pages, and the search switches with their faults.
#include "SimServerCore.h"

#include "SearchPage.h"
#include "SimCatalog.h"
#include "TestPages.h"

#include <vector>

using namespace SimHttp;

namespace {

// Where search=abort sends a results page: an app link, no web address.
const char *const kAppLink = "vantrelsim-app://search";

void answerNormal(SimServerCore &, httplib::Response &res, const SearchPage &page, int, int)
{
    sendHtml(res, page.html(true));
}

void answerSlow(SimServerCore &server, httplib::Response &res, const SearchPage &page, int ms, int)
{
    server.sendInTwoParts(res, page.leading(), page.trailing(true), ms);
}

void answerHang(SimServerCore &server, httplib::Response &res, const SearchPage &page, int, int)
{
    server.sendInTwoParts(res, page.leading(), QString(), -1);
}

void answerStatus(SimServerCore &, httplib::Response &res, const SearchPage &, int, int code)
{
    res.status = code;
    if (bodyAllowed(code))
        sendHtml(res, TestPages::statusPage(code), code);
}

void answerDrop(SimServerCore &, httplib::Response &, const SearchPage &, int, int)
{
    SimServerCore::dropConnection();
}

void answerNoCounter(SimServerCore &, httplib::Response &res, const SearchPage &page, int, int)
{
    sendHtml(res, page.html(false));
}

// The whole page, but to be saved rather than shown.
void answerDownload(SimServerCore &, httplib::Response &res, const SearchPage &page, int, int)
{
    res.set_header("Content-Disposition", "attachment; filename=\"s.html\"");
    sendHtml(res, page.html(true));
}

// Off to an app link, which a browser hands elsewhere: the navigation ends
// without a page.
void answerAbort(SimServerCore &, httplib::Response &res, const SearchPage &, int, int)
{
    res.set_redirect(kAppLink, 302);
}

const SimFaults::SearchFault kSearchFaults[] = {
    {"normal", answerNormal, false},
    {"slow", answerSlow, true},
    {"hang", answerHang, true},
    {"status", answerStatus, true},
    {"drop", answerDrop, true},
    {"nocounter", answerNoCounter, true},
    {"download", answerDownload, false},
    {"abort", answerAbort, false},
};

} // namespace

SimFaults::Table<SimFaults::SearchFault> SimFaults::searchFaults()
{
    return {kSearchFaults, std::size(kSearchFaults)};
}

void SimServerCore::addSearchRoutes()
{
    Get("/s", [this](const httplib::Request &req, httplib::Response &res) { searchPage(req, res); });
    Get(R"(/c\.gif)", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray gif = TestPages::counterGif();
        res.set_content(gif.constData(), size_t(gif.size()), "image/gif");
    });
    Get("/landing", [](const httplib::Request &req, httplib::Response &res) {
        sendHtml(res, SearchPage::landingPage(param(parseQuery(req.target, false), "to").value_or(QString())));
    });
    // How the search switches answer one keyword's page now: a long run
    // can tell the keywords whose pages misbehaved.
    Get(R"(/sim/fault)", [this](const httplib::Request &req, httplib::Response &res) {
        const QString keyword = param(parseQuery(req.target, false), "wd").value_or(QString());
        sendText(res, QLatin1String(searchFaultOf(keyword).name));
    });
    // The line the program must write for a keyword of the public search
    // and a display address, from the ads its page shows.
    Get(R"(/sim/expect)", [](const httplib::Request &req, httplib::Response &res) {
        const Params params = parseQuery(req.target, false);
        const QString keyword = param(params, "wd").value_or(QString());
        const QString address = param(params, "address").value_or(QString());
        sendText(res, SimCatalog::resultLine(SimCatalog::adsFor(keyword), address));
    });
}

void SimServerCore::searchPage(const httplib::Request &req, httplib::Response &res)
{
    // "+" is a plus here: the program writes a blank as %20.
    const QString keyword = param(parseQuery(req.target, false), "wd").value_or(QString());
    int day;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        day = m_day;
    }
    // Another day, other places, and the rivals among them.
    const SimAdBlocks ads = SimCatalog::dayAds(keyword, day);
    serveResults(res, keyword, SearchPage(keyword, ads, baseUrl()));
}

void SimServerCore::serveResults(httplib::Response &res, const QString &keyword, const SearchPage &page)
{
    SearchSwitch s;
    const SimFaults::SearchFault &fault = searchFaultOf(keyword, &s);
    fault.answer(*this, res, page, s.ms, s.code);
}

const SimFaults::SearchFault &SimServerCore::searchFaultOf(const QString &keyword, SearchSwitch *used) const
{
    SearchSwitch s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto own = m_keywordSearch.find(keyword);
        s = own != m_keywordSearch.end() ? own->second : m_search;
    }
    if (used)
        *used = s;
    return s.fault ? *s.fault : randomFault(keyword, s.seed, s.oneIn);
}

// search=random: one keyword's page in `oneIn` misbehaves in one of the
// ways marked for it, the same way on every load, chosen from the keyword and
// the seed alone so that a run can be repeated.
const SimFaults::SearchFault &SimServerCore::randomFault(const QString &keyword, quint64 seed, int oneIn)
{
    static const std::vector<const SimFaults::SearchFault *> kPickable = [] {
        std::vector<const SimFaults::SearchFault *> rows;
        for (const SimFaults::SearchFault &fault : SimFaults::searchFaults()) {
            if (fault.random)
                rows.push_back(&fault);
        }
        return rows;
    }();
    quint64 h = 1469598103934665603ull ^ seed;
    for (const QChar c : keyword)
        h = (h ^ c.unicode()) * 1099511628211ull;
    // splitmix64's finish spreads the hash over all bits.
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    if (h % quint64(oneIn) != 0)
        return *SimFaults::searchFaults().begin();
    return *kPickable[(h >> 32) % kPickable.size()];
}
