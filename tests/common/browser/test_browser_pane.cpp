/*
 * Drives a real BrowserPane and its web engine against the local simulator and checks what callers
 * rely on: load state, reported addresses, element handles, silent dialogs and recovery from a
 * lost renderer. A typical case calls load(), or navigate() followed by a wait of its own, and
 * then reads the pane through bodyHtml(), describe() or the load serials. The wait has to come
 * first, because navigate() returns while the page is still on its way. The simulator is shared by
 * the whole process, so a search mode set through control() stays in force until it is set back.
 */
#include "BrowserTestSupport.h"
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/WaitPumping.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

using namespace BrowserTestSupport;

// Looks among the pane's children, so it gives null before the pane has made a page and again
// after that page is deleted. The cases use the null as proof that no engine page exists.
QWebEnginePage *pageOf(BrowserPane &pane)
{
    return pane.findChild<QWebEnginePage *>();
}

TEST(BrowserPane, CostsNoPageUntilItNavigates)
{
    BrowserPane pane;
    EXPECT_EQ(pageOf(pane), nullptr);
    EXPECT_EQ(pane.readyState(), 0);
    EXPECT_FALSE(pane.isBusy());
    EXPECT_TRUE(pane.isSilent());
    // Starts as true so that the false checked below can only have been written by bodyHtml();
    // starting from false would also pass if the flag were left alone.
    bool ok = true;
    EXPECT_TRUE(pane.bodyHtml(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(pane.element(QStringLiteral("input"), QStringLiteral("x")).isNull());
    pane.goBack(); // nothing to go back to: nothing happens
    EXPECT_FALSE(pane.isBusy());
    // Asked again at the end: neither the reads nor goBack() may have made a page on the way.
    EXPECT_EQ(pageOf(pane), nullptr);
}

TEST(BrowserPane, RefusesAddressesThatAreNotWebAddresses)
{
    BrowserPane pane;
    // The last address carries a web address behind another scheme, so finding "http" somewhere in
    // the text is not enough to be accepted.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<p>x</p>",
                                "ftp://127.0.0.1/", "chrome://version", "view-source:http://127.0.0.1/"}) {
        EXPECT_FALSE(pane.navigate(QString::fromLatin1(address))) << address;
        EXPECT_FALSE(pane.isBusy()) << address;
    }
    // Still no page after six refusals: the address is judged before the engine is brought in.
    EXPECT_EQ(pageOf(pane), nullptr);
}

TEST(BrowserPane, BusyAndNotReadyUntilASlowPageHasLoaded)
{
    BrowserPane pane;
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/slow?ms=3000"))));
    // Busy from the call on, before the engine has even started.
    EXPECT_TRUE(pane.isBusy());
    // 1 stands for a load under way and 4 for one that is over; 0, seen in the case without a
    // page, means there is nothing to read.
    EXPECT_EQ(pane.readyState(), 1);

    // Polled, because the first part arrives some time after navigate() returns. The three second
    // delay leaves room to look at the half loaded page before its last part comes.
    ASSERT_TRUE(WaitUntil([&] { return pane.bodyHtml().contains(QStringLiteral("id=first")); }, QDeadlineTimer(20000)));
    EXPECT_TRUE(pane.isBusy());
    EXPECT_EQ(pane.readyState(), 1);
    EXPECT_FALSE(pane.bodyHtml().contains(QStringLiteral("id=last")));

    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_FALSE(pane.isBusy());
    EXPECT_EQ(pane.readyState(), 4);
    // bodyHtml() writes tag names in capitals and leaves simple attribute values unquoted. The
    // text searches in these cases depend on that form, so a change to it shows up in many of
    // them.
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("<P id=last>last part</P>")));
    EXPECT_EQ(pane.currentTitle(), QStringLiteral("slow"));
}

struct AddressCase {
    const char *name;
    QString path;     // what the pane is told to load
    QString expected; // the address it reports, after the simulator's base
};

class BrowserPaneAddress : public ::testing::TestWithParam<AddressCase> {};

// Runs once for each row below. The simulator's base is put before the expected path, since its
// port is not fixed in the table.
TEST_P(BrowserPaneAddress, IsTheFinalAddressPercentEncoded)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, GetParam().path));
    EXPECT_EQ(pane.currentAddress(), url(GetParam().expected));
}

const QString kKeyword = QStringLiteral("关键词");
// Three characters of three UTF-8 bytes each: 关 is E5 85 B3 and becomes %E5%85%B3, which makes
// nine escapes in all.
const QString kEncodedKeyword = QStringLiteral("%E5%85%B3%E9%94%AE%E8%AF%8D");

// Redirect targets are percent encoded before they go into "to", so that their own ? and = stay
// part of that one value. The row names become part of the test names, so they have to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserPaneAddress,
    ::testing::Values(
        AddressCase{"Plain", QStringLiteral("/test/echo?a=1"), QStringLiteral("/test/echo?a=1")},
        AddressCase{"ChineseKeyword", QStringLiteral("/s?wd=") + kKeyword, QStringLiteral("/s?wd=") + kEncodedKeyword},
        AddressCase{"AfterRedirect",
                    QStringLiteral("/test/redirect?to=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/test/echo?userid=42"))),
                    QStringLiteral("/test/echo?userid=42")},
        AddressCase{"ChineseAfterRedirect",
                    QStringLiteral("/test/redirect?to=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/test/echo?wd=") + kKeyword)),
                    QStringLiteral("/test/echo?wd=") + kEncodedKeyword}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserPane, CookieSetInOnePaneHoldsInAnother)
{
    BrowserPane first;
    // Made before the cookie is set, so the second pane can only find it in a store both share,
    // not in something copied when it was created.
    BrowserPane second;
    ASSERT_TRUE(load(first, QStringLiteral("/test/setcookie?name=sid&value=s3ss10n")));
    ASSERT_TRUE(load(second, QStringLiteral("/test/cookies")));
    EXPECT_TRUE(second.bodyHtml().contains(QStringLiteral("sid=s3ss10n"))) << second.bodyHtml().toStdString();
    // The shared store lives on disk beside the settings file.
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::browserProfileDir()).filePath(QStringLiteral("Cookies"))));
}

TEST(BrowserPane, FillsAFormAndClicksItsLink)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));

    // The names as a login form uses them: by name, by id, any tag case.
    EXPECT_TRUE(pane.element(QStringLiteral("input"), QStringLiteral("entered_login")).setValue(QStringLiteral("user1")));
    // The tag is asked for in capitals here and in small letters on the other two fields; both
    // have to find an input.
    EXPECT_TRUE(pane.element(QStringLiteral("INPUT"), QStringLiteral("entered_password")).setValue(QStringLiteral("pa ss")));
    EXPECT_TRUE(pane.element(QStringLiteral("input"), QStringLiteral("entered_imagecode")).setValue(QStringLiteral("8a3f")));

    // Typing fires input then change on each field.
    const QString events = pane.bodyHtml();
    // For entered_login the text looked for is input:entered_login, a line break, then
    // change:entered_login. Finding the two side by side shows their order and that no other event
    // was noted between them.
    for (const char *name : {"entered_login", "entered_password", "entered_imagecode"}) {
        EXPECT_TRUE(events.contains(QStringLiteral("input:%1\nchange:%1").arg(QLatin1String(name))))
            << name << "\n" << events.toStdString();
    }

    const BrowserElement link = pane.element(QStringLiteral("A"), QStringLiteral("Submit"));
    ASSERT_FALSE(link.isNull());
    ASSERT_TRUE(link.click());
    // click() does not wait for the load it causes, and the pane may not be busy yet. Waiting for
    // the new title as well keeps the old form page from ending the wait at once.
    ASSERT_TRUE(WaitUntil([&] { return pane.currentTitle() == QStringLiteral("echo") && !pane.isBusy(); }, QDeadlineTimer(20000)));

    const QString echo = pane.bodyHtml();
    EXPECT_TRUE(echo.contains(QStringLiteral("data-name=entered_login>user1</DIV>"))) << echo.toStdString();
    // The value with a space shows that the text survives the form's encoding and comes back
    // whole.
    EXPECT_TRUE(echo.contains(QStringLiteral("data-name=entered_password>pa ss</DIV>"))) << echo.toStdString();
    EXPECT_TRUE(echo.contains(QStringLiteral("data-name=entered_imagecode>8a3f</DIV>"))) << echo.toStdString();
}

TEST(BrowserPane, ListsAndFindsElementsInsideThePage)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));

    bool ok = false;
    const QList<ElementInfo> all = pane.allElements(&ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(all.isEmpty());
    // The list starts at the root element, so it covers the whole document and not just the body.
    // Tag names are reported in capitals.
    EXPECT_EQ(all.first().tagName, QStringLiteral("HTML"));
    QStringList inputs;
    for (const ElementInfo &e : all) {
        // Each input becomes "type:name", or "type:value" when it has no name, as with the button
        // that gives submit:登录. Comparing the whole list below also fixes the document order.
        if (e.tagName == QLatin1String("INPUT"))
            inputs << e.inputType + QLatin1Char(':') + (e.name.isEmpty() ? e.value : e.name);
        if (e.tagName == QLatin1String("A")) {
            EXPECT_EQ(e.text, QStringLiteral("登录"));
            EXPECT_EQ(e.name, QStringLiteral("Submit"));
        }
    }
    EXPECT_EQ(inputs, QStringList({QStringLiteral("text:entered_login"), QStringLiteral("password:entered_password"),
                                   QStringLiteral("text:entered_imagecode"), QStringLiteral("submit:登录")}));

    // The walks a caller makes, each one round trip returning handles only.
    ElementQuery nextLink;
    // A small letter here still finds the link whose tag is reported as A.
    nextLink.tag = QStringLiteral("a");
    nextLink.text = QStringLiteral("登录");
    const BrowserElement a = pane.findElement(nextLink);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(pane.describe(a)->name, QStringLiteral("Submit"));

    ElementQuery submit;
    submit.tag = QStringLiteral("INPUT");
    submit.inputType = QStringLiteral("submit");
    submit.value = QStringLiteral("登录");
    // The criteria are combined: tag, type and value must all fit, which leaves the one button.
    EXPECT_EQ(pane.findElements(submit).size(), 1);

    ElementQuery byId;
    // The tag is left unset, so it does not narrow the search; the DIV found shows that the lookup
    // is not limited to form controls.
    byId.nameOrId = QStringLiteral("events");
    const std::optional<ElementInfo> events = pane.describe(pane.findElement(byId));
    ASSERT_TRUE(events.has_value());
    EXPECT_EQ(events->tagName, QStringLiteral("DIV"));

    ElementQuery none;
    none.tag = QStringLiteral("a");
    none.text = QStringLiteral("下一页");
    // No match is an empty list, an ordinary answer that a caller looking for a next page link can
    // test for.
    EXPECT_TRUE(pane.findElements(none).isEmpty());

    ElementQuery texts;
    texts.tag = QStringLiteral("input");
    // The type is compared without regard to case: TEXT finds the login and image code fields and
    // leaves out the password field, hence two.
    texts.inputType = QStringLiteral("TEXT");
    EXPECT_EQ(pane.findElements(texts).size(), 2);
}

TEST(BrowserPane, ControlsNamedAfterMembersAndScriptSetHandlers)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/clobber")));

    // A form whose controls shadow getAttribute, tagName, id and the rest.
    const BrowserElement form = pane.element(QStringLiteral("form"), QStringLiteral("login"));
    ASSERT_FALSE(form.isNull());
    const std::optional<ElementInfo> info = pane.describe(form);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->tagName, QStringLiteral("FORM"));
    // In page script, form.id gives the control named "id" when the form has one. Getting "f"
    // here, and the right tag and name around it, shows that describe() reads the form's own
    // properties past its controls.
    EXPECT_EQ(info->id, QStringLiteral("f"));
    EXPECT_EQ(info->name, QStringLiteral("login"));
    bool ok = false;
    // The listing has to get through the whole page, shadowed form included, instead of breaking
    // off at the first odd element.
    EXPECT_GT(pane.allElements(&ok).size(), 10);
    EXPECT_TRUE(ok);

    const BrowserElement value = pane.element(QStringLiteral("input"), QStringLiteral("value"));
    // The field's own name is "value", so finding it by name, writing its value and reading that
    // back must not be mixed up.
    ASSERT_TRUE(value.setValue(QStringLiteral("typed")));
    EXPECT_EQ(pane.describe(value)->value, QStringLiteral("typed"));

    // A form named "body" does not stand in for the page's body.
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("clobbered page")));

    // A load handler set by script is found like one written in the page.
    ElementQuery picture;
    picture.tag = QStringLiteral("IMG");
    picture.attribute = QStringLiteral("onload");
    // The attribute names the handler and this text is looked for in the handler's source, so both
    // must fit for the image to count.
    picture.attributeContains = QStringLiteral("this");
    EXPECT_EQ(pane.findElements(picture).size(), 1);
}

TEST(BrowserPane, SilentPaneLeavesAPageThatAsksToStay)
{
    BrowserPane pane;
    // The click below needs a view with a real area under the point 20, 20, so the pane is given a
    // size and shown; other cases leave theirs hidden.
    pane.resize(400, 300);
    pane.show();
    ASSERT_TRUE(load(pane, QStringLiteral("/test/leave")));
    // The engine asks only once the user has touched the page.
    QWidget *view = pane.findChild<QWebEngineView *>();
    ASSERT_NE(view, nullptr);
    // The engine's view takes its input through an inner widget, its focus proxy. Events sent to
    // the outer view would not reach the page, so the view itself is only the fallback.
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release names the left button as the one that changed but reports no button as held, as
    // a real release does; together with the press it makes one click.
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    // Input reaches the render process asynchronously. Leaving before it is handled would mean the
    // page had not been touched, and the case would pass without the question ever coming up.
    WaitPumping(200);

    // If the question were shown or answered with "stay", this load would not bring the echo page.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?after=1")));
    EXPECT_TRUE(pane.currentAddress().contains(QLatin1String("after=1"))) << pane.currentAddress().toStdString();
    EXPECT_EQ(pane.currentTitle(), QStringLiteral("echo"));
}

// Values that would run as code if they were ever pasted into script text:
// each one, if executed, retitles the page.
const char16_t *const kHostileValues[] = {
    u"\"); document.title = 'injected'; //",
    u"'); document.title = 'injected'; //",
    u"</script><script>document.title = 'injected'</script>",
    u"\\\"); document.title = 'injected'; //",
    u"a\u2028document.title = 'injected'\u2029b",
    u"${document.title = 'injected'}`",
    u"\"}); document.title = 'injected'; ({\"",
    u"back\\slash \"quote\" 'single' 关键词",
};

TEST(BrowserPane, ValuesReachThePageAsDataAndRunNothing)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    // One form serves all the values: each setValue() replaces the text of the round before, and
    // the title is looked at after both uses of the value.
    for (const char16_t *raw : kHostileValues) {
        const QString value = QString::fromUtf16(raw);
        const BrowserElement input = pane.element(QStringLiteral("input"), QStringLiteral("entered_login"));
        ASSERT_TRUE(input.setValue(value)) << value.toStdString();
        const std::optional<ElementInfo> info = pane.describe(input);
        ASSERT_TRUE(info.has_value());
        // Compared as a whole, so nothing may be escaped, cut or dropped on the way, not even the
        // separators U+2028 and U+2029 or the backslashes.
        EXPECT_EQ(info->value, value);
        EXPECT_EQ(pane.currentTitle(), QStringLiteral("form")) << value.toStdString();

        // Hostile text in a query is data too.
        ElementQuery query;
        // A value that is no tag name at all must give an empty result and leave the title alone.
        query.tag = value;
        query.text = value;
        EXPECT_TRUE(pane.findElements(query).isEmpty());
        EXPECT_EQ(pane.currentTitle(), QStringLiteral("form")) << value.toStdString();
    }
}

// Top-level widgets that were not there `before`: a dialog or a new window.
QList<QWidget *> newWindows(const QList<QWidget *> &before)
{
    QList<QWidget *> windows;
    // Windows are compared by pointer, and hidden ones are listed too. Callers take `before` after
    // making their pane, because a pane without a parent is a top level widget itself and would
    // otherwise count as new.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!before.contains(w))
            windows << w;
    }
    return windows;
}

TEST(BrowserPane, PageDialogsAreAnsweredSilently)
{
    BrowserPane pane;
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    ASSERT_TRUE(load(pane, QStringLiteral("/test/dialogs")));
    ElementQuery result;
    result.nameOrId = QStringLiteral("result");
    QString text;
    ASSERT_TRUE(WaitUntil([&] {
        // The element may not exist yet, and then describe() has nothing to give; the text is
        // emptied and the wait goes on. It is kept outside the lambda so that the last state seen
        // is there for the failure message and the comparison below.
        const std::optional<ElementInfo> info = pane.describe(pane.findElement(result));
        text = info ? info->text : QString();
        return text.endsWith(QStringLiteral("done"));
    }, QDeadlineTimer(20000))) << text.toStdString();
    // As if every dialog had been dismissed.
    EXPECT_EQ(text, QStringLiteral("confirm=false prompt=null done"));
    // The right answers alone would not show that the user was spared a dialog; this does.
    EXPECT_TRUE(newWindows(before).isEmpty());
}

TEST(BrowserPane, PagesOpenNoWindows)
{
    BrowserPane pane;
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    ASSERT_TRUE(load(pane, QStringLiteral("/test/popup")));
    // Taken before the click, to show later that the link was not opened in the pane itself
    // instead of in a window.
    const QString address = pane.currentAddress();
    ElementQuery blank;
    blank.nameOrId = QStringLiteral("blank");
    // Asserted so that the lack of a window below cannot be put down to a click that did not
    // happen.
    ASSERT_TRUE(pane.findElement(blank).click());
    // Give a window that should not come every chance to come.
    WaitPumping(500);
    EXPECT_EQ(pane.currentAddress(), address);
    EXPECT_FALSE(pane.isBusy());
    EXPECT_TRUE(newWindows(before).isEmpty());
}

TEST(BrowserPane, HangingPageEndsInASoftFailureAndStops)
{
    BrowserPane pane;
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/hang"))));
    // Running out of time only ends the wait. The load is left going, so the pane stays busy until
    // stop() is called.
    EXPECT_FALSE(pane.waitUntilLoaded(1500));
    EXPECT_TRUE(pane.isBusy());
    EXPECT_EQ(pane.readyState(), 1);
    // What has arrived can be read meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return pane.bodyHtml().contains(QStringLiteral("id=first")); }, QDeadlineTimer(20000)));

    pane.stop();
    EXPECT_FALSE(pane.isBusy());
    // The engine may still report the load that was cut off; that late report must not make the
    // pane busy again.
    WaitPumping(300);
    EXPECT_FALSE(pane.isBusy());
    // A stopped page counts as over, not as absent: what had arrived by then stays readable.
    EXPECT_EQ(pane.readyState(), 4);

    // The pane goes on working after a stop.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?after=stop")));
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("data-name=after>stop</DIV>")));
}

TEST(BrowserPane, NewNavigationReplacesAHangingOne)
{
    BrowserPane pane;
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/hang"))));
    // Waits until the first page is really coming in, so that the next call replaces a load in
    // progress and not one that is still to start.
    ASSERT_TRUE(WaitUntil([&] { return pane.bodyHtml().contains(QStringLiteral("id=first")); }, QDeadlineTimer(20000)));
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/slow?ms=2000"))));
    // The end of the abandoned load must not end the new one.
    WaitPumping(200);
    // The new page needs about two seconds, so after 200 ms an idle pane could only mean that the
    // old load's end was taken for the new one's.
    EXPECT_TRUE(pane.isBusy());
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("id=last")));
}

TEST(BrowserPane, NavigationThatReplacesAnUnansweredOneIsTheOneWaitedFor)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?x=1")));
    // Unlike the slow page, this address sends nothing before its delay is over, so the load is
    // still unanswered when the next one replaces it.
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/late?ms=3000"))));
    WaitPumping(300);
    ASSERT_TRUE(pane.isBusy());
    // The end of the replaced load is not the end of its successor.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/late?ms=1000"))));
    // Read after navigate(), so it is the number of the new load. Waiting for completedSerial() to
    // reach it ties the wait to that load, where a plain busy check could be ended by the one it
    // replaced.
    const quint64 serial = pane.loadSerial();
    ASSERT_TRUE(WaitUntil([&] { return pane.completedSerial() >= serial && pane.readyState() == 4; }, QDeadlineTimer(20000)));
    // The answer is held back for 1000 ms and the clock was started before the call, so 900 leaves
    // some slack. A shorter time would mean that the replaced load had ended the wait.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("id=last"))) << pane.bodyHtml().toStdString();
}

// A load's own page is told from the page before it by where the engine took
// the load: every way a page of the program's asking arrives counts as its
// own, and the page before never does while the new load is on its way.
TEST(BrowserPane, TellsWhetherThePageShownIsTheLatestLoads)
{
    BrowserPane pane;
    const struct {
        const char *name;
        QString path;
    } arrivals[] = {
        {"plain", QStringLiteral("/test/echo?x=1")},
        {"same address again", QStringLiteral("/test/echo?x=1")},
        {"encoded in the address", QStringLiteral("/test/echo?wd=鲜花 批发")},
        {"redirected", QStringLiteral("/test/redirect?to=/test/echo%3Fy%3D2")},
    };
    // One pane goes through all rows, so the page of each row is the page before for the next. The
    // second row repeats the first address, where comparing addresses could not tell the two pages
    // apart.
    for (const auto &c : arrivals) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(pane, c.path));
        EXPECT_TRUE(pane.lastLoadArrived());
        EXPECT_TRUE(pane.showsLatestLoad()) << pane.currentAddress().toStdString();
    }
    // Reloads and moves through the history count as the program's own loads as well.
    pane.refresh();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_TRUE(pane.showsLatestLoad());
    pane.goBack();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_TRUE(pane.showsLatestLoad());

    // A page's own link goes elsewhere than the load before it.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    ASSERT_TRUE(pane.element(QStringLiteral("A"), QStringLiteral("Submit")).click());
    ASSERT_TRUE(WaitUntil([&] { return pane.currentTitle() == QStringLiteral("echo") && !pane.isBusy(); }, QDeadlineTimer(20000)));
    EXPECT_TRUE(pane.showsLatestLoad());

    // Taken on, not yet arrived: the page shown is the one before.
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/test/late?ms=1500"))));
    // Polled because the engine takes the load on a moment after navigate() returns. The delay of
    // 1500 ms keeps the old page in view long enough for the change to be seen.
    ASSERT_TRUE(WaitUntil([&] { return !pane.showsLatestLoad(); }, QDeadlineTimer(20000)));
    EXPECT_TRUE(pane.isBusy());
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_TRUE(pane.showsLatestLoad());
}

// An empty bodyHas means that the body is not looked at, as for the dropped connection, which has
// no page of its own to check.
struct FailureCase {
    const char *name;
    QString path;
    bool failed;
    QString bodyHas;
};

class BrowserPaneLoadOutcome : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BrowserPaneLoadOutcome, CompletesAndTellsWhetherThePageArrived)
{
    const FailureCase &c = GetParam();
    BrowserPane pane;
    int completed = 0;
    QObject::connect(&pane, &BrowserPane::documentComplete, [&completed] { ++completed; });
    // load() is true for the dropped connection too: it says that the load has ended, and
    // lastLoadFailed() says how.
    ASSERT_TRUE(load(pane, c.path));
    EXPECT_EQ(pane.lastLoadFailed(), c.failed) << pane.lastLoadError().toStdString();
    // The error text is empty exactly when the load did not fail, so the text and the flag cannot
    // contradict each other.
    EXPECT_EQ(pane.lastLoadError().isEmpty(), !c.failed);
    EXPECT_EQ(pane.readyState(), 4);
    EXPECT_GE(completed, 1);
    if (!c.bodyHas.isEmpty()) {
        EXPECT_TRUE(pane.bodyHtml().contains(c.bodyHas)) << pane.bodyHtml().toStdString();
    }
}

// A status of 404 or 500 is no failed load, since the server's page arrives and can be read; only
// the connection that breaks off is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserPaneLoadOutcome,
    ::testing::Values(FailureCase{"Ordinary", QStringLiteral("/test/echo?x=1"), false, QStringLiteral("data-name=x>1")},
                      FailureCase{"HttpErrorPageStillArrives", QStringLiteral("/test/status?code=404"), false,
                                  QStringLiteral("status 404")},
                      FailureCase{"ServerErrorPageStillArrives", QStringLiteral("/test/status?code=500"), false,
                                  QStringLiteral("status 500")},
                      FailureCase{"DroppedConnection", QStringLiteral("/test/drop"), true, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// Whether a load brought its own page: answers without content, a page sent
// to be saved and a redirect to an app link leave the page before in place.
TEST(BrowserPane, TellsWhetherALoadBroughtItsOwnPage)
{
    // Each mode is bound to a search word, so both can be in force at once and leave other
    // searches alone.
    ASSERT_TRUE(sim().control(QStringLiteral("search=download&keyword=to-save")));
    ASSERT_TRUE(sim().control(QStringLiteral("search=abort&keyword=to-an-app")));
    const struct {
        const char *name;
        const char *path;
        bool arrived;
    } cases[] = {
        {"Page", "/test/echo?next=1", true},
        {"ErrorStatusWithItsPage", "/test/status?code=500", true},
        {"NoContent", "/test/status?code=204", false},
        {"ResetContent", "/test/status?code=205", false},
        {"Download", "/s?wd=to-save", false},
        {"AppLink", "/s?wd=to-an-app", false},
    };
    BrowserPane pane;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same known page. Without it, a row that brings no page would
        // leave whatever the row before it had shown.
        ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?before=1")));
        ASSERT_TRUE(pane.lastLoadArrived());
        const QString before = pane.currentAddress();
        // The load has to end even when it brings nothing; otherwise a caller would wait out its
        // whole bound on an empty answer.
        ASSERT_TRUE(load(pane, QString::fromLatin1(c.path)));
        EXPECT_EQ(pane.lastLoadArrived(), c.arrived);
        if (!c.arrived) {
            // The pane reports the address of the page it shows, not the one it was asked for, so
            // address and body go on belonging together.
            EXPECT_EQ(pane.currentAddress(), before);
            EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("data-name=before>1")));
        }
    }
    // Set back for the cases that follow, since the simulator outlives this one.
    sim().control(QStringLiteral("search=normal"));
}

TEST(BrowserPane, RefusedConnectionIsAFailedLoad)
{
    quint16 closedPort = 0;
    {
        // Started only to be given a free port. The server goes at the end of the block, which
        // leaves a port number where nothing is expected to listen.
        SimServer gone;
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    BrowserPane pane;
    ASSERT_TRUE(pane.navigate(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    // The refusal ends the wait like any other completed load; the failure is read from the flag
    // after it.
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_TRUE(pane.lastLoadFailed());
}

TEST(BrowserPane, CompletionEventsComeInOrderWithTheAddress)
{
    BrowserPane pane;
    QStringList order;
    QString address;
    // Keeps the address so that the second handler can compare its own with it: both signals must
    // name the same final address.
    QObject::connect(&pane, &BrowserPane::navigationComplete, [&](BrowserPane *p, const QString &a) {
        EXPECT_EQ(p, &pane);
        order << QStringLiteral("navigation");
        address = a;
    });
    QObject::connect(&pane, &BrowserPane::documentComplete, [&](BrowserPane *p, const QString &a) {
        EXPECT_EQ(p, &pane);
        // The state is settled before the signal goes out, so a handler may read the page or start
        // the next load from inside it.
        EXPECT_FALSE(p->isBusy());
        EXPECT_EQ(p->readyState(), 4);
        order << QStringLiteral("document");
        EXPECT_EQ(a, address);
    });
    ASSERT_TRUE(load(pane, QStringLiteral("/s?wd=") + kKeyword));
    // Waits for the signals themselves, so the comparison of their order does not depend on how
    // load() notices the end.
    ASSERT_TRUE(WaitUntil([&] { return order.size() >= 2; }, QDeadlineTimer(20000)));
    EXPECT_EQ(order, QStringList({QStringLiteral("navigation"), QStringLiteral("document")}));
    EXPECT_EQ(address, url(QStringLiteral("/s?wd=") + kEncodedKeyword));
}

TEST(BrowserPane, HandlersMayNavigateOrDeleteThePane)
{
    // A handler reacting to one page by loading the next, then by deleting the pane.
    auto *pane = new BrowserPane;
    // Becomes null when the pane is deleted, which lets the wait below see the deletion without
    // touching the pane.
    QPointer<BrowserPane> alive(pane);
    int completions = 0;
    QObject::connect(pane, &BrowserPane::documentComplete, [&](BrowserPane *p, const QString &) {
        // The first completion starts a load from inside the signal, the second deletes the sender
        // there. The pane must therefore not use its own members after emitting unless it has
        // checked that it still exists.
        if (++completions == 1)
            p->navigate(url(QStringLiteral("/test/echo?step=2")));
        else
            delete p;
    });
    ASSERT_TRUE(pane->navigate(url(QStringLiteral("/test/echo?step=1"))));
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }, QDeadlineTimer(20000)));
    // Exactly two: the nested navigation reports once, and nothing is reported after the deletion.
    EXPECT_EQ(completions, 2);
}

TEST(BrowserPane, NavigationCommands)
{
    BrowserPane pane;
    // These two loads build the history, a and then b, that the back and forward moves below walk
    // through.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?page=a")));
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?page=b")));

    pane.goBack();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/test/echo?page=a")));

    pane.goForward();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/test/echo?page=b")));

    pane.refresh();
    // Busy straight from the call, as with navigate(), so the wait that follows cannot be
    // satisfied by the page already shown.
    EXPECT_TRUE(pane.isBusy());
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/test/echo?page=b")));

    pane.setHomeAddress(url(QStringLiteral("/test/echo?page=home")));
    pane.goHome();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/test/echo?page=home")));

    // The default search page is the search site's, here the simulator.
    pane.goSearch();
    ASSERT_TRUE(pane.waitUntilLoaded(20000));
    // The test environment sets the search site to the simulator's base before any case runs,
    // hence the bare root path.
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/")));

    pane.goForward(); // nothing ahead: nothing happens
    EXPECT_FALSE(pane.isBusy());

    // A move within the document reports no load; busy ends with the move
    // (well inside the bound after which an unreported load is given up).
    ASSERT_TRUE(pane.navigate(url(QStringLiteral("/#part"))));
    // The bound is the point of the check: only the fragment changes, and a wait that hung on a
    // load report would run longer.
    EXPECT_TRUE(pane.waitUntilLoaded(2500));
    EXPECT_EQ(pane.currentAddress(), url(QStringLiteral("/#part")));
}

TEST(BrowserPane, HandlesFailSoftlyOnceTheirDocumentIsGone)
{
    BrowserPane pane;
    BrowserPane other;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    ASSERT_TRUE(load(other, QStringLiteral("/test/form")));
    const BrowserElement input = pane.element(QStringLiteral("input"), QStringLiteral("entered_login"));
    ASSERT_FALSE(input.isNull());

    // A handle belongs to its pane.
    EXPECT_FALSE(other.setValue(input, QStringLiteral("x")));
    EXPECT_FALSE(other.describe(input).has_value());

    // The next document has elements at the same places; the old handle names none.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    EXPECT_FALSE(input.setValue(QStringLiteral("x")));
    EXPECT_FALSE(input.click());
    // A stale handle gives a null image, so callers test the result instead of catching an error.
    EXPECT_TRUE(input.picture().isNull());
    EXPECT_FALSE(pane.describe(input).has_value());
    // Asking again finds the field in the new document: after each load, handles have to be
    // fetched anew.
    EXPECT_FALSE(pane.element(QStringLiteral("input"), QStringLiteral("entered_login")).isNull());

    // A pane that is gone leaves handles that do nothing.
    BrowserElement orphan;
    {
        BrowserPane gone;
        ASSERT_TRUE(load(gone, QStringLiteral("/test/form")));
        // Copied to the outer variable so that the handle outlives the pane it came from.
        orphan = gone.element(QStringLiteral("input"), QStringLiteral("entered_login"));
        ASSERT_FALSE(orphan.isNull());
    }
    // The handle notices that its pane is gone and gives null instead of a dangling pointer; the
    // calls below rely on that.
    EXPECT_EQ(orphan.pane(), nullptr);
    EXPECT_FALSE(orphan.setValue(QStringLiteral("x")));
    EXPECT_FALSE(orphan.click());
}

TEST(BrowserPane, DeletedPageFailsSoftly)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    const BrowserElement input = pane.element(QStringLiteral("input"), QStringLiteral("entered_login"));

    // Deleted in the middle of a call: the wait ends, nothing is touched.
    QTimer::singleShot(0, &pane, [&pane] { delete pageOf(pane); });
    bool ok = true;
    // The timer can only fire once events are handled, which is inside this call's wait. The
    // result is not checked, since the answer may come before or after the deletion; what matters
    // is that the call returns.
    pane.bodyHtml(&ok);
    EXPECT_EQ(pageOf(pane), nullptr);

    EXPECT_TRUE(pane.bodyHtml(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(pane.allElements().isEmpty());
    // The pane is still there but its page is not, so the handle has to fail for want of a
    // document, not of a pane.
    EXPECT_FALSE(input.setValue(QStringLiteral("x")));
    EXPECT_FALSE(input.click());
    EXPECT_TRUE(pane.element(QStringLiteral("input"), QStringLiteral("entered_login")).isNull());
    EXPECT_FALSE(pane.isBusy());
    // Back to the state of a pane that has not navigated yet, without a page and not busy.
    EXPECT_EQ(pane.readyState(), 0);

    // The next navigation makes a new page.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?again=1")));
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("data-name=again>1")));
}

TEST(BrowserPane, KilledRendererFailsSoftlyAndThePageComesBack)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    const BrowserElement input = pane.element(QStringLiteral("input"), QStringLiteral("entered_login"));
    // The number of the load on show, by which the pane later tells which load lost its renderer;
    // 0 means that none has.
    const quint64 shown = pane.loadSerial();
    EXPECT_EQ(pane.rendererLostAt(), 0u);
    const qint64 pid = pageOf(pane)->renderProcessPid();
    // kill() takes 0 or a negative number as a whole group of processes, this test among them, so
    // the number is checked before it is used.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return pane.rendererLostAt() == shown; }, QDeadlineTimer(20000)));
    // What belonged to the page that went fails.
    EXPECT_FALSE(input.setValue(QStringLiteral("x")));

    // The pane loads its page again by itself, in a new render process.
    ASSERT_TRUE(WaitUntil([&] { return pane.loadSerial() > shown && !pane.isBusy(); }, QDeadlineTimer(20000)));
    // The reload has a number of its own, so the second loss can be told from the first.
    const quint64 reload = pane.loadSerial();
    EXPECT_EQ(pane.readyState(), 4);
    EXPECT_TRUE(pane.lastLoadArrived());
    EXPECT_FALSE(pane.element(QStringLiteral("input"), QStringLiteral("entered_login")).isNull());
    const qint64 second = pageOf(pane)->renderProcessPid();
    ASSERT_GT(second, 0);
    // A new process number shows that the page was really rebuilt and that the second kill hits
    // the new renderer.
    EXPECT_NE(second, pid);

    // Once per load: a page whose renderer ends again is left as it is.
    ASSERT_EQ(::kill(pid_t(second), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return pane.rendererLostAt() == reload; }, QDeadlineTimer(20000)));
    // Leaves time for a second reload to show itself; the unchanged serial below says that none
    // was started, so a page that keeps crashing does not reload forever.
    WaitPumping(500);
    EXPECT_EQ(pane.loadSerial(), reload);
    EXPECT_FALSE(pane.isBusy());
    EXPECT_EQ(pane.readyState(), 0);
    bool ok = true;
    EXPECT_TRUE(pane.bodyHtml(&ok).isEmpty());
    EXPECT_FALSE(ok);

    // The limit holds only for the pane's own reloads: a load asked for by the caller brings a
    // working renderer again.
    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?revived=1")));
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("data-name=revived>1")));
}

TEST(BrowserPane, WithoutReloadAfterCrashAKilledRendererLeavesThePaneEmptyForTheNextLoad)
{
    BrowserPane pane;
    // With the reload off, the serial moves only when the caller navigates, so a caller that
    // counts loads is not misled by a crash.
    pane.setReloadAfterCrash(false);
    ASSERT_TRUE(load(pane, QStringLiteral("/test/form")));
    const quint64 shown = pane.loadSerial();
    const qint64 pid = pageOf(pane)->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return pane.rendererLostAt() == shown; }, QDeadlineTimer(20000)));
    WaitPumping(500);
    // No load of its own that a caller's next load could be taken for.
    EXPECT_EQ(pane.loadSerial(), shown);
    // An idle pane with state 0 tells the caller that the page is lost, not still loading.
    EXPECT_FALSE(pane.isBusy());
    EXPECT_EQ(pane.readyState(), 0);

    ASSERT_TRUE(load(pane, QStringLiteral("/test/echo?next=1")));
    EXPECT_TRUE(pane.bodyHtml().contains(QStringLiteral("data-name=next>1")));
}

TEST(BrowserPane, PictureOfALoadedImageWithoutFetchingItAgain)
{
    BrowserPane pane;
    ASSERT_TRUE(load(pane, QStringLiteral("/test/picture")));
    ElementQuery loaded;
    loaded.tag = QStringLiteral("img");
    loaded.attribute = QStringLiteral("onload");
    loaded.attributeContains = QStringLiteral("this");
    const BrowserElement code = pane.findElement(loaded);
    ASSERT_FALSE(code.isNull());
    // Several images are on the page; this makes sure that the one with the load handler was
    // picked before its picture is judged.
    EXPECT_EQ(pane.describe(code)->id, QStringLiteral("code"));

    const QString fetchesBefore = fetchText(QStringLiteral("/test/picture-count"));
    // fetchText() gives an empty string when it gets no answer in time. Two empty strings would
    // compare as equal later and prove nothing.
    ASSERT_FALSE(fetchesBefore.isEmpty());
    const QImage first = code.picture();
    const QImage second = code.picture();
    ASSERT_FALSE(first.isNull());
    // The size is the image's own, 80 by 30, not one scaled by the layout.
    EXPECT_EQ(first.size(), QSize(80, 30));
    // The same bytes both times: a second fetch would have drawn new digits.
    EXPECT_EQ(first, second);
    // The count is read outside the engine, so the reading itself adds no picture request, and an
    // equal number means that both pictures came from what the page already held.
    EXPECT_EQ(fetchText(QStringLiteral("/test/picture-count")), fetchesBefore);

    // The foreign image can only be taken from the screen, and this pane is
    // not on one: a soft failure, and no fetch either.
    ElementQuery foreign;
    foreign.nameOrId = QStringLiteral("foreign");
    EXPECT_TRUE(pane.findElement(foreign).picture().isNull());
    EXPECT_EQ(fetchText(QStringLiteral("/test/picture-count")), fetchesBefore);
}

} // namespace
