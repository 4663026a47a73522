#include "KeywordLookup.h"

#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/KeywordAddress.h"
#include "common/Session.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "shell/MainHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

namespace {

// The ranking run holds the preview panes under this name.
const QString kRankingRun = QStringLiteral("查询排名");

void copyToClipboard(const QString &keyword)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(keyword);
}

// The load numbered `serial` (or a later one) has ended. A page that arrived
// but is not where the latest load went is the late end of the load it
// replaced (an older look-up's): the latest one is still coming.
bool ownLoadEnded(const BrowserPane *pane, quint64 serial)
{
    return pane->completedSerial() >= serial && (!pane->lastLoadArrived() || pane->showsLatestLoad());
}

} // namespace

KeywordLookup::KeywordLookup(MainHost &host, ChoiceSource choice, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_choice(std::move(choice))
    , m_top(host.pane(QStringLiteral("WebBrowser2")))
    , m_middle(host.pane(QStringLiteral("WebBrowser1")))
    , m_bottom(host.pane(QStringLiteral("WebBrowser6")))
{
    setObjectName(QStringLiteral("KeywordLookup"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(ScaledMs(5000));
    connect(Timer1, &QTimer::timeout, this, [this] { reload(m_bottom); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(ScaledMs(5000));
    connect(Timer2, &QTimer::timeout, this, [this] { reload(m_middle); });

    // A notice about a held pane is given once per hold: a new hold may tell again.
    if (m_top) {
        connect(m_top->holdable(), &Holdable::heldChanged, this, [this](bool held) {
            if (!held)
                m_priceNoticeGiven = false;
        });
    }
    for (BrowserPane *preview : {m_middle.data(), m_bottom.data()}) {
        if (!preview)
            continue;
        connect(preview->holdable(), &Holdable::heldChanged, this, [this](bool held) {
            if (!held)
                m_previewNoticeGiven = false;
        });
    }
}

QString KeywordLookup::operationName()
{
    return QStringLiteral("查看价格及实况");
}

QString KeywordLookup::pricePageAddress()
{
    const QString site = AppEndpoints().ConsoleSite;
    if (site.isEmpty())
        return QString();
    // As the pane reports addresses, so that a host in capitals still matches.
    return QUrl::fromUserInput(site + QStringLiteral("/material/wordSearchAction.do")).toString(QUrl::FullyEncoded);
}

QString KeywordLookup::pricePageFailedText()
{
    return QStringLiteral("价格页面未能打开");
}

QString KeywordLookup::previewsHeldByRunText()
{
    return QStringLiteral("正在查询排名，实况暂不可用");
}

bool KeywordLookup::stopped(quint64 me) const
{
    return m_current != me || EventLoopsStopped();
}

bool KeywordLookup::heldByAnother(const BrowserPane *pane) const
{
    return pane && pane->holdable()->isHeld() && pane->holdable()->holder() != operationName();
}

bool KeywordLookup::paneFree(BrowserPane *pane, bool preview)
{
    if (!pane)
        return false;
    if (!heldByAnother(pane))
        return true;
    bool &given = preview ? m_previewNoticeGiven : m_priceNoticeGiven;
    if (!given) {
        given = true;
        const QString holder = pane->holdable()->holder();
        if (preview && holder == kRankingRun)
            m_host.LogOutput(previewsHeldByRunText());
        else
            m_host.LogOutput(QStringLiteral("“") + holder + QStringLiteral("”正在使用浏览窗口，")
                             + (preview ? QStringLiteral("实况暂不可用") : QStringLiteral("价格暂不可用")));
    }
    return false;
}

void KeywordLookup::Action(const QString &keyword, bool price, bool preview1, const QString &region1, bool preview2,
                           const QString &region2)
{
    // What this look-up can drive is settled first: with nothing to do (no
    // box checked, or every chosen pane held by another operation) a look-up
    // still waiting is left to finish.
    const bool drivePrice = price && paneFree(m_top, false);
    const bool drive1 = preview1 && paneFree(m_middle, true);
    const bool drive2 = preview2 && paneFree(m_bottom, true);
    QList<Holdable *> items;
    if (drivePrice)
        items << m_top->holdable();
    if (drive1)
        items << m_middle->holdable();
    if (drive2)
        items << m_bottom->holdable();
    if (items.isEmpty())
        return;

    // The newest look-up wins: an older one still waiting sees another number
    // at its next step and stops, and its panes pass to this one.
    const quint64 me = ++m_generation;
    m_current = me;
    m_lease.release();
    m_lease = Lease::take(items, operationName());
    if (!m_lease.isValid()) {
        m_current = 0;
        return;
    }

    QPointer<KeywordLookup> self(this);
    if (drivePrice) {
        priceStep(keyword, me);
        if (!self || stopped(me))
            return;
    }
    if (drive1) {
        previewStep(m_middle, keyword, region1, me);
        if (!self || stopped(me))
            return;
    }
    if (drive2) {
        previewStep(m_bottom, keyword, region2, me);
        if (!self || stopped(me))
            return;
    }
    m_lease.release();
    m_current = 0;
}

void KeywordLookup::priceStep(const QString &keyword, quint64 me)
{
    QPointer<KeywordLookup> self(this);
    const QPointer<BrowserPane> pane = m_top;
    const auto gone = [&] { return !self || !pane || stopped(me); };
    const QString page = pricePageAddress();

    // A load still in flight (an older look-up's search, say) would replace
    // the form this step fills: such a pane gets the page afresh.
    const bool shown = !page.isEmpty() && !pane->isBusy() && !pane->lastLoadFailed()
                       && pane->currentAddress().startsWith(page);
    if (!shown) {
        if (page.isEmpty() || !pane->navigate(page)) {
            m_host.LogOutput(pricePageFailedText());
            return;
        }
        const quint64 serial = pane->loadSerial();
        const bool loaded = WaitUntil(
            [&] { return gone() || (ownLoadEnded(pane, serial) && pane->readyState() == 4); }, pageBoundMs);
        if (gone())
            return;
        // An expired session lands on the login page: no price page either.
        if (!loaded || pane->lastLoadFailed() || !pane->currentAddress().startsWith(page)) {
            if (!loaded)
                pane->stop();
            m_host.LogOutput(pricePageFailedText());
            return;
        }
    }

    const BrowserElement input = pane->element(QStringLiteral("input"), QStringLiteral("WordInput"));
    if (gone())
        return;
    // An error page at the price page's address has no form to fill.
    if (input.isNull()) {
        m_host.LogOutput(pricePageFailedText());
        return;
    }
    const bool filled = pane->setValue(input, keyword);
    if (gone() || !filled)
        return;
    const BrowserElement button = pane->element(QStringLiteral("BUTTON"), QStringLiteral("WordSearchBtn"));
    if (gone())
        return;
    pane->click(button);
}

void KeywordLookup::previewStep(BrowserPane *target, const QString &keyword, const QString &region, quint64 me)
{
    QPointer<KeywordLookup> self(this);
    const QPointer<BrowserPane> pane = target;
    // A name the region table lacks goes to the public page, as in the ranking run.
    const int area = RegionCode(region).value_or(0);
    if (area == 0) {
        pane->navigate(PublicSearchAddress(AppEndpoints().SearchSite, keyword));
        return;
    }
    if (!pane->navigate(PreviewAddress(AppEndpoints().ConsoleSite, AppSession().CurrentUserId, keyword, area)))
        return;
    const quint64 serial = pane->loadSerial();
    const auto gone = [&] { return !self || !pane || stopped(me); };
    WaitPumping(1000);
    if (gone())
        return;
    // The reload is for the preview: before it has arrived it would reload
    // the page shown before and cancel the preview. One that never arrives
    // is left loading.
    const bool arrived = WaitUntil([&] { return gone() || ownLoadEnded(pane, serial); }, pageBoundMs);
    if (gone())
        return;
    if (arrived && pane->loadSerial() == serial)
        pane->refresh();
}

void KeywordLookup::lookUpFromRankingList(const QString &keyword)
{
    lookUp(keyword, TabChange::First);
}

void KeywordLookup::lookUpFromAccountList(const QString &keyword)
{
    lookUp(keyword, TabChange::BeforeLookup);
}

void KeywordLookup::lookUp(const QString &keyword, TabChange tabChange)
{
    // From the ranking list the panes come to the front at once; from the
    // account list only when something is to be looked up.
    if (tabChange == TabChange::First)
        m_host.showRightTab(MainHost::RightTab::Adjust);
    LastLookupKeyword = keyword;
    if (m_host.VerifyLogin() == 0)
        return;
    const LookupChoice choice = m_choice();
    if (choice.copy)
        copyToClipboard(keyword);
    if (!choice.anyLookup())
        return;
    if (tabChange == TabChange::BeforeLookup)
        m_host.showRightTab(MainHost::RightTab::Adjust);
    Action(keyword, choice.price, choice.preview1, choice.region1, choice.preview2, choice.region2);
}

void KeywordLookup::regionChanged()
{
    if (AppSession().AccountName.isEmpty() || LastLookupKeyword.isEmpty())
        return;
    // During a ranking run the price page is still repeated; the previews the
    // run holds are skipped with one notice per hold, as for a double click.
    const LookupChoice choice = m_choice();
    Action(LastLookupKeyword, choice.price, choice.preview1, choice.region1, choice.preview2, choice.region2);
}

void KeywordLookup::setRefresh1(bool on)
{
    if (on)
        Timer2->start();
    else
        Timer2->stop();
}

void KeywordLookup::setRefresh2(bool on)
{
    if (on)
        Timer1->start();
    else
        Timer1->stop();
}

void KeywordLookup::reload(BrowserPane *pane)
{
    // A pane some operation is driving is left alone this time round.
    if (pane && !pane->holdable()->isHeld())
        pane->refresh();
}
