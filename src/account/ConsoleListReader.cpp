#include "ConsoleListReader.h"

#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/TextHelpers.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <QUrl>

namespace {

const QString kNextPageMarker = QStringLiteral("<A class=nextPage");
const QString kNextPageText = QStringLiteral("下一页");

bool sameAddress(const QString &shown, const QString &asked)
{
    return shown == asked || QUrl(shown) == QUrl(asked);
}

QString seconds(int ms)
{
    return QString::number(ms / 1000);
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
    const qsizetype got = spec.counted == ConsoleListSpec::Counted::First ? result.rows.first.size()
                                                                          : result.rows.second.size();
    result.error = QStringLiteral("读取%1次，条目数都与页面所示总数%2个不符（最后一次读到%3个）")
                       .arg(attempts)
                       .arg(result.declared)
                       .arg(got);
    return result;
}

ConsoleListReader::Outcome ConsoleListReader::readOnce(const ConsoleListSpec &spec, ConsoleListResult &result)
{
    QPointer<ConsoleListReader> self(this);
    const QPointer<BrowserPane> pane = m_pane;
    const int waitMs = bounds.waitMs;
    const int graceMs = bounds.changeGraceMs;
    auto fail = [&result](const QString &why) {
        result.error = why;
        return Outcome::Failed;
    };
    const QString leftPage = QStringLiteral("页面转到了别的地址，登录可能已失效");
    if (!pane)
        return fail(QStringLiteral("没有可用的浏览窗口"));

    // 1, 2: the page, then the settle pause.
    if (!pane->navigate(spec.address))
        return fail(QStringLiteral("地址无效：") + spec.address);
    const quint64 load = pane->loadSerial();
    QElapsedTimer clock;
    clock.start();
    WaitPumping(unsigned(qMax(0, spec.settleMs)));
    if (!self)
        return Outcome::Failed;
    m_times.settleMs += clock.elapsed();

    // The body of the last look, shared by the tests that follow it.
    QString body;
    bool left = false;
    auto look = [&]() -> bool {
        if (!pane)
            return false;
        bool ok = false;
        body = pane->bodyHtml(&ok);
        return ok && pane;
    };
    auto stillThere = [&]() {
        left = !sameAddress(pane->currentAddress(), spec.address);
        return !left;
    };
    auto timedWait = [&](const std::function<bool()> &done, int boundMs) {
        QElapsedTimer waited;
        waited.start();
        const bool ended = WaitUntil(done, boundMs);
        if (self)
            m_times.loadMs += waited.elapsed();
        return ended;
    };

    // 3: ready. The load asked for has ended; a page that went elsewhere
    // (the login page, once the session is gone) will never be the list.
    const bool ready = timedWait(
        [&] {
            if (!pane)
                return true;
            if (pane->completedSerial() < load || pane->isBusy())
                return false;
            if (!stillThere())
                return true;
            return look() && !pane->isBusy() && spec.ready.holds(body);
        },
        waitMs);
    if (!self || !pane || EventLoopsStopped())
        return fail(QStringLiteral("读取被中断"));
    if (left)
        return fail(leftPage);
    if (!ready)
        return fail(QStringLiteral("页面在%1秒内没有读取完成").arg(seconds(waitMs)));
    // A load that ended without the page (connection refused or dropped)
    // will never show the list: no use waiting for its total.
    if (pane->lastLoadFailed())
        return fail(QStringLiteral("页面未能打开（连接失败）"));

    // 4: the declared total.
    QString declared;
    const bool shown = timedWait(
        [&] {
            if (!pane)
                return true;
            if (!stillThere())
                return true;
            if (!look())
                return false;
            declared = DeclaredTotalText(body, spec.totalMarkers);
            return !declared.isEmpty();
        },
        waitMs);
    if (!self || !pane || EventLoopsStopped())
        return fail(QStringLiteral("读取被中断"));
    if (left)
        return fail(leftPage);
    if (!shown)
        return fail(QStringLiteral("页面在%1秒内没有显示总数").arg(seconds(waitMs)));
    const std::optional<int> count = DeclaredCount(declared);
    if (!count)
        return fail(QStringLiteral("页面所示总数“%1”不是有效的数目").arg(declared));
    const int total = *count;
    result.declared = total;

    // 5, 6: page after page.
    result.rows = ConsoleListRows();
    for (;;) {
        const QString section = ExtractBetween(body, spec.section.start, spec.section.end, QString());
        spec.extract(section, result.rows);

        const QString &haystack = spec.nextPageIn == ConsoleListSpec::NextPageIn::Section ? section : body;
        if (!haystack.contains(kNextPageMarker) || !spec.idle.holds(body) || pane->isBusy())
            break;

        ElementQuery query;
        query.tag = QStringLiteral("A");
        query.text = kNextPageText;
        query.limit = 1;
        const BrowserElement link = pane->findElement(query);
        if (!self || !pane)
            return fail(QStringLiteral("读取被中断"));
        // Reading the same page again would never end.
        if (link.isNull())
            return fail(QStringLiteral("页面标有下一页，却没有可点击的“下一页”链接"));
        pane->click(link);
        clock.restart();
        WaitPumping(200);
        if (!self || !pane)
            return fail(QStringLiteral("读取被中断"));
        m_times.pauseMs += clock.elapsed();

        auto idleNow = [&] {
            return !pane->isBusy() && stillThere() && look() && !pane->isBusy() && spec.idle.holds(body);
        };
        const bool idle = timedWait([&] { return !pane || left || idleNow(); }, waitMs);
        if (!self || !pane || EventLoopsStopped())
            return fail(QStringLiteral("读取被中断"));
        if (left)
            return fail(leftPage);
        if (!idle)
            return fail(QStringLiteral("翻页后页面在%1秒内没有读取完成").arg(seconds(waitMs)));
        // A page that is idle but still shows the rows it showed gets a moment
        // to change; a click that changes nothing ends the read.
        auto moved = [&] { return ExtractBetween(body, spec.section.start, spec.section.end, QString()) != section; };
        if (!moved()) {
            timedWait([&] { return !pane || left || (idleNow() && moved()); }, graceMs);
            if (!self || !pane || EventLoopsStopped())
                return fail(QStringLiteral("读取被中断"));
            if (left)
                return fail(leftPage);
            if (!moved() || !spec.idle.holds(body))
                return fail(QStringLiteral("点击“下一页”后页面没有变化"));
        }
    }

    // 7: the count decides.
    const qsizetype got = spec.counted == ConsoleListSpec::Counted::First ? result.rows.first.size()
                                                                          : result.rows.second.size();
    return got == total ? Outcome::Complete : Outcome::Mismatch;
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
