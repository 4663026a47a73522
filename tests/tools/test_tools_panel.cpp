// The tab "其他功能" without the browser: the list commands, the copies, the
// coupling of List13 and List14, the capture's list rule, and the commands
// that stand still while an operation holds the lists.
#include "common/Endpoints.h"
#include "common/Gb18030.h"
#include "common/Lease.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "tools/ToolsPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

namespace {



// The text Qt draws for a tooltip: one that looks like HTML is drawn as HTML.
QString drawnToolTip(const QString &tip)
{
    // Text Qt would not take for HTML goes back untouched. The rest runs through a document, where
    // tags vanish, entities such as &amp; turn into characters and runs of blanks fold into one.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// Stands a real panel on a bare page with a fake host. Tests press the numbered buttons through
// ui, after queuing what the next dialog is to answer, then read the result from the panel, the
// list widgets and the dialogs recorded by Dialogs.
class ToolsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::ResetProcessState();
        m_panel = new ToolsPanel(&m_page, m_host);
    }

    void TearDown() override { TestSupport::ResetProcessState(); }

    // Goes through the import button rather than the panel, so the file dialog is recorded too.
    // The name has to be queued before the click, which opens the dialog at once.
    void import(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("ips.txt"));
        TestSupport::writeFile(path, bytes);
        Dialogs::setNextFileName(path);
        ui.command(5)->click();
    }

    // Sets the panel directly, without any button. Answers go in by index and need not match the
    // entries in number: the copy cases use answers without entries and entries without answers.
    void fill(const QStringList &left, const QStringList &right)
    {
        m_panel->clearLists();
        m_panel->appendEntries(left);
        for (int i = 0; i < right.size(); ++i)
            m_panel->setAnswer(i, right[i]);
    }

    // Writes a text and reads it back, as a platform may accept the write and keep nothing. The
    // clipboard is left holding "probe".
    static bool clipboardWorks()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
        return QGuiApplication::clipboard()->text() == QStringLiteral("probe");
    }

    QTemporaryDir m_dir;
    // Must stay declared before m_host and ui, which are both initialised with its address.
    QWidget m_page;
    FakeMainHost m_host{&m_page};
    ToolsPanel *m_panel = nullptr;
    const TestSupport::Controls ui{&m_page};
};

TEST_F(ToolsPanelTest, ImportKeepsLinesAsReadAndEmptiesTheAnswers)
{
    fill({QStringLiteral("old")}, {QStringLiteral("旧答案")});
    import(Gb18030::encode(QStringLiteral("61.135.1.1\r\n\r\n   \r\n 202.96.128.86 \r\n北京")));
    const QStringList expected{"61.135.1.1", " 202.96.128.86 ", QStringLiteral("北京")};
    EXPECT_EQ(m_panel->entries(), expected);
    // An imported line stands whole in both lists, unlike a captured one, which leaves only its
    // address in the entries.
    EXPECT_EQ(m_panel->visitorLines(), expected);
    EXPECT_TRUE(m_panel->answers().isEmpty());
    ASSERT_EQ(ui.list(14)->count(), 3);
    EXPECT_TRUE(ui.list(14)->item(1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(ui.list(14)->item(1)->checkState(), Qt::Unchecked);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // The file dialog is the only record, so a successful import shows no message of its own.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(shown[0].text, QStringLiteral("文本文件(*.txt)"));

    // A file of nothing but line ends leaves the three lists empty.
    fill({QStringLiteral("a")}, {QStringLiteral("b")});
    import("\r\n\r\n");
    // A file without usable lines still counts as an import: the old entry and answer go, although
    // nothing takes their place.
    EXPECT_EQ(m_panel->entryCount(), 0);
    EXPECT_EQ(ui.list(14)->count(), 0);
    EXPECT_EQ(ui.list(15)->count(), 0);
}

TEST_F(ToolsPanelTest, ImportWithoutAFileOrFromAnUnreadableOneChangesNothing)
{
    fill({QStringLiteral("1.1.1.1")}, {QStringLiteral("澳大利亚")});
    // An empty name plays the part of a file dialog closed without a choice.
    Dialogs::setNextFileName(QString());
    ui.command(5)->click();
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("您未选择文本文件！"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Vantrel"));

    Dialogs::setNextFileName(m_dir.filePath(QStringLiteral("missing.txt")));
    ui.command(5)->click();
    shown = Dialogs::takeShown();
    // Two again and not four, because takeShown empties the record. Index 0 is the file dialog,
    // index 1 the message after it.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("无法读取文件："))) << shown[1].text.toStdString();
    EXPECT_EQ(m_panel->entries(), QStringList{"1.1.1.1"});
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("澳大利亚")});
}

TEST_F(ToolsPanelTest, AddStoresTheTrimmedTextAndIgnoresBlanksAndCancel)
{
    Dialogs::setNextInput(QStringLiteral("  61.135.1.1 "));
    ui.command(16)->click();
    Dialogs::setNextInput(QStringLiteral("   "));
    ui.command(16)->click();
    // No value at all stands for cancel, as distinct from the blank text above, which was
    // confirmed.
    Dialogs::setNextInput(std::nullopt);
    ui.command(16)->click();
    EXPECT_EQ(m_panel->entries(), QStringList{"61.135.1.1"});
    EXPECT_EQ(m_panel->visitorLines(), QStringList{"61.135.1.1"});
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // These are the three input boxes themselves, so neither the blank text nor the cancel brings
    // up a message.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].kind, QStringLiteral("input"));
    EXPECT_EQ(shown[0].title, QStringLiteral("添加关键词"));
    EXPECT_EQ(shown[0].text, QStringLiteral("请输入关键词！"));
}

TEST_F(ToolsPanelTest, ClearAsksFirst)
{
    fill({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")});
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    ui.command(17)->click();
    // Still both entries: a "No" must leave the lists alone.
    EXPECT_EQ(m_panel->entryCount(), 2);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui.command(17)->click();
    EXPECT_EQ(m_panel->entryCount(), 0);
    EXPECT_EQ(ui.list(14)->count(), 0);
    EXPECT_EQ(ui.list(15)->count(), 0);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, QStringLiteral("清空列表"));
    EXPECT_EQ(shown[1].text, QStringLiteral("您确定要清空列表中的信息？"));
}

TEST_F(ToolsPanelTest, CopiesPutLinesOnTheClipboardAndSaySo)
{
    // Without a working clipboard each comparison below would fail for a reason outside the panel,
    // so the test is skipped instead.
    if (!clipboardWorks())
        GTEST_SKIP() << "no clipboard on this platform";
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Copying both lists pairs by index and stops at the last answer: entries a, b, c with answers
    // x, y give two lines and c is left out. With no answers the text is empty yet still copied
    // and reported, whereas an empty entry list leaves the clipboard alone.
    const struct {
        const char *name;
        QStringList left, right;
        int command; // the copy button, CommandN
        QString text;       // clipboard afterwards; "probe" when nothing was copied
        QString message;    // empty when nothing is shown
        QString title;
    } cases[] = {
        {"left", {"1.1.1.1", "61.135.1.1"}, {}, 18, "1.1.1.1\r\n61.135.1.1\r\n",
         QStringLiteral("恭喜，复制成功。"), QStringLiteral("复制成功")},
        {"left of an empty list", {}, {"x"}, 18, "probe", {}, {}},
        {"right", {"a", "b"}, {QStringLiteral("北京市"), ""}, 19, QStringLiteral("北京市\r\n\r\n"),
         QStringLiteral("恭喜，复制成功。"), QStringLiteral("复制成功")},
        {"right of an empty list", {"a"}, {}, 19, "probe", {}, {}},
        {"both, an answer per line", {"a", "b", "c"}, {"x", "y"}, 20, "a\tx\r\nb\ty\r\n",
         QStringLiteral("复制成功"), QStringLiteral("Vantrel")},
        {"both without answers: an empty text", {"a"}, {}, 20, "", QStringLiteral("复制成功"),
         QStringLiteral("Vantrel")},
        {"both of an empty list", {}, {"x"}, 20, "probe", {}, {}},
    };
    for (const auto &c : cases) {
        fill(c.left, c.right);
        // Overwrites what the previous row copied, so that "probe" afterwards proves this click
        // wrote nothing. Older dialog records are dropped for the same reason.
        clipboard->setText(QStringLiteral("probe"));
        Dialogs::takeShown();
        ui.command(c.command)->click();
        EXPECT_EQ(clipboard->text(), c.text) << c.name;
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
            continue;
        }
        // Fatal because the next lines index shown[0]. It ends the whole test, not just this row.
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].text, c.message) << c.name;
        EXPECT_EQ(shown[0].title, c.title) << c.name;
    }
}

TEST_F(ToolsPanelTest, List13AndList14SelectTogetherAndShowAddressSwitchesTheList)
{
    // isVisible() is true only when the parents are shown as well, so without this the check on
    // List14 would fail.
    m_page.show();
    fill({"a", "b", "c"}, {});
    ui.list(13)->setCurrentRow(2);
    EXPECT_EQ(ui.list(14)->currentRow(), 2);
    ui.check(3)->click();
    EXPECT_TRUE(ui.list(14)->isVisible());
    // A row other than the 2 set before, so that List13 has to move for the check to pass.
    ui.list(14)->setCurrentRow(1);
    EXPECT_EQ(ui.list(13)->currentRow(), 1);
    ui.check(3)->click();
    EXPECT_FALSE(ui.list(14)->isVisible());
}

TEST_F(ToolsPanelTest, CapturedLinesReplaceOrExtendList14AndRebuildList13)
{
    fill({" 61.135.1.1 "}, {QStringLiteral("旧")});
    const QStringList page{QStringLiteral("[甲]  (北京市) (61.135.1.1"), QStringLiteral("[乙]  (上海市) (")};
    // "多页信息" on: the imported entry stays, whole, before the captured ones.
    ui.check(6)->setChecked(true);
    m_panel->takeVisitorLines(page);
    // The second captured line has no address after its last parenthesis and yields an empty
    // entry, which keeps both lists in step by row.
    EXPECT_EQ(m_panel->entries(), (QStringList{" 61.135.1.1 ", "61.135.1.1", ""}));
    m_panel->takeVisitorLines(page);
    // One imported line plus two captures of two make 5: a page taken twice is listed twice.
    EXPECT_EQ(ui.list(14)->count(), 5);
    EXPECT_EQ(m_panel->entryCount(), 5);
    // Off: the page replaces the list. The answers are left as they were.
    ui.check(6)->setChecked(false);
    m_panel->takeVisitorLines(page);
    EXPECT_EQ(m_panel->visitorLines(), page);
    EXPECT_EQ(m_panel->entries(), (QStringList{"61.135.1.1", ""}));
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("旧")});
}

TEST_F(ToolsPanelTest, List14TooltipsShowTheLinesAsText)
{
    // The second line would lose its tags and show A&B if handed to Qt as it is. The drawn text
    // must match it character for character, double blanks included.
    const QStringList lines{QStringLiteral("[访客]  (北京市) (61.135.1.1"),
                            QStringLiteral("[<img src=\"file:///etc/x.png\"><b>A&amp;B</b>]  (天津市) (60.28.1.1")};
    m_panel->takeVisitorLines(lines);
    m_panel->appendEntry(QStringLiteral("<i>1.1.1.1</i>"));
    const QStringList all = lines + QStringList{QStringLiteral("<i>1.1.1.1</i>")};
    ASSERT_EQ(ui.list(14)->count(), all.size());
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(drawnToolTip(ui.list(14)->item(i)->toolTip()), all[i]) << i;
}

TEST_F(ToolsPanelTest, WhileTheListsAreHeldOnlyAppendingAndCopyingGoOn)
{
    fill({"a"}, {});
    {
        // Held until the inner block ends; the checks after that block rely on the release.
        const Lease lease = Lease::take({m_panel->lists()}, QStringLiteral("IP地址查询"));
        ASSERT_TRUE(lease.isValid());
        for (QPushButton *off : {ui.command(5), ui.command(17), ui.command(21), ui.command(22)})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        for (QPushButton *on : {ui.command(16), ui.command(18), ui.command(19), ui.command(20)})
            EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
        Dialogs::setNextInput(QStringLiteral("b"));
        ui.command(16)->click();
        EXPECT_EQ(m_panel->entries(), (QStringList{"a", "b"}));
        // Reached anyway, the clear says who has the lists and keeps them.
        QMetaObject::invokeMethod(ui.command(17), "clicked");
        EXPECT_EQ(m_panel->entryCount(), 2);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // The input box of the append is on record too, so the refusal is looked for at the end.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().text, QStringLiteral("“IP地址查询”正在使用列表,请稍后再修改"));
    }
    // The buttons come back with the end of the lease alone; the test calls nothing on the panel
    // to enable them.
    for (QPushButton *b : {ui.command(5), ui.command(17), ui.command(21), ui.command(22)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Held with the appends (as the capture holds them), "添加" is off too and refuses when reached.
    {
        const Lease lease = Lease::take({m_panel->lists(), m_panel->appends()}, QStringLiteral("获取访客信息"));
        ASSERT_TRUE(lease.isValid());
        EXPECT_FALSE(ui.command(16)->isEnabled());
        Dialogs::takeShown();
        // click() does nothing on a disabled button, so the signal is raised directly to reach the
        // handler behind it.
        QMetaObject::invokeMethod(ui.command(16), "clicked");
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // A single record means the refusal comes before any input box is opened.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("“获取访客信息”正在使用列表,请稍后再修改"));
    }
    EXPECT_TRUE(ui.command(16)->isEnabled());
    EXPECT_EQ(m_panel->entries(), (QStringList{"a", "b"}));
}

TEST_F(ToolsPanelTest, AnEmptyServiceSettingSaysSoInsteadOfDoingNothing)
{
    AppEndpoints().ChatServiceSite.clear();
    AppEndpoints().IpLookupSite.clear();
    // The entry and its answer are there to be lost: a look-up that emptied the answers before
    // checking its setting would fail the last line.
    fill({"1.1.1.1"}, {QStringLiteral("澳大利亚")});
    ui.command(21)->click();
    ui.command(22)->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("ChatServiceSite")));
    EXPECT_TRUE(shown[1].text.contains(QLatin1String("IpLookupSite")));
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("澳大利亚")});
}

} // namespace
