#include "ConsoleListReader.h"

#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <QUrl>

#include <optional>

namespace {

const QString kNextPageMarker = QStringLiteral("<A class=nextPage");
const QString kNextPageText = QStringLiteral("下一页");

// Where the pane stands against the list page asked for.
enum class Place {
    List,      // the page asked for, or another page of the same list (same path, other query)
    Elsewhere, // another path of the same console: perhaps a hop on the way back to the list
    Login,     // the login page: the session is gone
    OtherHost, // another site altogether
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(80) == b.port(80);
}

QString pathOf(const QUrl &url)
{
    return url.path().isEmpty() ? QStringLiteral("/") : url.path();
}

Place placeOf(const QString &shown, const QString &asked)
{
    if (shown == asked)
        return Place::List;
    const QUrl here(shown);
    const QUrl list(asked);
    if (here == list)
        return Place::List;
    const QUrl login(AppEndpoints().LoginSite + QStringLiteral("/"));
    if (login.isValid() && sameOrigin(here, login) && pathOf(here) == pathOf(login))
        return Place::Login;
    if (!sameOrigin(here, list))
        return Place::OtherHost;
    return pathOf(here) == pathOf(list) ? Place::List : Place::Elsewhere;
}

QString seconds(int ms)
{
    return QString::number(ms / 1000);
}

qsizetype countedRows(const ConsoleListSpec &spec, const ConsoleListRows &rows)
{
    return spec.counted == ConsoleListSpec::Counted::First ? rows.first.size() : rows.second.size();
}

} // namespace

ConsoleListReader::ConsoleListReader(BrowserPane *pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
{
}

BrowserPane *ConsoleListReader::pane() const
{
    return m_pane;
}

void ConsoleListReader::stop(const QString &why)
{
    m_stopped = true;
    m_stopReason = why;
}

ConsoleListResult ConsoleListReader::ReadConsoleList(ConsoleListSpec spec)
{
    // `spec` is this frame's own copy: it outlives whatever the waits delete.
    QPointer<ConsoleListReader> self(this);
    ConsoleListResult result;
    // A click in the page would take it away from the list being read.
    struct InputOff {
        QPointer<BrowserPane> pane;
        bool wasEnabled;
        explicit InputOff(BrowserPane *p) : pane(p), wasEnabled(p && !p->testAttribute(Qt::WA_ForceDisabled))
        {
            if (pane)
                pane->setEnabled(false);
        }
        ~InputOff()
        {
            if (pane)
                pane->setEnabled(wasEnabled);
        }
    } inputOff(m_pane);
    const int attempts = qMax(1, bounds.attempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        result.attempts = attempt;
        const Outcome outcome = readOnce(spec, result);
        if (!self || outcome == Outcome::Failed)
            return result;
        if (outcome == Outcome::Complete) {
            result.ok = true;
            return result;
        }
    }
    result.error = QStringLiteral("读取%1次，条目数都与页面所示总数%2个不符（最后一次读到%3个）")
                       .arg(attempts)
                       .arg(result.declared)
                       .arg(countedRows(spec, result.rows));
    return result;
}

ConsoleListReader::Outcome ConsoleListReader::readOnce(const ConsoleListSpec &spec, ConsoleListResult &result)
{
    QPointer<ConsoleListReader> self(this);
    const QPointer<BrowserPane> pane = m_pane;
    const int waitMs = bounds.waitMs;
    auto fail = [&result](const QString &why) {
        result.error = why;
        return Outcome::Failed;
    };
    // Deleted, stopped, the pane gone or the program ending: no use reading on.
    auto interrupted = [&] { return !self || !pane || EventLoopsStopped() || m_stopped; };
    auto failInterrupted = [&] {
        if (self && m_stopped) {
            result.stopped = true;
            return fail(m_stopReason);
        }
        return fail(QStringLiteral("读取被中断"));
    };
    if (!pane)
        return fail(QStringLiteral("没有可用的浏览窗口"));
    if (m_stopped)
        return failInterrupted();

    // 1, 2: the page, then the settle pause.
    if (!pane->navigate(spec.address))
        return fail(QStringLiteral("地址无效：") + spec.address);
    const quint64 load = pane->loadSerial();
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&] { return interrupted(); }, qMax(0, spec.settleMs));
    if (interrupted())
        return failInterrupted();
    m_times.settleMs += clock.elapsed();

    // The body of the last look, shared by the tests that follow it.
    QString body;
    Place place = Place::List;
    auto look = [&]() -> bool {
        if (!pane)
            return false;
        bool ok = false;
        body = pane->bodyHtml(&ok);
        return ok && pane;
    };
    auto onList = [&]() {
        place = placeOf(pane->currentAddress(), spec.address);
        return place == Place::List;
    };
    // The login page or another site will never turn into the list.
    auto gone = [&] { return place == Place::Login || place == Place::OtherHost; };
    auto failGone = [&] {
        if (place == Place::Login) {
            result.sessionGone = true;
            return fail(QStringLiteral("页面转到了登录页，登录已失效"));
        }
        return fail(QStringLiteral("页面转到了别的地址，登录可能已失效"));
    };
    // A load that ended without the page (connection refused or dropped) or
    // with an error page will never show the list.
    auto loadError = [&]() -> QString {
        if (pane->lastLoadFailed())
            return QStringLiteral("页面未能打开（连接失败）");
        if (const int status = pane->lastErrorStatus())
            return QStringLiteral("页面打开出错（HTTP状态%1）").arg(status);
        return QString();
    };
    // After a page wait: what ends the read whatever the wait itself found.
    auto endedEarly = [&]() -> std::optional<Outcome> {
        if (interrupted())
            return failInterrupted();
        if (const QString error = loadError(); !error.isEmpty() && !pane->isBusy())
            return fail(error);
        if (gone())
            return failGone();
        return std::nullopt;
    };
    auto timedWait = [&](const std::function<bool()> &done, int boundMs) {
        QElapsedTimer waited;
        waited.start();
        const bool ended = WaitUntil(done, boundMs);
        if (self)
            m_times.loadMs += waited.elapsed();
        return ended;
    };

    // 3: ready. The load asked for has ended, at the list.
    const bool ready = timedWait(
        [&] {
            if (interrupted())
                return true;
            if (pane->completedSerial() < load || pane->isBusy())
                return false;
            if (!loadError().isEmpty())
                return true;
            if (!onList())
                return gone();
            return look() && !pane->isBusy() && spec.ready.holds(body);
        },
        waitMs);
    if (const std::optional<Outcome> ended = endedEarly())
        return *ended;
    if (!ready)
        return fail(QStringLiteral("页面在%1秒内没有读取完成").arg(seconds(waitMs)));

    // 4: the declared total.
    QString declared;
    const bool shown = timedWait(
        [&] {
            if (interrupted())
                return true;
            if (!onList())
                return gone();
            if (!look())
                return false;
            declared = DeclaredTotalText(body, spec.totalMarkers);
            return !declared.isEmpty();
        },
        waitMs);
    if (interrupted())
        return failInterrupted();
    if (gone())
        return failGone();
    if (!shown)
        return fail(QStringLiteral("页面在%1秒内没有显示总数").arg(seconds(waitMs)));
    const std::optional<int> count = DeclaredCount(declared);
    if (!count)
        return fail(QStringLiteral("页面所示总数“%1”不是有效的数目").arg(declared));
    const int total = *count;
    result.declared = total;

    // 5, 6: page after page. Each page but the last holds a row, so a pager
    // that has not ended after the total's worth of pages goes round in a
    // circle (one that wraps to page 1 shows more rows than declared first).
    const int pageLimit = int(qMin<qint64>(qMax(1, bounds.maxPages), qint64(total) + 1));
    const qint64 graceMs = ScaledMs(qMax(0, bounds.changeGraceMs));
    result.rows = ConsoleListRows();
    for (int pages = 1;; ++pages) {
        const QString section = ExtractBetween(body, spec.section.start, spec.section.end, QString());
        spec.extract(section, result.rows);
        if (countedRows(spec, result.rows) > total)
            return fail(QStringLiteral("翻页读到的条目（%1个）多于页面所示总数%2个")
                            .arg(countedRows(spec, result.rows))
                            .arg(total));

        const QString &haystack = spec.nextPageIn == ConsoleListSpec::NextPageIn::Section ? section : body;
        if (!haystack.contains(kNextPageMarker) || !spec.idle.holds(body) || pane->isBusy())
            break;
        if (pages >= pageLimit)
            return fail(QStringLiteral("翻了%1页仍有“下一页”，页面所示总数为%2个").arg(pages).arg(total));

        ElementQuery query;
        query.tag = QStringLiteral("A");
        query.text = kNextPageText;
        query.limit = 1;
        const BrowserElement link = pane->findElement(query);
        if (interrupted())
            return failInterrupted();
        // Reading the same page again would never end.
        if (link.isNull())
            return fail(QStringLiteral("页面标有下一页，却没有可点击的“下一页”链接"));
        pane->click(link);
        clock.restart();
        WaitUntil([&] { return interrupted(); }, 200);
        if (interrupted())
            return failInterrupted();
        m_times.pauseMs += clock.elapsed();

        // The next page may come by script or as a new page, and may start
        // late: a page that is idle but still shows the rows it showed gets a
        // moment to change, counted from when it is idle again (a load that
        // starts meanwhile makes the moment start afresh once it is over).
        auto moved = [&] { return ExtractBetween(body, spec.section.start, spec.section.end, QString()) != section; };
        QElapsedTimer idleFor;
        bool changed = false;
        const bool settled = timedWait(
            [&] {
                if (interrupted())
                    return true;
                if (!pane->isBusy() && !loadError().isEmpty())
                    return true;
                const bool idle = !pane->isBusy() && onList() && look() && !pane->isBusy() && spec.idle.holds(body);
                if (!idle) {
                    idleFor.invalidate();
                    return gone();
                }
                if (moved()) {
                    changed = true;
                    return true;
                }
                if (!idleFor.isValid())
                    idleFor.start();
                return idleFor.elapsed() >= graceMs;
            },
            waitMs);
        if (const std::optional<Outcome> ended = endedEarly())
            return *ended;
        if (!settled)
            return fail(QStringLiteral("翻页后页面在%1秒内没有读取完成").arg(seconds(waitMs)));
        if (!changed)
            return fail(QStringLiteral("点击“下一页”后页面没有变化"));
    }

    // 7: the count decides.
    return countedRows(spec, result.rows) == total ? Outcome::Complete : Outcome::Mismatch;
}

ConsoleListResult LoadPlanList(ConsoleListReader &reader, const QString &userId)
{
    return reader.ReadConsoleList(PlanListSpec(AppEndpoints().ConsoleSite, userId));
}

ConsoleListResult LoadUnitList(ConsoleListReader &reader, const QString &planId, const QString &userId)
{
    return reader.ReadConsoleList(UnitListSpec(AppEndpoints().ConsoleSite, planId, userId));
}

ConsoleListResult LoadUnitKeywords(ConsoleListReader &reader, const QString &unitId, const QString &planId,
                                   const QString &userId)
{
    return reader.ReadConsoleList(KeywordListSpec(AppEndpoints().ConsoleSite, unitId, planId, userId));
}
