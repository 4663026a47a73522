#pragma once

#include "BrowserElement.h"
#include "ElementInfo.h"
#include "ElementQuery.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class BrowserPage;
class Holdable;
class QVBoxLayout;
class QWebEngineLoadingInfo;
class QWebEngineView;

// An embedded browser: the one gateway through which the program reads and
// drives web pages. Navigation returns at once and the pane is busy until the
// page has loaded; every operation on the document is one round trip to the
// page's script engine, run in an isolated world the page cannot see, and
// looks synchronous to the caller: it waits for the answer while events go on
// being processed, for a few seconds at most. A timeout, a page that went away
// or a crashed renderer make it fail softly (empty text, null element, false).
//
// The page is made on first navigation, so a pane that never navigated costs
// no renderer. Completion events are delivered from the event loop, never from
// inside the engine, so their handlers may navigate, stop or delete the pane.
class BrowserPane : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool silent READ isSilent WRITE setSilent)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    explicit BrowserPane(QWidget *parent = nullptr);
    ~BrowserPane() override;

    // Starts loading `address` (a web address; one without a scheme is taken as
    // http). False, and nothing happens, for an address that is not http, https
    // or about, or when the pane is offline.
    bool navigate(const QString &address);

    // A pane for stored pages: from now on it only shows HTML given to it with
    // showHtml(), runs no script and fetches nothing (no address, no picture,
    // no style); links in it lead nowhere.
    void setOffline();
    bool isOffline() const { return m_offline; }
    // Shows `html` as a page (a load like any other: busy until it is shown).
    // Offline panes only; false otherwise.
    bool showHtml(const QString &html);
    bool isBusy() const;

    // Every load the program asks for (navigate, refresh, back, forward) gets
    // the next number; loadSerial() is the latest. A load counts as completed
    // once the pane is no longer busy and no later load was asked for, so
    // completedSerial() >= n tells that load n (or one after it) has ended.
    quint64 loadSerial() const { return m_loadSerial; }
    quint64 completedSerial() const;

    // Held by the long operation that drives the pane; nobody else navigates
    // it meanwhile.
    Holdable *holdable() const { return m_holdable; }
    // 0 before any page, 1 while loading, 4 when the document is complete.
    int readyState() const;
    // The address shown, after redirection, percent-encoded throughout.
    QString currentAddress() const;
    QString currentTitle() const;

    // Waits while events go on until the pane is no longer busy, at most
    // `timeoutMs` (before the test time scale). True when it is not busy.
    bool waitUntilLoaded(int timeoutMs);
    // The last load ended without the page: the connection failed or was
    // dropped, the address could not be resolved. An HTTP error status whose
    // page arrived is not a failure.
    bool lastLoadFailed() const;
    QString lastLoadError() const;
    // The HTTP error status (400 and up) the last load's page came with; 0 for none.
    int lastErrorStatus() const;

    // The latest load has put its own page into the pane, an HTTP error page
    // included. False while it loads, and when it ended without one: failed,
    // stopped, answered without content (204, 205), turned into a download,
    // refused, or never taken on by the engine. The pane then still shows
    // whatever it showed before.
    bool lastLoadArrived() const { return m_loadArrived; }
    // The page shown is the one the latest load went to: its committed address
    // is the one the engine took that load on for, or one it was redirected to.
    // The end of a load the latest one replaced can still be reported after
    // the engine took the latest one on, and leaves the pane looking done on
    // the page before; this tells the two apart. True while the engine has
    // not said which address it took the load on for.
    bool showsLatestLoad() const;

    // The serial of the latest load the pane had when its render process
    // last ended (0: never). A pane whose renderer ends abnormally reloads its
    // page by itself, once per load asked for, in a new render process.
    quint64 rendererLostAt() const { return m_rendererLostAt; }
    // Whether a pane whose renderer ends reloads its page by itself (on by
    // default). A caller that loads every page it reads turns it off while it
    // drives the pane: its next load replaces the empty page anyway, and a
    // reload still going when that load starts could end after it and pass for it.
    void setReloadAfterCrash(bool on) { m_reloadAfterCrash = on; }
    bool reloadsAfterCrash() const { return m_reloadAfterCrash; }

    void refresh();
    void goBack();
    void goForward();
    void goHome();
    void goSearch();
    void stop();

    // Home defaults to about:blank, search to the search site's address.
    QString homeAddress() const;
    void setHomeAddress(const QString &address);
    QString searchAddress() const;
    void setSearchAddress(const QString &address);

    // No page dialog ever appears. On for every pane.
    bool isSilent() const;
    void setSilent(bool silent);

    // The body's HTML in the legacy markup the page markers are written against.
    QString bodyHtml(bool *ok = nullptr);
    // bodyHtml() without waiting, for work that drives several panes at once:
    // `done` runs later, from the event loop, with the text or with nullopt when
    // the page did not answer. It never runs once `context` is gone. An answer
    // may never come (a renderer that died): the caller keeps its own bound.
    void readBodyHtml(QObject *context, std::function<void(const std::optional<QString> &html)> done);
    // The body's HTML exactly as the engine serialises it.
    QString engineBodyHtml(bool *ok = nullptr);

    QList<ElementInfo> allElements(bool *ok = nullptr);
    // The first element with this tag name (any case) whose name or id matches.
    BrowserElement element(const QString &tag, const QString &nameOrId);
    QList<BrowserElement> findElements(const ElementQuery &query);
    BrowserElement findElement(const ElementQuery &query);
    // Fresh facts about one element; nullopt when it cannot be reached.
    std::optional<ElementInfo> describe(const BrowserElement &element);

    // Sets the value as typing does: bubbling input and change events follow.
    bool setValue(const BrowserElement &element, const QString &value);
    bool click(const BrowserElement &element);
    // The picture of an image element, from the loaded image itself, or where
    // the page forbids that, from the pane's rendering of the element (which
    // needs the pane on screen). Null when neither can be had.
    QImage picture(const BrowserElement &element);

Q_SIGNALS:
    // A navigation has reached its page (the event just before documentComplete).
    void navigationComplete(BrowserPane *pane, const QString &address);
    // The page, error pages included, has loaded completely.
    void documentComplete(BrowserPane *pane, const QString &address);
    void busyChanged(bool busy);

private:
    void ensurePage();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNavigationAccepted(const QUrl &url);
    void onRedirectAccepted(const QUrl &url);
    void onUrlChanged();
    void onPageGone();
    void onRendererGone(bool abnormal);
    void postBusyChanged(bool wasBusy);
    void postToPage(std::function<void(BrowserPage *)> action);
    void requestLoad(std::function<void(BrowserPage *)> action);
    bool ownsHandle(const BrowserElement &element) const;
    enum class World { Isolated, Page };
    std::optional<QVariantMap> runScript(const QString &name, const QJsonObject &arguments = QJsonObject(),
                                         World world = World::Isolated);
    BrowserElement elementFrom(const QVariant &handle);
    QImage grabViewport(const QVariantMap &rect);
    bool waitForFrame();

    QVBoxLayout *m_layout = nullptr;
    QWebEngineView *m_view = nullptr;
    QPointer<BrowserPage> m_page;
    bool m_silent = true;
    bool m_offline = false;
    bool m_rendererAlive = false;
    bool m_navigatePending = false;
    bool m_loading = false;
    bool m_loadFailed = false;
    bool m_loadArrived = false;
    quint64 m_rendererLostAt = 0;
    quint64 m_crashReloadSerial = 0; // the load that reloaded the page after its renderer ended
    bool m_reloadAfterCrash = true;
    QUrl m_urlAtRequest; // the page's address when the latest load was asked for
    QList<QUrl> m_latestUrls; // where the engine took the latest load, redirects included
    quint64 m_handedSerial = 0; // the latest load handed to the engine
    QString m_loadError;
    int m_errorStatus = 0;
    QTimer m_pendingExpiry;
    quint64 m_pageGeneration = 0;
    QString m_homeAddress;
    QString m_searchAddress;
    quint64 m_loadSerial = 0;
    Holdable *m_holdable;
};
