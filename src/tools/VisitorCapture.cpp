#include "VisitorCapture.h"

#include "ToolRules.h"
#include "ToolsPanel.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "shell/Dialogs.h"
#include "shell/MainHost.h"

#include <QCheckBox>
#include <QPointer>

namespace {

const QString kOperation = QStringLiteral("获取访客信息");
constexpr int kPageBoundMs = 10000;

QString paneBusyText(const QList<Holdable *> &items)
{
    return QStringLiteral("“") + Lease::heldBy(items) + QStringLiteral("”正在使用浏览窗口,请稍后再获取访客信息");
}

} // namespace

VisitorCapture::VisitorCapture(MainHost &host, ToolsPanel *panel, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("VisitorCapture"));
}

QString VisitorCapture::notAVisitorListText()
{
    return QStringLiteral("上方窗口显示的不是访客列表,未获取到访客信息。\n请在上方窗口登录在线客服并打开访客列表后再获取。");
}

QString VisitorCapture::pageNotArrivedText()
{
    return QStringLiteral("上方窗口的页面在10秒内没有打开完成,未获取到访客信息。\n请等页面打开后再获取。");
}

void VisitorCapture::CaptureVisitors()
{
    if (m_running)
        return;
    const QString chatSite = AppEndpoints().ChatServiceSite;
    if (chatSite.isEmpty()) {
        Dialogs::message(m_host.mainWindow(),
                         QStringLiteral("设置文件中的 ChatServiceSite 为空,无法获取访客信息。"), QMessageBox::Warning);
        return;
    }
    BrowserPane *top = m_host.pane(QStringLiteral("WebBrowser2"));
    if (!top)
        return;
    m_host.showRightTab(MainHost::RightTab::Adjust);
    if (!IsServiceAddress(top->currentAddress(), chatSite)) {
        openServicePages();
        return;
    }

    // The appends too: the lists are rebuilt at the end, which would drop an entry "添加" put in meanwhile.
    const QList<Holdable *> items{m_panel->lists(), m_panel->appends(), top->holdable()};
    Lease lease = Lease::take(items, kOperation);
    if (!lease.isValid()) {
        Dialogs::message(m_host.mainWindow(), paneBusyText(items));
        return;
    }
    m_running = true;
    QPointer<VisitorCapture> self(this);
    QPointer<BrowserPane> reading(top);
    const auto end = [&] {
        m_running = false;
        lease.release();
    };
    // A list page still coming in (the next page just asked for) is waited for, within a bound.
    if (top->isBusy())
        top->waitUntilLoaded(kPageBoundMs);
    if (!self)
        return;
    if (!reading)
        return end();
    // What the pane still shows is the page before: reading it would take the
    // same visitors twice ("多页信息") or put the old page back.
    if (top->isBusy()) {
        end();
        Dialogs::message(m_host.mainWindow(), pageNotArrivedText());
        return;
    }
    bool read = false;
    const QString body = top->bodyHtml(&read);
    if (!self)
        return;
    // A page that is not a visitor list (or could not be read) changes nothing.
    if (!reading || !read || !HasVisitorSection(body)) {
        end();
        Dialogs::message(m_host.mainWindow(), notAVisitorListText());
        return;
    }
    m_panel->takeVisitorLines(VisitorLines(body));
    end();
}

void VisitorCapture::openServicePages()
{
    BrowserPane *top = m_host.pane(QStringLiteral("WebBrowser2"));
    BrowserPane *middle = m_host.pane(QStringLiteral("WebBrowser1"));
    const QString analyticsSite = AppEndpoints().AnalyticsServiceSite;
    QList<Holdable *> items{top->holdable()};
    if (middle && !analyticsSite.isEmpty())
        items << middle->holdable();
    // Held only while the loads are asked for: from then on the pages are the user's.
    Lease lease = Lease::take(items, kOperation);
    if (!lease.isValid()) {
        Dialogs::message(m_host.mainWindow(), paneBusyText(items));
        return;
    }
    top->navigate(AppEndpoints().ChatServiceSite + QStringLiteral("/login.php"));
    if (items.size() > 1)
        middle->navigate(analyticsSite + QLatin1Char('/'));
    lease.release();
    if (items.size() == 1)
        Dialogs::message(m_host.mainWindow(),
                         QStringLiteral("设置文件中的 AnalyticsServiceSite 为空,只打开在线客服的登录页面。"));
}
