#include "IpLookup.h"

#include "ToolRules.h"
#include "ToolsPanel.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "shell/MainHost.h"

#include <QCoreApplication>

IpLookup::IpLookup(MainHost &host, ToolsPanel *panel, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("IpLookup"));
}

QString IpLookup::serviceUnavailableText()
{
    return QStringLiteral("无法打开IP地址查询页面,请检查网络后再试。");
}

bool IpLookup::stopping(const QPointer<BrowserPane> &pane) const
{
    return !pane || EventLoopsStopped();
}

void IpLookup::Start()
{
    if (m_running)
        return;
    m_site = AppEndpoints().IpLookupSite;
    if (m_site.isEmpty()) {
        Dialogs::message(m_host.mainWindow(), QStringLiteral("设置文件中的 IpLookupSite 为空,无法查询IP地址。"),
                         QMessageBox::Warning);
        return;
    }
    QPointer<BrowserPane> pane = m_host.pane(QStringLiteral("brwWebBrowser"));
    if (!pane)
        return;
    const QList<Holdable *> items{m_panel->lists(), pane->holdable()};
    m_lease = Lease::take(items, QStringLiteral("IP地址查询"));
    if (!m_lease.isValid()) {
        Dialogs::message(m_host.mainWindow(), QStringLiteral("“") + Lease::heldBy(items)
                                                  + QStringLiteral("”正在使用浏览窗口,请稍后再查询IP地址"));
        return;
    }
    m_running = true;
    m_pane = pane;
    QPointer<IpLookup> self(this);

    m_host.showRightTab(MainHost::RightTab::Report);
    if (!IsServiceAddress(pane->currentAddress(), m_site))
        pane->navigate(IpLookupFormAddress(m_site));
    WaitPumping(2000);
    if (!self)
        return;
    // A service slower than the wait is given the rest of the bound.
    if (pane && pane->isBusy())
        pane->waitUntilLoaded(boundMs);
    if (!self)
        return;
    if (stopping(pane))
        return finish();

    const int last = m_panel->entryCount() - 1;
    if (last >= 0) {
        BrowserElement input;
        QList<BrowserElement> buttons;
        bool ready = findForm(pane, input, buttons);
        // Another page of the service: its form page is opened once.
        if (self && !ready && !stopping(pane)) {
            openForm(pane);
            ready = self && !stopping(pane) && findForm(pane, input, buttons);
        }
        if (!self)
            return;
        // Without the service there is nothing to ask: the last answers stay.
        if (!ready) {
            finish();
            if (!stopping(pane))
                Dialogs::message(m_host.mainWindow(), serviceUnavailableText(), QMessageBox::Warning);
            return;
        }
    }
    m_panel->clearAnswers();

    for (int i = 0; i <= last && i < m_panel->entryCount(); ++i) {
        m_panel->selectEntry(i);
        const std::optional<QString> answer = lookUp(pane, m_panel->entry(i));
        if (!self)
            return;
        if (!answer)
            break;
        m_panel->setAnswer(i, *answer);
        WaitPumping(800);
        if (!self)
            return;
        if (stopping(pane))
            break;
    }
    finish();
}

void IpLookup::finish()
{
    // An answer page that never came is not left loading.
    if (m_pane && m_pane->isBusy() && !EventLoopsStopped())
        m_pane->stop();
    m_lease.release();
    m_running = false;
    emit finished();
}

bool IpLookup::findForm(BrowserPane *pane, BrowserElement &input, QList<BrowserElement> &buttons)
{
    QPointer<BrowserPane> alive(pane);
    input = pane->element(QStringLiteral("input"), QStringLiteral("ip"));
    if (!alive || input.isNull())
        return false;
    ElementQuery submits;
    submits.tag = QStringLiteral("INPUT");
    submits.inputType = QStringLiteral("submit");
    submits.value = QStringLiteral("查询");
    buttons = pane->findElements(submits);
    return alive && !buttons.isEmpty();
}

void IpLookup::openForm(BrowserPane *pane)
{
    pane->navigate(IpLookupFormAddress(m_site));
    pane->waitUntilLoaded(boundMs);
}

std::optional<QString> IpLookup::lookUp(const QPointer<BrowserPane> &pane, const QString &entry)
{
    QPointer<IpLookup> self(this);
    const auto gone = [&] { return !self || stopping(pane); };
    if (gone())
        return std::nullopt;
    // An empty entry asks nothing; its answer stays empty, in its place.
    if (entry.trimmed().isEmpty())
        return QString();

    // A page that never finished (an answer that did not come) gives way to a fresh form.
    if (pane->isBusy())
        openForm(pane);
    if (gone())
        return std::nullopt;
    BrowserElement input;
    QList<BrowserElement> buttons;
    if (!findForm(pane, input, buttons)) {
        if (gone())
            return std::nullopt;
        openForm(pane);
        if (gone())
            return std::nullopt;
        if (!findForm(pane, input, buttons))
            return gone() ? std::nullopt : std::optional<QString>(IpFailedText());
    }
    pane->setValue(input, entry);
    if (gone())
        return std::nullopt;

    // The answer is the next page the pane completes after the click: what
    // completed before it is delivered now and not counted.
    QCoreApplication::processEvents();
    if (gone())
        return std::nullopt;
    int completed = 0;
    QString asked; // the address of the first page completed after the click
    QObject watch;
    connect(pane, &BrowserPane::documentComplete, &watch, [&](BrowserPane *, const QString &address) {
        if (++completed == 1)
            asked = address;
    });
    for (const BrowserElement &button : buttons) {
        pane->click(button);
        if (gone())
            return std::nullopt;
    }
    const auto loadFailed = [&] { return pane->lastLoadFailed() || pane->lastErrorStatus() != 0; };
    const bool arrived = WaitUntil(
        [&] {
            if (!pane)
                return true;
            return completed > 0 && !pane->isBusy()
                   && (loadFailed() || IsAnswerAddressFor(pane->currentAddress(), entry));
        },
        boundMs);
    if (gone())
        return std::nullopt;
    if (!arrived)
        return IpTimeoutText();
    // A dropped connection or an error status is no answer, not even an empty one.
    if (loadFailed())
        return IpFailedText();

    // The answer is read from the page the query brought, and only while the
    // pane still shows it: a page opened by hand meanwhile answers for nobody.
    const int shown = completed;
    const auto stillTheAnswer = [&] {
        return completed == shown && !pane->isBusy() && pane->currentAddress() == asked;
    };
    if (!stillTheAnswer())
        return IpFailedText();
    WaitPumping(500);
    if (gone())
        return std::nullopt;
    bool read = false;
    const QString body = pane->bodyHtml(&read);
    if (gone())
        return std::nullopt;
    if (!read || !stillTheAnswer())
        return IpFailedText();
    return ChooseIpAnswer(IpAnswerCandidatesOf(body));
}
