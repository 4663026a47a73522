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

using TestSupport::items;


// The text Qt draws for a tooltip: one that looks like HTML is drawn as HTML.
QString drawnToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

class ToolsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::ResetProcessState();
        m_panel = new ToolsPanel(&m_page, m_host);
    }

    void TearDown() override { TestSupport::ResetProcessState(); }

    void import(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("ips.txt"));
        TestSupport::writeFile(path, bytes);
        Dialogs::setNextFileName(path);
        m_panel->Command5->click();
    }

    void fill(const QStringList &left, const QStringList &right)
    {
        m_panel->clearLists();
        m_panel->appendEntries(left);
        for (int i = 0; i < right.size(); ++i)
            m_panel->setAnswer(i, right[i]);
    }

    static bool clipboardWorks()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
        return QGuiApplication::clipboard()->text() == QStringLiteral("probe");
    }

    QTemporaryDir m_dir;
    QWidget m_page;
    FakeMainHost m_host{&m_page};
    ToolsPanel *m_panel = nullptr;
};

TEST_F(ToolsPanelTest, ImportKeepsLinesAsReadAndEmptiesTheAnswers)
{
    fill({QStringLiteral("old")}, {QStringLiteral("旧答案")});
    import(Gb18030::encode(QStringLiteral("61.135.1.1\r\n\r\n   \r\n 202.96.128.86 \r\n北京")));
    const QStringList expected{"61.135.1.1", " 202.96.128.86 ", QStringLiteral("北京")};
    EXPECT_EQ(items(m_panel->List13), expected);
    EXPECT_EQ(items(m_panel->List14), expected);
    EXPECT_TRUE(items(m_panel->List15).isEmpty());
    ASSERT_EQ(m_panel->List14->count(), 3);
    EXPECT_TRUE(m_panel->List14->item(1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m_panel->List14->item(1)->checkState(), Qt::Unchecked);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(shown[0].text, QStringLiteral("文本文件(*.txt)"));

    // A file of nothing but line ends leaves the three lists empty.
    fill({QStringLiteral("a")}, {QStringLiteral("b")});
    import("\r\n\r\n");
    EXPECT_EQ(m_panel->entryCount(), 0);
    EXPECT_EQ(m_panel->List14->count(), 0);
    EXPECT_EQ(m_panel->List15->count(), 0);
}

TEST_F(ToolsPanelTest, ImportWithoutAFileOrFromAnUnreadableOneChangesNothing)
{
    fill({QStringLiteral("1.1.1.1")}, {QStringLiteral("澳大利亚")});
    Dialogs::setNextFileName(QString());
    m_panel->Command5->click();
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("您未选择文本文件！"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Vantrel"));

    Dialogs::setNextFileName(m_dir.filePath(QStringLiteral("missing.txt")));
    m_panel->Command5->click();
    shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("无法读取文件："))) << shown[1].text.toStdString();
    EXPECT_EQ(items(m_panel->List13), QStringList{"1.1.1.1"});
    EXPECT_EQ(items(m_panel->List15), QStringList{QStringLiteral("澳大利亚")});
}

TEST_F(ToolsPanelTest, AddStoresTheTrimmedTextAndIgnoresBlanksAndCancel)
{
    Dialogs::setNextInput(QStringLiteral("  61.135.1.1 "));
    m_panel->Command16->click();
    Dialogs::setNextInput(QStringLiteral("   "));
    m_panel->Command16->click();
    Dialogs::setNextInput(std::nullopt);
    m_panel->Command16->click();
    EXPECT_EQ(items(m_panel->List13), QStringList{"61.135.1.1"});
    EXPECT_EQ(items(m_panel->List14), QStringList{"61.135.1.1"});
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].kind, QStringLiteral("input"));
    EXPECT_EQ(shown[0].title, QStringLiteral("添加关键词"));
    EXPECT_EQ(shown[0].text, QStringLiteral("请输入关键词！"));
}

TEST_F(ToolsPanelTest, ClearAsksFirst)
{
    fill({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")});
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    m_panel->Command17->click();
    EXPECT_EQ(m_panel->entryCount(), 2);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    m_panel->Command17->click();
    EXPECT_EQ(m_panel->entryCount(), 0);
    EXPECT_EQ(m_panel->List14->count(), 0);
    EXPECT_EQ(m_panel->List15->count(), 0);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, QStringLiteral("清空列表"));
    EXPECT_EQ(shown[1].text, QStringLiteral("您确定要清空列表中的信息？"));
}

TEST_F(ToolsPanelTest, CopiesPutLinesOnTheClipboardAndSaySo)
{
    if (!clipboardWorks())
        GTEST_SKIP() << "no clipboard on this platform";
    QClipboard *clipboard = QGuiApplication::clipboard();
    const struct {
        const char *name;
        QStringList left, right;
        QPushButton *ToolsPanel::*button;
        QString text;       // clipboard afterwards; "probe" when nothing was copied
        QString message;    // empty when nothing is shown
        QString title;
    } cases[] = {
        {"left", {"1.1.1.1", "61.135.1.1"}, {}, &ToolsPanel::Command18, "1.1.1.1\r\n61.135.1.1\r\n",
         QStringLiteral("恭喜，复制成功。"), QStringLiteral("复制成功")},
        {"left of an empty list", {}, {"x"}, &ToolsPanel::Command18, "probe", {}, {}},
        {"right", {"a", "b"}, {QStringLiteral("北京市"), ""}, &ToolsPanel::Command19, QStringLiteral("北京市\r\n\r\n"),
         QStringLiteral("恭喜，复制成功。"), QStringLiteral("复制成功")},
        {"right of an empty list", {"a"}, {}, &ToolsPanel::Command19, "probe", {}, {}},
        {"both, an answer per line", {"a", "b", "c"}, {"x", "y"}, &ToolsPanel::Command20, "a\tx\r\nb\ty\r\n",
         QStringLiteral("复制成功"), QStringLiteral("Vantrel")},
        {"both without answers: an empty text", {"a"}, {}, &ToolsPanel::Command20, "", QStringLiteral("复制成功"),
         QStringLiteral("Vantrel")},
        {"both of an empty list", {}, {"x"}, &ToolsPanel::Command20, "probe", {}, {}},
    };
    for (const auto &c : cases) {
        fill(c.left, c.right);
        clipboard->setText(QStringLiteral("probe"));
        Dialogs::takeShown();
        (m_panel->*c.button)->click();
        EXPECT_EQ(clipboard->text(), c.text) << c.name;
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].text, c.message) << c.name;
        EXPECT_EQ(shown[0].title, c.title) << c.name;
    }
}

TEST_F(ToolsPanelTest, List13AndList14SelectTogetherAndShowAddressSwitchesTheList)
{
    m_page.show();
    fill({"a", "b", "c"}, {});
    m_panel->List13->setCurrentRow(2);
    EXPECT_EQ(m_panel->List14->currentRow(), 2);
    m_panel->Check3->click();
    EXPECT_TRUE(m_panel->List14->isVisible());
    m_panel->List14->setCurrentRow(1);
    EXPECT_EQ(m_panel->List13->currentRow(), 1);
    m_panel->Check3->click();
    EXPECT_FALSE(m_panel->List14->isVisible());
}

TEST_F(ToolsPanelTest, CapturedLinesReplaceOrExtendList14AndRebuildList13)
{
    fill({" 61.135.1.1 "}, {QStringLiteral("旧")});
    const QStringList page{QStringLiteral("[甲]  (北京市) (61.135.1.1"), QStringLiteral("[乙]  (上海市) (")};
    // "多页信息" on: the imported entry stays, whole, before the captured ones.
    m_panel->Check6->setChecked(true);
    m_panel->takeVisitorLines(page);
    EXPECT_EQ(items(m_panel->List13), (QStringList{" 61.135.1.1 ", "61.135.1.1", ""}));
    m_panel->takeVisitorLines(page);
    EXPECT_EQ(m_panel->List14->count(), 5);
    EXPECT_EQ(m_panel->entryCount(), 5);
    // Off: the page replaces the list. The answers are left as they were.
    m_panel->Check6->setChecked(false);
    m_panel->takeVisitorLines(page);
    EXPECT_EQ(items(m_panel->List14), page);
    EXPECT_EQ(items(m_panel->List13), (QStringList{"61.135.1.1", ""}));
    EXPECT_EQ(items(m_panel->List15), QStringList{QStringLiteral("旧")});
}

TEST_F(ToolsPanelTest, List14TooltipsShowTheLinesAsText)
{
    const QStringList lines{QStringLiteral("[访客]  (北京市) (61.135.1.1"),
                            QStringLiteral("[<img src=\"file:///etc/x.png\"><b>A&amp;B</b>]  (天津市) (60.28.1.1")};
    m_panel->takeVisitorLines(lines);
    m_panel->appendEntry(QStringLiteral("<i>1.1.1.1</i>"));
    const QStringList all = lines + QStringList{QStringLiteral("<i>1.1.1.1</i>")};
    ASSERT_EQ(m_panel->List14->count(), all.size());
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(drawnToolTip(m_panel->List14->item(i)->toolTip()), all[i]) << i;
}

TEST_F(ToolsPanelTest, WhileTheListsAreHeldOnlyAppendingAndCopyingGoOn)
{
    fill({"a"}, {});
    {
        const Lease lease = Lease::take({m_panel->lists()}, QStringLiteral("IP地址查询"));
        ASSERT_TRUE(lease.isValid());
        for (QPushButton *off : {m_panel->Command5, m_panel->Command17, m_panel->Command21, m_panel->Command22})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        for (QPushButton *on : {m_panel->Command16, m_panel->Command18, m_panel->Command19, m_panel->Command20})
            EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
        Dialogs::setNextInput(QStringLiteral("b"));
        m_panel->Command16->click();
        EXPECT_EQ(items(m_panel->List13), (QStringList{"a", "b"}));
        // Reached anyway, the clear says who has the lists and keeps them.
        QMetaObject::invokeMethod(m_panel->Command17, "clicked");
        EXPECT_EQ(m_panel->entryCount(), 2);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().text, QStringLiteral("“IP地址查询”正在使用列表,请稍后再修改"));
    }
    for (QPushButton *b : {m_panel->Command5, m_panel->Command17, m_panel->Command21, m_panel->Command22})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Held with the appends (as the capture holds them), "添加" is off too and refuses when reached.
    {
        const Lease lease = Lease::take({m_panel->lists(), m_panel->appends()}, QStringLiteral("获取访客信息"));
        ASSERT_TRUE(lease.isValid());
        EXPECT_FALSE(m_panel->Command16->isEnabled());
        Dialogs::takeShown();
        QMetaObject::invokeMethod(m_panel->Command16, "clicked");
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("“获取访客信息”正在使用列表,请稍后再修改"));
    }
    EXPECT_TRUE(m_panel->Command16->isEnabled());
    EXPECT_EQ(items(m_panel->List13), (QStringList{"a", "b"}));
}

TEST_F(ToolsPanelTest, AnEmptyServiceSettingSaysSoInsteadOfDoingNothing)
{
    AppEndpoints().ChatServiceSite.clear();
    AppEndpoints().IpLookupSite.clear();
    fill({"1.1.1.1"}, {QStringLiteral("澳大利亚")});
    m_panel->Command21->click();
    m_panel->Command22->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("ChatServiceSite")));
    EXPECT_TRUE(shown[1].text.contains(QLatin1String("IpLookupSite")));
    EXPECT_EQ(items(m_panel->List15), QStringList{QStringLiteral("澳大利亚")});
}

} // namespace
