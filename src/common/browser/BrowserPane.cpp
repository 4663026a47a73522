#include "BrowserPane.h"

#include "AnswerWait.h"
#include "BrowserPage.h"
#include "BrowserProfile.h"
#include "PageScripts.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/LegacyMarkup.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QEventLoop>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

// QT_LOGGING_RULES="vantrel.browser.debug=true" shows loads and script calls.
Q_LOGGING_CATEGORY(lcPane, "vantrel.browser", QtWarningMsg)

namespace {

// Bound of one script round trip; a healthy page answers in milliseconds.
constexpr int kScriptTimeoutMs = 5000;
// A load the engine has been handed but never reports on is given up then.
// Not shortened by the test time scale: it only catches an engine that stays
// silent, and a scaled bound would cut into the engine's ordinary start.
constexpr int kStartTimeoutMs = 5000;
// How long a grab waits for the page to draw the element.
constexpr int kFrameTimeoutMs = 1000;

QJsonObject handleJson(const BrowserElement &element)
{
    return QJsonObject{{QStringLiteral("d"), element.document()},
                       {QStringLiteral("i"), element.index()}};
}

QJsonObject queryJson(const ElementQuery &query)
{
    QJsonObject q;
    q.insert(QStringLiteral("tag"), query.tag);
    q.insert(QStringLiteral("limit"), query.limit);
    if (query.text)
        q.insert(QStringLiteral("text"), *query.text);
    if (query.nameOrId)
        q.insert(QStringLiteral("nameOrId"), *query.nameOrId);
    if (query.attributeContains) {
        q.insert(QStringLiteral("attribute"), query.attribute);
        q.insert(QStringLiteral("attributeContains"), *query.attributeContains);
    }
    if (query.inputType)
        q.insert(QStringLiteral("type"), *query.inputType);
    if (query.value)
        q.insert(QStringLiteral("value"), *query.value);
    return q;
}

// The facts of one element as the walk scripts report them.
ElementInfo elementInfoFrom(const QVariantMap &map, const BrowserElement &element)
{
    ElementInfo info;
    info.element = element;
    info.tagName = map.value(QStringLiteral("tag")).toString();
    info.text = map.value(QStringLiteral("text")).toString();
    info.inputType = map.value(QStringLiteral("type")).toString();
    info.value = map.value(QStringLiteral("value")).toString();
    info.onload = map.value(QStringLiteral("onload")).toString();
    info.name = map.value(QStringLiteral("name")).toString();
    info.id = map.value(QStringLiteral("id")).toString();
    return info;
}

} // namespace

BrowserPane::BrowserPane(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_homeAddress(QStringLiteral("about:blank"))
    , m_holdable(new Holdable(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_pendingExpiry.setSingleShot(true);
    connect(&m_pendingExpiry, &QTimer::timeout, this, [this] {
        const bool wasBusy = isBusy();
        m_navigatePending = false;
        postBusyChanged(wasBusy);
    });
}

BrowserPane::~BrowserPane()
{
    // The view lets go of the page first; the page goes before the profile.
    delete m_view;
    delete m_page.data();
}

void BrowserPane::ensurePage()
{
    if (m_page)
        return;
    auto *page = new BrowserPage(BrowserProfile::acquire(), this);
    page->setSilent(m_silent);
    if (m_offline)
        page->setOffline();
    m_page = page;
    ++m_pageGeneration;
    m_rendererAlive = true;

    // Direct connections only record state; whatever callers see runs later,
    // from the event loop, outside the engine's own call.
    connect(page, &QObject::destroyed, this, [this] { onPageGone(); });
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { onLoadingChanged(info); });
    connect(page, &QWebEnginePage::urlChanged, this, [this] { onUrlChanged(); });
    connect(page, &BrowserPage::requestedNavigationAccepted, this,
            [this](const QUrl &url) { onNavigationAccepted(url); });
    connect(page, &BrowserPage::redirectAccepted, this, [this](const QUrl &url) { onRedirectAccepted(url); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                onRendererGone(status != QWebEnginePage::NormalTerminationStatus);
            });

    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_layout->addWidget(m_view);
    }
    m_view->setPage(page);
}

void BrowserPane::onPageGone()
{
    BrowserProfile::release();
    m_rendererAlive = false;
    m_navigatePending = false;
    m_loading = false;
    m_pendingExpiry.stop();
    // busy() is false from now on; whoever waits for that hears it.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT busyChanged(false); }, Qt::QueuedConnection);
}

void BrowserPane::onRendererGone(bool abnormal)
{
    qCDebug(lcPane) << "renderer gone" << (abnormal ? "abnormally" : "normally");
    const bool wasBusy = isBusy();
    m_rendererAlive = false;
    m_loading = false;
    m_loadArrived = false; // whatever the pane showed went with it
    m_rendererLostAt = m_loadSerial;
    postBusyChanged(wasBusy);
    // The panes share render processes, so one crash empties several at once:
    // each shows its page again rather than a blank. Not twice for the same
    // load, so a page that kills its renderer every time does not loop, and
    // not when a new load was asked for in the meantime.
    if (!abnormal || m_loadSerial == m_crashReloadSerial)
        return;
    const quint64 generation = m_pageGeneration;
    const quint64 lost = m_loadSerial;
    QMetaObject::invokeMethod(
        this,
        [this, generation, lost] {
            if (generation != m_pageGeneration || m_loadSerial != lost || m_rendererAlive || !m_reloadAfterCrash)
                return;
            refresh();
            if (m_loadSerial != lost)
                m_crashReloadSerial = m_loadSerial;
        },
        Qt::QueuedConnection);
}

void BrowserPane::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // State changes at once, so busy() follows the engine; what callers see
    // (signals) comes later, from the event loop.
    const bool wasBusy = isBusy();
    const quint64 generation = m_pageGeneration;
    qCDebug(lcPane) << "load" << info.status() << info.url() << info.errorDomain() << info.errorCode();
    bool completed = false;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A load the program did not ask for (a link, a form, a page's script)
        // goes wherever it goes: the addresses of the one before say nothing.
        if (!m_navigatePending)
            m_latestUrls.clear();
        m_navigatePending = false;
        m_pendingExpiry.stop();
        m_rendererAlive = true;
        m_loading = true;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_loading = false;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loading = false;
        // An HTTP error whose page arrived is a page like any other.
        m_loadFailed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                       && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain;
        m_loadError = m_loadFailed ? info.errorString() : QString();
        m_errorStatus = info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                                && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                            ? info.errorCode()
                            : 0;
        m_loadArrived = !m_loadFailed;
        completed = true;
        break;
    }
    postBusyChanged(wasBusy);
    if (!completed)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_pageGeneration || !m_page)
                return;
            const QString address = currentAddress();
            QPointer<BrowserPane> self(this);
            Q_EMIT navigationComplete(this, address);
            if (self)
                Q_EMIT documentComplete(this, address);
        },
        Qt::QueuedConnection);
}

void BrowserPane::onNavigationAccepted(const QUrl &url)
{
    // Only a load handed over after the latest request can be the latest one.
    if (m_handedSerial == m_loadSerial)
        m_latestUrls = {url};
    // The engine has taken the load on, and a renderer will serve it (a new
    // one after a crash). If it is loading already, as when a hanging page is
    // replaced, it reports no second start: the load in progress carries busy
    // from here. Otherwise its start report ends the pending state.
    qCDebug(lcPane) << "accepted; loading" << m_loading;
    m_rendererAlive = true;
    if (m_loading) {
        m_navigatePending = false;
        m_pendingExpiry.stop();
    }
}

void BrowserPane::onRedirectAccepted(const QUrl &url)
{
    if (!m_latestUrls.isEmpty() && (m_navigatePending || m_loading))
        m_latestUrls << url;
}

bool BrowserPane::showsLatestLoad() const
{
    if (!m_page || m_latestUrls.isEmpty())
        return true;
    // The history's current entry is the committed page; the address the page
    // reports may already be that of a load still on its way.
    return m_latestUrls.contains(m_page->history()->currentItem().url());
}

void BrowserPane::onUrlChanged()
{
    // A move within the document (a fragment) changes the address and
    // reports no load at all. Only such a move ends the wait here: the engine
    // also shows a new address as soon as it takes a load on (after a stopped
    // load or an ended renderer, say), while the page shown is still the one
    // before; that load's own reports end the wait.
    if (!m_navigatePending || m_loading || !m_page)
        return;
    const QUrl now = m_page->url();
    if (now == m_urlAtRequest
        || now.adjusted(QUrl::RemoveFragment) != m_urlAtRequest.adjusted(QUrl::RemoveFragment))
        return;
    const bool wasBusy = isBusy();
    m_navigatePending = false;
    m_pendingExpiry.stop();
    m_loadArrived = true;
    postBusyChanged(wasBusy);
}

void BrowserPane::postBusyChanged(bool wasBusy)
{
    if (wasBusy == isBusy())
        return;
    const quint64 generation = m_pageGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_pageGeneration)
                Q_EMIT busyChanged(isBusy());
        },
        Qt::QueuedConnection);
}

void BrowserPane::postToPage(std::function<void(BrowserPage *)> action)
{
    // Loads and stops never run inside a caller that may itself be running
    // inside the engine; the event loop hands them over.
    QPointer<BrowserPage> page = m_page;
    QMetaObject::invokeMethod(
        this, [page, action] {
            if (page)
                action(page);
        },
        Qt::QueuedConnection);
}

void BrowserPane::requestLoad(std::function<void(BrowserPage *)> action)
{
    // Busy from this call on, although the engine starts only when the event
    // loop hands it the load.
    const bool wasBusy = isBusy();
    ++m_loadSerial;
    m_navigatePending = true;
    m_loadFailed = false;
    m_loadError.clear();
    m_errorStatus = 0;
    m_loadArrived = false;
    m_pendingExpiry.stop();
    m_urlAtRequest = m_page ? m_page->url() : QUrl();
    m_latestUrls.clear();
    postToPage([this, serial = m_loadSerial, action = std::move(action)](BrowserPage *page) {
        // Whatever the engine reports from here on is of this load or ends
        // the one it replaces: an earlier load's success is no longer news.
        m_loadArrived = false;
        m_handedSerial = serial;
        action(page);
        // The engine has the load; if it never reports on it, stop waiting
        // for it after a while.
        if (m_navigatePending)
            m_pendingExpiry.start(kStartTimeoutMs);
    });
    postBusyChanged(wasBusy);
}

bool BrowserPane::navigate(const QString &address)
{
    if (m_offline)
        return false;
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || !BrowserPage::isAllowedScheme(url))
        return false;
    ensurePage();
    requestLoad([url](BrowserPage *page) { page->load(url); });
    return true;
}

void BrowserPane::setOffline()
{
    m_offline = true;
    if (m_page)
        m_page->setOffline();
}

bool BrowserPane::showHtml(const QString &html)
{
    if (!m_offline)
        return false;
    ensurePage();
    requestLoad([html](BrowserPage *page) { page->setHtml(html); });
    return true;
}

bool BrowserPane::isBusy() const
{
    return m_page && (m_navigatePending || m_loading);
}

quint64 BrowserPane::completedSerial() const
{
    // Once nothing is pending or loading, the latest load asked for has ended
    // one way or another: loaded, failed, stopped or given up. While the pane
    // is busy, every earlier load has been replaced by the one in progress.
    return isBusy() && m_loadSerial > 0 ? m_loadSerial - 1 : m_loadSerial;
}

int BrowserPane::readyState() const
{
    if (!m_page || !m_rendererAlive)
        return 0;
    return isBusy() ? 1 : 4;
}

QString BrowserPane::currentAddress() const
{
    return m_page ? m_page->url().toString(QUrl::FullyEncoded) : QString();
}

QString BrowserPane::currentTitle() const
{
    return m_page ? m_page->title() : QString();
}

bool BrowserPane::waitUntilLoaded(int timeoutMs)
{
    if (!isBusy())
        return true;
    QPointer<BrowserPane> self(this);
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The signal may be older than the state: look at the state itself.
    connect(this, &BrowserPane::busyChanged, &loop, [this, &loop] {
        if (!isBusy())
            loop.quit();
    });
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    bound.start(ScaledMs(qMax(0, timeoutMs)));
    loop.exec();
    return self && !self->isBusy();
}

bool BrowserPane::lastLoadFailed() const
{
    return m_loadFailed;
}

QString BrowserPane::lastLoadError() const
{
    return m_loadError;
}

int BrowserPane::lastErrorStatus() const
{
    return m_errorStatus;
}

void BrowserPane::refresh()
{
    if (!m_page || m_page->url().isEmpty())
        return;
    requestLoad([](BrowserPage *page) { page->triggerAction(QWebEnginePage::Reload); });
}

void BrowserPane::goBack()
{
    if (!m_page || !m_page->history()->canGoBack())
        return;
    requestLoad([](BrowserPage *page) { page->triggerAction(QWebEnginePage::Back); });
}

void BrowserPane::goForward()
{
    if (!m_page || !m_page->history()->canGoForward())
        return;
    requestLoad([](BrowserPage *page) { page->triggerAction(QWebEnginePage::Forward); });
}

void BrowserPane::goHome()
{
    navigate(m_homeAddress);
}

void BrowserPane::goSearch()
{
    navigate(searchAddress());
}

void BrowserPane::stop()
{
    if (!m_page)
        return;
    const bool wasBusy = isBusy();
    m_navigatePending = false;
    m_pendingExpiry.stop();
    m_loading = false;
    postToPage([](BrowserPage *page) { page->triggerAction(QWebEnginePage::Stop); });
    postBusyChanged(wasBusy);
}

QString BrowserPane::homeAddress() const
{
    return m_homeAddress;
}

void BrowserPane::setHomeAddress(const QString &address)
{
    m_homeAddress = address;
}

QString BrowserPane::searchAddress() const
{
    if (!m_searchAddress.isEmpty())
        return m_searchAddress;
    const QString site = AppEndpoints().SearchSite;
    return site.isEmpty() ? QStringLiteral("about:blank") : site + QLatin1Char('/');
}

void BrowserPane::setSearchAddress(const QString &address)
{
    m_searchAddress = address;
}

bool BrowserPane::isSilent() const
{
    return m_silent;
}

void BrowserPane::setSilent(bool silent)
{
    m_silent = silent;
    if (m_page)
        m_page->setSilent(silent);
}

std::optional<QVariantMap> BrowserPane::runScript(const QString &name, const QJsonObject &arguments, World world)
{
    if (!m_page || !m_rendererAlive)
        return std::nullopt;
    QPointer<BrowserPane> self(this);
    QPointer<BrowserPage> page = m_page;
    AnswerWait call;
    {
        QObject scope; // ends the connection with the call
        connect(page, &QWebEnginePage::renderProcessTerminated, &scope, [&call] { call.cancel(); });
        if (world == World::Page)
            page->runJavaScript(PageScripts::callInPage(name, arguments), QWebEngineScript::MainWorld,
                                call.receiver());
        else
            page->runJavaScript(PageScripts::call(name, arguments), QWebEngineScript::ApplicationWorld,
                                call.receiver());
        call.wait(kScriptTimeoutMs, page);
    }
    // Events ran during the wait: the pane itself may have been deleted.
    qCDebug(lcPane) << "script" << name << "answered" << call.answered();
    if (!self || !call.answered())
        return std::nullopt;
    const QVariantMap answer = call.answer().toMap();
    if (!answer.value(QStringLiteral("ok")).toBool())
        return std::nullopt;
    return answer;
}

QString BrowserPane::engineBodyHtml(bool *ok)
{
    const std::optional<QVariantMap> answer = runScript(QStringLiteral("body"));
    const QVariant html = answer ? answer->value(QStringLiteral("html")) : QVariant();
    const bool valid = html.typeId() == QMetaType::QString;
    if (ok)
        *ok = valid;
    return valid ? html.toString() : QString();
}

QString BrowserPane::bodyHtml(bool *ok)
{
    bool valid = false;
    const QString engine = engineBodyHtml(&valid);
    if (ok)
        *ok = valid;
    return valid ? LegacyMarkup(engine) : QString();
}

void BrowserPane::readBodyHtml(QObject *context, std::function<void(const std::optional<QString> &html)> done)
{
    const QPointer<QObject> guard(context);
    // Posted, never run inside the engine's callback: `done` may navigate.
    auto deliver = [guard, done](const std::optional<QString> &html) {
        if (guard)
            QMetaObject::invokeMethod(guard.data(), [guard, done, html] { if (guard) done(html); },
                                      Qt::QueuedConnection);
    };
    if (!m_page || !m_rendererAlive) {
        deliver(std::nullopt);
        return;
    }
    m_page->runJavaScript(PageScripts::call(QStringLiteral("body"), QJsonObject()),
                          QWebEngineScript::ApplicationWorld, [deliver](const QVariant &value) {
                              const QVariantMap answer = value.toMap();
                              const QVariant html = answer.value(QStringLiteral("html"));
                              if (!answer.value(QStringLiteral("ok")).toBool() || html.typeId() != QMetaType::QString)
                                  deliver(std::nullopt);
                              else
                                  deliver(LegacyMarkup(html.toString()));
                          });
}

bool BrowserPane::ownsHandle(const BrowserElement &element) const
{
    return !element.isNull() && element.pane() == this;
}

BrowserElement BrowserPane::elementFrom(const QVariant &handle)
{
    const QVariantMap map = handle.toMap();
    const QString document = map.value(QStringLiteral("d")).toString();
    bool ok = false;
    const int index = map.value(QStringLiteral("i")).toInt(&ok);
    if (!ok || document.isEmpty() || index < 0)
        return BrowserElement();
    return BrowserElement(this, document, index);
}

QList<ElementInfo> BrowserPane::allElements(bool *ok)
{
    QList<ElementInfo> elements;
    const std::optional<QVariantMap> answer = runScript(QStringLiteral("elements"));
    if (ok)
        *ok = answer.has_value();
    if (!answer)
        return elements;
    const QVariantList list = answer->value(QStringLiteral("elements")).toList();
    elements.reserve(list.size());
    for (const QVariant &item : list) {
        const QVariantMap map = item.toMap();
        elements.append(elementInfoFrom(map, elementFrom(map.value(QStringLiteral("handle")))));
    }
    return elements;
}

std::optional<ElementInfo> BrowserPane::describe(const BrowserElement &element)
{
    if (!ownsHandle(element))
        return std::nullopt;
    const std::optional<QVariantMap> answer =
        runScript(QStringLiteral("describe"), {{QStringLiteral("element"), handleJson(element)}});
    if (!answer)
        return std::nullopt;
    const QVariantMap map = answer->value(QStringLiteral("element")).toMap();
    return elementInfoFrom(map, element);
}

QList<BrowserElement> BrowserPane::findElements(const ElementQuery &query)
{
    QList<BrowserElement> found;
    QJsonObject arguments{{QStringLiteral("query"), queryJson(query)}};
    // An event handler may have been set by a page script, where only the
    // page's own world sees it: read those texts there first.
    if (query.attributeContains && query.attribute.startsWith(QLatin1String("on"), Qt::CaseInsensitive)) {
        const std::optional<QVariantMap> handlers = runScript(
            QStringLiteral("handlers"),
            {{QStringLiteral("tag"), query.tag.isEmpty() ? QStringLiteral("*") : query.tag.toUpper()},
             {QStringLiteral("name"), query.attribute.toLower()}},
            World::Page);
        if (handlers)
            arguments.insert(QStringLiteral("handlers"), QJsonValue::fromVariant(handlers->value(QStringLiteral("handlers"))));
    }
    const std::optional<QVariantMap> answer = runScript(QStringLiteral("find"), arguments);
    if (!answer)
        return found;
    const QVariantList list = answer->value(QStringLiteral("elements")).toList();
    for (const QVariant &item : list) {
        const BrowserElement element = elementFrom(item);
        if (!element.isNull())
            found.append(element);
    }
    return found;
}

BrowserElement BrowserPane::findElement(const ElementQuery &query)
{
    ElementQuery first = query;
    first.limit = 1;
    const QList<BrowserElement> found = findElements(first);
    return found.isEmpty() ? BrowserElement() : found.first();
}

BrowserElement BrowserPane::element(const QString &tag, const QString &nameOrId)
{
    ElementQuery query;
    query.tag = tag;
    query.nameOrId = nameOrId;
    return findElement(query);
}

bool BrowserPane::setValue(const BrowserElement &element, const QString &value)
{
    if (!ownsHandle(element))
        return false;
    return runScript(QStringLiteral("setvalue"), {{QStringLiteral("element"), handleJson(element)},
                                                  {QStringLiteral("value"), value}})
        .has_value();
}

bool BrowserPane::click(const BrowserElement &element)
{
    if (!ownsHandle(element))
        return false;
    return runScript(QStringLiteral("click"), {{QStringLiteral("element"), handleJson(element)}}).has_value();
}

QImage BrowserPane::picture(const BrowserElement &element)
{
    if (!ownsHandle(element))
        return QImage();
    const std::optional<QVariantMap> answer =
        runScript(QStringLiteral("picture"), {{QStringLiteral("element"), handleJson(element)}});
    if (!answer)
        return QImage();
    const QString png = answer->value(QStringLiteral("png")).toString();
    if (!png.isEmpty()) {
        const qsizetype comma = png.indexOf(QLatin1Char(','));
        if (!png.startsWith(QLatin1String("data:image/png;base64,")) || comma < 0)
            return QImage();
        return QImage::fromData(QByteArray::fromBase64(png.mid(comma + 1).toLatin1()), "PNG");
    }
    return grabViewport(answer->value(QStringLiteral("rect")).toMap());
}

bool BrowserPane::waitForFrame()
{
    const std::optional<QVariantMap> armed =
        runScript(QStringLiteral("frame"), {{QStringLiteral("arm"), true}});
    if (!armed)
        return false;
    const int token = armed->value(QStringLiteral("token")).toInt();
    QPointer<BrowserPane> self(this);
    QElapsedTimer clock;
    clock.start();
    const int bound = ScaledMs(kFrameTimeoutMs);
    while (clock.elapsed() < bound) {
        WaitPumping(16);
        if (!self)
            return false;
        const std::optional<QVariantMap> state =
            runScript(QStringLiteral("frame"), {{QStringLiteral("token"), token}});
        if (!self || !state)
            return false;
        if (state->value(QStringLiteral("drawn")).toBool())
            return true;
    }
    return false;
}

QImage BrowserPane::grabViewport(const QVariantMap &rect)
{
    // Only a pane on screen draws its page.
    if (!m_view || !m_view->isVisible())
        return QImage();
    QPointer<BrowserPane> self(this);
    if (!waitForFrame() || !self || !m_view)
        return QImage();
    const qreal zoom = m_page ? m_page->zoomFactor() : 1.0;
    const QRectF area(rect.value(QStringLiteral("x")).toDouble() * zoom,
                      rect.value(QStringLiteral("y")).toDouble() * zoom,
                      rect.value(QStringLiteral("width")).toDouble() * zoom,
                      rect.value(QStringLiteral("height")).toDouble() * zoom);
    const QRect target = area.toAlignedRect() & m_view->rect();
    if (target.isEmpty())
        return QImage();
    return m_view->grab(target).toImage();
}
