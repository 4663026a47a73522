/*
 * Drives the ranking panel through its controls on a bare page and checks that visible lists,
 * master lists, categories and counters agree. The fixture builds a new panel for each test; its
 * helpers bring in keywords from a file or the add dialog, or write results as a batch run would.
 * Keywords and results belong together by index: keywords come first, then setResult(), then
 * ClassifyResult(). File names and message answers are set before the click that asks for them,
 * and Dialogs::takeShown() hands over and empties the record of what was shown.
 */
#include "common/Gb18030.h"
#include "common/Lease.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "ranking/frmAddKey.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "ranking/ResultCategories.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "widgets/MyCmd.h"
#include "widgets/TitleStrip.h"
#include "widgets/XPOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TestSupport::items;
using TestSupport::click;

// Stands in a result entry while its keyword is being checked; the final result has to overwrite
// it, not follow it.
const QString kBusy = QStringLiteral("查询中,请稍等…");


// Gives the selected row, or -1 for none. It reads selectedItems() because a list widget can have
// a current row that is not selected.
int selected(const QListWidget *list)
{
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->row(chosen.first());
}


// A ranking panel on a bare page: the page stands in for the main window.
class RankingPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::ResetProcessState();
        m_panel = new RankingPanel(&m_page, m_host);
    }

    void TearDown() override { TestSupport::ResetProcessState(); }

    void import(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("keywords.txt"));
        TestSupport::writeFile(path, bytes);
        // The name must be waiting before the click, because the import asks for it at once.
        Dialogs::setNextFileName(path);
        ui.command(3)->click();
    }

    void importKeywords(const QStringList &keywords) { import(keywords.join(QStringLiteral("\r\n")).toUtf8()); }

    // What a batch run leaves behind: result i written over the in-progress
    // text and filed, for as many results as given.
    void run(const QStringList &results, bool finish = true)
    {
        m_panel->clearResults();
        for (int i = 0; i < results.size(); ++i) {
            // An index equal to the number of results adds an entry, and a second write to the
            // same index replaces it, so the list grows by one for each keyword.
            m_panel->setResult(i, kBusy);
            m_panel->setResult(i, results[i]);
            // Filing reads the stored result, so it must wait until the progress text is gone.
            m_panel->ClassifyResult(i);
        }
        // A finished run rebuilds the full view and frees the filter options. Without finish just
        // the copy buttons are brought up to date, which lets a test with fewer results than
        // keywords look at the shorter result list.
        if (finish) {
            m_panel->ShowMasterLists();
            m_panel->setFiltersEnabled(true);
        } else {
            m_panel->RefreshCopyButtons();
        }
    }

    void typeIntoAddDialog(const QString &text, bool clearFirst)
    {
        ui.command(4)->click();
        frmAddKey *dialog = m_panel->addKeyWindow();
        // In a helper, ASSERT leaves only the helper; the calling test goes on after the failure.
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        dialog->Text1->setPlainText(text);
        dialog->Check1->setChecked(clearFirst);
        dialog->Command1->click();
        EXPECT_FALSE(dialog->isVisible());
    }

    // The page comes first because the host and the controls take its address, and members are
    // built in the order they are declared.
    QWidget m_page;
    FakeMainHost m_host{&m_page};
    RankingPanel *m_panel = nullptr;
    // Built before SetUp() makes the panel, so it can look controls up only when it is asked for
    // them.
    const TestSupport::Controls ui{&m_page};
    QTemporaryDir m_dir;
};

TEST_F(RankingPanelTest, ImportKeepsLinesAsReadAndSkipsBlankOnes)
{
    // Lines of nothing but spaces are dropped, but a line with text keeps its spaces: b with a
    // space on either side stays as it is, where the add dialog would trim it. A tab is not a
    // space here, so a line with a tab alone is a keyword.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList keywords;
    } cases[] = {
        {"blank lines skipped, spaces kept", "a\r\n\r\n   \r\n b \r\n", {"a", " b "}},
        {"duplicates kept", "seo\r\nseo\r\n", {"seo", "seo"}},
        {"lone CR ends a line", "x\ry\r", {"x", "y"}},
        {"lone LF ends a line", "x\ny\n\nz", {"x", "y", "z"}},
        {"tab is content", "\t\r\n", {"\t"}},
        {"GB18030 file", Gb18030::encode(QStringLiteral("鲜花\r\n快递公司\r\n")), {"鲜花", "快递公司"}},
        {"UTF-8 file", QStringLiteral("鲜花\r\n快递公司").toUtf8(), {"鲜花", "快递公司"}},
        {"only empty lines", "\r\n\r\n  \r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run({QStringLiteral("推广:第1名,共1条 链接0条 右侧0条")});
        import(c.bytes);
        EXPECT_EQ(items(ui.list(1)), c.keywords);
        EXPECT_EQ(m_panel->list(3), c.keywords);
        EXPECT_TRUE(ui.list(2)->count() == 0 && m_panel->list(4).isEmpty());
        EXPECT_TRUE(m_panel->list(5).isEmpty()) << "the categories of the last run go too";
        EXPECT_EQ(ui.label(12)->text(), QString::number(c.keywords.size()) + QStringLiteral("个"));
        EXPECT_EQ(selected(ui.list(1)), -1);
        // Copying keywords needs a keyword, the other two copies need results, and an import
        // leaves none.
        EXPECT_EQ(ui.command(12)->isEnabled(), !c.keywords.isEmpty());
        EXPECT_FALSE(ui.command(13)->isEnabled());
        EXPECT_FALSE(ui.command(14)->isEnabled());
    }
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().kind, QStringLiteral("file"));
    EXPECT_EQ(shown.first().text, QStringLiteral("文本文件(*.txt)"));
}

TEST_F(RankingPanelTest, ImportWithoutAReadableFileLeavesTheLists)
{
    importKeywords({QStringLiteral("a"), QStringLiteral("b")});
    // Row 1 is selected so that the end of the test can show that failed imports left even the
    // selection alone.
    ui.list(1)->setCurrentRow(1);
    Dialogs::takeShown();

    Dialogs::setNextFileName(QString());
    ui.command(3)->click();
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // An empty name is what a cancelled file dialog returns. Two records are expected: the dialog
    // itself at index 0 and the message at index 1.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, QStringLiteral("message"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(shown[1].text, QStringLiteral("您未选择文本文件！"));

    // A folder and a missing file cannot be read as keyword files.
    for (const QString &path : {m_dir.path(), m_dir.filePath(QStringLiteral("missing.txt"))}) {
        Dialogs::setNextFileName(path);
        ui.command(3)->click();
        shown = Dialogs::takeShown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("无法读取文件："))) << shown[1].text.toStdString();
    }
    EXPECT_EQ(items(ui.list(1)), QStringList({"a", "b"}));
    EXPECT_EQ(m_panel->list(3), QStringList({"a", "b"}));
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("2个"));
    EXPECT_EQ(ui.label(13)->text(), QStringLiteral("当前第2个"));
}

TEST_F(RankingPanelTest, ImportIsNotCappedAtSixteenBitCounts)
{
    QByteArray bytes;
    // 40000 is more than 32767, the largest signed 16-bit number, so a count held in 16 signed
    // bits would overflow.
    for (int i = 0; i < 40000; ++i)
        bytes += "kw" + QByteArray::number(i) + "\r\n";
    import(bytes);
    EXPECT_EQ(ui.list(1)->count(), 40000);
    EXPECT_EQ(m_panel->list(3).size(), 40000);
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("40000个"));
    ui.list(1)->setCurrentRow(39999);
    EXPECT_EQ(ui.label(13)->text(), QStringLiteral("当前第40000个"));
    EXPECT_EQ(m_panel->list(3).last(), QStringLiteral("kw39999"));
}

TEST_F(RankingPanelTest, AddDialogTrimsLinesAndAppends)
{
    ui.command(4)->click();
    frmAddKey *dialog = m_panel->addKeyWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 添加关键词"));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // "添加" shows the full view first, so the hint entries are gone.
    EXPECT_EQ(ui.list(1)->count(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !dialog->Timer1->isActive(); }, QDeadlineTimer(5000)));
    EXPECT_EQ(dialog->focusWidget(), dialog->Text1);
    // The keyboard itself, not just the dialog's memory of where it would go.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == dialog->Text1; }, QDeadlineTimer(5000)));
    dialog->close();

    // The box gives LF line ends; pasted text may carry CR LF.
    typeIntoAddDialog(QStringLiteral("a\n\n   \n b \r\n\tc"), false);
    // The text splits into a, an empty line, three spaces, b between spaces with a CR behind, and
    // c after a tab. The blank lines go, the CR counts as part of the line end, and the spaces
    // around b are trimmed, but the tab stays.
    EXPECT_EQ(items(ui.list(1)), QStringList({"a", "b", "\tc"}));
    EXPECT_EQ(m_panel->list(3), QStringList({"a", "b", "\tc"}));
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("3个"));
    EXPECT_TRUE(ui.command(12)->isEnabled());

    // After a run the earlier keywords keep their results at their indices.
    run({QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
    typeIntoAddDialog(QStringLiteral("a\nd"), false);
    // The second a is added as a new entry at the end. Merging or sorting would move indices and
    // give r1 to r3 to other keywords.
    EXPECT_EQ(m_panel->list(3), QStringList({"a", "b", "\tc", "a", "d"}));
    EXPECT_EQ(m_panel->list(4), QStringList({"r1", "r2", "r3"}));
    EXPECT_EQ(items(ui.list(2)), QStringList({"r1", "r2", "r3"}));
}

TEST_F(RankingPanelTest, AddDialogReplacingTheList)
{
    const QStringList before = {QStringLiteral("old1"), QStringLiteral("old2")};
    // With the clear box ticked, an empty text or spaces alone leave the lists as they are. Line
    // breaks count as input, though: the old keywords go and no new one comes.
    const struct {
        const char *name;
        QString text;
        QStringList keywords;
    } cases[] = {
        {"empty text changes nothing", QString(), before},
        {"blank text changes nothing", QStringLiteral("   "), before},
        {"only line breaks empty the lists", QStringLiteral("\n\n"), {}},
        {"new keywords replace the old", QStringLiteral(" new \n"), {"new"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        importKeywords(before);
        run({QStringLiteral("推广:第1名,共1条 链接0条 右侧0条")});
        typeIntoAddDialog(c.text, true);
        EXPECT_EQ(items(ui.list(1)), c.keywords);
        EXPECT_EQ(m_panel->list(3), c.keywords);
        // An unchanged list keeps the one result of the run and its entry in list 5, where
        // promoted results are filed; a replaced one loses both.
        const bool unchanged = c.keywords == before;
        EXPECT_EQ(m_panel->list(4).size(), unchanged ? 1 : 0);
        EXPECT_EQ(m_panel->list(5).size(), unchanged ? 1 : 0);
    }
}

TEST_F(RankingPanelTest, DeleteRemovesTheSelectedPairOnly)
{
    importKeywords({"k0", "k1", "k2", "k3", "k4"});
    run({"r0", "r1", "r2"}, false);
    Dialogs::takeShown();

    // No selection: no question, no change.
    ui.command(6)->click();
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());

    ui.list(1)->setCurrentRow(1);
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    ui.command(6)->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("删除关键词"));
    EXPECT_EQ(shown[0].text, QStringLiteral("您确定要删除选中的关键词？"));
    EXPECT_EQ(ui.list(1)->count(), 5);

    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui.command(6)->click();
    // Row 1 leaves the visible and the master lists together, so k2 and r2 both move from index 2
    // to 1 and stay a pair.
    EXPECT_EQ(items(ui.list(1)), QStringList({"k0", "k2", "k3", "k4"}));
    EXPECT_EQ(m_panel->list(3), items(ui.list(1)));
    EXPECT_EQ(items(ui.list(2)), QStringList({"r0", "r2"}));
    EXPECT_EQ(m_panel->list(4), QStringList({"r0", "r2"}));
    EXPECT_EQ(selected(ui.list(1)), -1);
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("4个"));
    EXPECT_EQ(ui.label(13)->text(), QString());

    // The last keyword has no result yet: no result entry goes with it.
    ui.list(1)->setCurrentRow(3);
    // Row 3 is now k4, and there are just two results, so nothing at that index may be taken from
    // the result lists.
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui.command(6)->click();
    EXPECT_EQ(items(ui.list(1)), QStringList({"k0", "k2", "k3"}));
    EXPECT_EQ(m_panel->list(4), QStringList({"r0", "r2"}));
    EXPECT_EQ(items(ui.list(2)), QStringList({"r0", "r2"}));
    // The categories describe the run until the next one.
    EXPECT_EQ(m_panel->list(11), QStringList({"k0", "k1", "k2"}));
}

TEST_F(RankingPanelTest, DeletingAHintEntryRemovesBothHints)
{
    // A new panel shows a hint in each visible list while the master lists are empty, so no
    // keyword stands behind this row.
    ui.list(1)->setCurrentRow(0);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui.command(6)->click();
    EXPECT_EQ(ui.list(1)->count(), 0);
    EXPECT_EQ(ui.list(2)->count(), 0);
    EXPECT_TRUE(m_panel->list(3).isEmpty());
}

TEST_F(RankingPanelTest, ClearAsksThenEmptiesEveryList)
{
    importKeywords({"a", "b"});
    run({QStringLiteral("右侧:第3名,共8条 推广3条 链接5条"), QString()});
    Dialogs::takeShown();

    Dialogs::setNextMessageAnswer(QMessageBox::No);
    ui.command(2)->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("清空列表"));
    EXPECT_EQ(shown[0].text, QStringLiteral("您确定要清空列表中的信息？"));
    EXPECT_EQ(ui.list(1)->count(), 2);

    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui.command(2)->click();
    for (QListWidget *visible : {ui.list(1), ui.list(2)})
        EXPECT_EQ(visible->count(), 0);
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19})
        EXPECT_TRUE(m_panel->list(n).isEmpty()) << n;
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("0个"));
    for (QPushButton *copy : {ui.command(12), ui.command(13), ui.command(14)})
        EXPECT_FALSE(copy->isEnabled());
}

TEST_F(RankingPanelTest, SelectionCouplingAndCounters)
{
    importKeywords({"k0", "k1", "k2", "k3", "k4", "k5", "k6"});
    run({"r0", "r1", "r2"}, false);

    ui.list(2)->setCurrentRow(1);
    EXPECT_EQ(selected(ui.list(1)), 1);
    EXPECT_EQ(ui.label(13)->text(), QStringLiteral("当前第2个"));

    ui.list(1)->setCurrentRow(2);
    EXPECT_EQ(selected(ui.list(2)), 2);

    // Past the end of the result list the result selection stays where it was.
    ui.list(1)->setCurrentRow(5);
    EXPECT_EQ(selected(ui.list(2)), 2);
    EXPECT_EQ(selected(ui.list(1)), 5);
    EXPECT_EQ(ui.label(13)->text(), QStringLiteral("当前第6个"));
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("7个"));
}

TEST_F(RankingPanelTest, StepButtonsStopAtTheEnds)
{
    struct Row {
        QComboBox *box;
        QPushButton *up, *down;
        QLabel *region; // the template label that carries the region name
    };
    for (const Row &row : {Row{ui.combo(1, 0), ui.command(1), ui.command(7), ui.label(14, 0)},
                           Row{ui.combo(1, 1), ui.command(23), ui.command(24), ui.label(2, 0)}}) {
        SCOPED_TRACE(row.box->objectName().toStdString());
        // At the first entry the up button must stay there and not wrap round to the last, and
        // likewise down at the last entry, 其他国家.
        row.box->setCurrentIndex(0);
        row.up->click();
        EXPECT_EQ(row.box->currentText(), QStringLiteral("当前"));
        row.down->click();
        EXPECT_EQ(row.box->currentText(), QStringLiteral("北京"));
        EXPECT_EQ(row.region->text(), QStringLiteral("北京"));
        row.box->setCurrentIndex(row.box->count() - 1);
        row.down->click();
        EXPECT_EQ(row.box->currentText(), QStringLiteral("其他国家"));
        row.up->click();
        EXPECT_EQ(row.box->currentText(), QStringLiteral("日本"));
        EXPECT_EQ(row.region->text(), QStringLiteral("日本"));
    }

    // With check 5 off the address comes from combo 2. Its list is empty here, so stepping in it
    // must leave the index at -1.
    ui.check(5)->setChecked(false);
    ASSERT_EQ(ui.combo(2)->count(), 0);
    ui.command(8)->click();
    ui.command(9)->click();
    EXPECT_EQ(ui.combo(2)->currentIndex(), -1);
}

TEST_F(RankingPanelTest, RunInputsFollowTheChosenRowAndAddressSwitch)
{
    // Before any choice, the region the boxes show.
    EXPECT_EQ(m_panel->runRegion(), QStringLiteral("当前"));
    ui.combo(1, 0)->setCurrentText(QStringLiteral("上海"));
    ui.combo(1, 1)->setCurrentText(QStringLiteral("北京"));
    // Both boxes have a value; the first row counts until the option of the second is chosen.
    EXPECT_EQ(m_panel->runRegion(), QStringLiteral("上海"));
    ui.option(3, 1)->setChecked(true);
    EXPECT_EQ(m_panel->runRegion(), QStringLiteral("北京"));

    ui.text(2)->setText(QStringLiteral("  www.example.com "));
    ui.combo(2)->addItem(QStringLiteral(" shop.example.cn"));
    // Spaces around the address are removed whether it comes from the text field or, with check 5
    // off, from the box.
    EXPECT_EQ(m_panel->displayAddress(), QStringLiteral("www.example.com"));
    ui.check(5)->setChecked(false);
    EXPECT_EQ(m_panel->displayAddress(), QStringLiteral("shop.example.cn"));
}

// The word in front decides the category; for right-hand results the promoted and link counts
// divide them further.
const QString kPromoted = QStringLiteral("推广:第2名,共4条 链接0条 右侧6条");
const QString kLink = QStringLiteral("链接:第1名,共3条 推广2条 右侧0条");
const QString kRightBoth = QStringLiteral("右侧:第3名,共8条 推广3条 链接5条");
const QString kRightOnly = QStringLiteral("右侧:第1名,共2条 推广0条 链接0条");
const QString kRightPromoted = QStringLiteral("右侧:第1名,共2条 推广3条 链接0条");
const QString kNotFound = QStringLiteral("无 推广3条 链接0条 右侧7条");

TEST_F(RankingPanelTest, CategoriesAndFilterViews)
{
    importKeywords({"p", "l", "both", "right", "rp", "none", "empty"});
    run({kPromoted, kLink, kRightBoth, kRightOnly, kRightPromoted, kNotFound, QString()});

    // Right-hand results are filed by the counts: kRightOnly with 0 and 0 is in view 3,
    // kRightPromoted with promoted 3 is in view 5, and kRightBoth with 3 and 5 is in views 5 and
    // 6. An empty result is filed as not found, in view 4.
    const struct {
        int view;
        QStringList keywords;
        QStringList results;
    } views[] = {
        {1, {"p"}, {kPromoted}},
        {2, {"l"}, {kLink}},
        {3, {"right"}, {kRightOnly}},
        {4, {"none", "empty"}, {kNotFound, QString()}},
        {5, {"both", "rp"}, {kRightBoth, kRightPromoted}},
        {6, {"both"}, {kRightBoth}},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        ui.option(1, v.view)->click();
        EXPECT_TRUE(m_panel->filterViewShown());
        EXPECT_EQ(items(ui.list(1)), v.keywords);
        EXPECT_EQ(items(ui.list(2)), v.results);
        EXPECT_EQ(ui.label(12)->text(), QString::number(v.keywords.size()) + QStringLiteral("个"));
        // These buttons need the whole list, since a row in a category is not a master index: in
        // view 5 row 1 is rp, whose index is 4. Deleting by that row would take l.
        for (QPushButton *b : {ui.command(10), ui.command(3), ui.command(4), ui.command(6),
                               ui.command(2), ui.command(15)})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(ui.command(14)->isEnabled());
    }

    ui.option(1, 0)->click();
    EXPECT_FALSE(m_panel->filterViewShown());
    EXPECT_EQ(ui.list(1)->count(), 7);
    for (QPushButton *b : {ui.command(10), ui.command(3), ui.command(4), ui.command(6),
                           ui.command(2), ui.command(15)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(RankingPanelTest, EmptyViewDisablesEverythingAndFullViewPads)
{
    importKeywords({"a", "b"});
    run({kNotFound, kLink});

    // Neither result is promoted, so view 1 has nothing to show. With nothing on view the three
    // copy buttons are off too, unlike in a filled category.
    m_panel->ShowFilter(1);
    EXPECT_EQ(ui.list(1)->count(), 0);
    EXPECT_EQ(ui.list(2)->count(), 0);
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("0个"));
    for (QPushButton *b : {ui.command(10), ui.command(3), ui.command(4), ui.command(6),
                           ui.command(2), ui.command(15), ui.command(12), ui.command(13),
                           ui.command(14)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(ui.option(1, 0)->isChecked()) << "the program never moves the option";

    // Keywords added after the run: the full view pads List2 to List1's length.
    m_panel->ShowFilter(0);
    m_panel->AddKeywordLines(QStringLiteral("c\nd"), false);
    EXPECT_EQ(ui.list(2)->count(), 2);
    m_panel->ShowFilter(0);
    EXPECT_EQ(items(ui.list(1)), QStringList({"a", "b", "c", "d"}));
    // The two empty entries are for the view alone, so that the rows line up. The master list
    // keeps 2 results, because an entry there would count as a result of c or d.
    EXPECT_EQ(items(ui.list(2)), QStringList({kNotFound, kLink, QString(), QString()}));
    EXPECT_EQ(m_panel->list(4).size(), 2);
    EXPECT_EQ(selected(ui.list(1)), -1);
    EXPECT_EQ(selected(ui.list(2)), -1);
}

TEST_F(RankingPanelTest, RunWritesTheMasterListsWhileACategoryIsShown)
{
    importKeywords({"a", "b", "c"});
    run({kPromoted, kLink, kPromoted});
    m_panel->ShowFilter(1);

    // A second run's result arriving while "推广" is on show leaves the view alone.
    m_panel->clearResults();
    m_panel->setResult(0, kBusy);
    m_panel->setResult(0, kLink);
    m_panel->ClassifyResult(0);
    EXPECT_EQ(m_panel->keyword(0), QStringLiteral("a"));
    EXPECT_EQ(m_panel->keywordCount(), 3);
    EXPECT_EQ(items(ui.list(1)), QStringList({"a", "c"}));
    EXPECT_EQ(m_panel->list(4), QStringList({kLink}));
    // The keyword a was promoted in the first run and is a link now, so it is filed in list 7, the
    // link keywords, while the view still shows a and c.
    EXPECT_EQ(m_panel->list(7), QStringList({"a"}));

    // Writing and filing past the lists' end (they changed meanwhile) are skipped.
    m_panel->setResult(5, kLink);
    EXPECT_EQ(m_panel->list(4).size(), 1);
    // Both loops must name the lists in the same order, as takeFirst() hands the copies back in
    // that order. Index 7 is past the three keywords, so filing it may change nothing.
    QList<QStringList> categories;
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19})
        categories << m_panel->list(n);
    m_panel->ClassifyResult(7);
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19})
        EXPECT_EQ(m_panel->list(n), categories.takeFirst()) << n;
}

TEST_F(RankingPanelTest, CopyTexts)
{
    ASSERT_NE(QGuiApplication::clipboard(), nullptr);
    // Some platforms have a clipboard object that keeps no text; there the test is skipped instead
    // of failing.
    QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
    if (QGuiApplication::clipboard()->text() != QStringLiteral("probe"))
        GTEST_SKIP() << "no clipboard on this platform";

    importKeywords({"x", "y", "z"});
    run({"p", "q"}, false);

    ui.command(12)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x\r\ny\r\nz\r\n"));
    EXPECT_EQ(selected(ui.list(1)), 2) << "the selection walks down the list";
    ui.command(13)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("p\r\nq\r\n"));
    // Only keywords with a result entry.
    ui.command(14)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x\tp\r\ny\tq\r\n"));
}

TEST_F(RankingPanelTest, CopyKeepsItsSnapshotWhenTheListsChangeDuringIt)
{
    QStringList keywords, results;
    QString expected;
    for (int i = 0; i < 20; ++i) {
        keywords << QStringLiteral("k%1").arg(i);
        results << QStringLiteral("r%1").arg(i);
        expected += keywords.last() + QLatin1Char('\t') + results.last() + QStringLiteral("\r\n");
    }
    importKeywords(keywords);
    run(results);

    // In the first wait of the copy the lists change and another copy is asked for.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QString duringCopy;
    // The timer can fire only when events are processed, which happens during the copy started
    // below, so the lists change in the middle of it. duringCopy records what the clipboard held
    // after the second copy was asked for.
    QTimer::singleShot(0, m_panel, [&] {
        m_panel->ClearRankingLists();
        m_panel->AppendKeyword(QStringLiteral("later"));
        ui.command(12)->click();
        duringCopy = QGuiApplication::clipboard()->text();
    });
    ui.command(14)->click();
    EXPECT_EQ(duringCopy, QStringLiteral("untouched")) << "a second copy must wait for the first";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    ui.command(12)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("later\r\n"));
}

TEST_F(RankingPanelTest, StatisticsCountTheRunsCategories)
{
    // No keywords must give 0% throughout, not a division by zero. With seven, 1/7 is
    // 14.2857142857143%, the left side 2/7 and the right 3/7: kRightBoth is counted once, though
    // two filter views show it.
    const struct {
        QStringList results;
        QString text;
    } cases[] = {
        {{}, QStringLiteral("查看排名完成!共有关键词0个,其中:\r\n推广位:0个 占0%\r\n链接位:0个 占0%\r\n"
                            "右侧:0个 占0%\r\n未检测到:0个 占0%\r\n总计:左侧0% 右侧0% 未检测到0%")},
        {{kRightBoth}, QStringLiteral("查看排名完成!共有关键词1个,其中:\r\n推广位:0个 占0%\r\n链接位:0个 占0%\r\n"
                                      "右侧:1个 占100%\r\n未检测到:0个 占0%\r\n总计:左侧0% 右侧100% 未检测到0%")},
        {{kPromoted, kNotFound, QString()},
         QStringLiteral("查看排名完成!共有关键词3个,其中:\r\n推广位:1个 占33.3333333333333%\r\n链接位:0个 占0%\r\n"
                        "右侧:0个 占0%\r\n未检测到:2个 占66.6666666666667%\r\n"
                        "总计:左侧33.3333333333333% 右侧0% 未检测到66.6666666666667%")},
        {{kPromoted, kLink, kRightBoth, kRightOnly, kRightPromoted, kNotFound, QString()},
         QStringLiteral("查看排名完成!共有关键词7个,其中:\r\n推广位:1个 占14.2857142857143%\r\n"
                        "链接位:1个 占14.2857142857143%\r\n右侧:3个 占42.8571428571429%\r\n"
                        "未检测到:2个 占28.5714285714286%\r\n"
                        "总计:左侧28.5714285714286% 右侧42.8571428571429% 未检测到28.5714285714286%")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.results.size());
        QStringList keywords;
        for (int i = 0; i < c.results.size(); ++i)
            keywords << QStringLiteral("k%1").arg(i);
        m_panel->ClearRankingLists();
        m_panel->AppendKeywords(keywords);
        run(c.results);
        EXPECT_EQ(m_panel->BuildStatistics(), c.text);
    }
}

TEST_F(RankingPanelTest, OperationsReadTheBoxesAndReplaceTheKeywords)
{
    // Checks 1, 2, 7 and 9 come back as price, preview1, preview2 and copy; check 5 is stored as
    // chkUrl.
    ui.check(1)->setChecked(true);
    ui.check(2)->setChecked(false);
    ui.check(7)->setChecked(true);
    ui.check(9)->setChecked(true);
    ui.check(5)->setChecked(false);
    ui.combo(1, 1)->setCurrentIndex(2);
    ui.text(2)->setText(QStringLiteral(" www.例子.com "));
    const LookupChoice look = m_panel->lookupChoice();
    EXPECT_TRUE(look.price && !look.preview1 && look.preview2 && look.copy);
    EXPECT_EQ(look.region1, ui.combo(1, 0)->currentText());
    EXPECT_EQ(look.region2, ui.combo(1, 1)->itemText(2));
    Settings kept;
    m_panel->storeOptions(kept);
    EXPECT_EQ(QStringList({kept.Price, kept.Shi1, kept.Shi2, kept.chkUrl}), QStringList({"1", "0", "1", "0"}));
    EXPECT_EQ(kept.strUrl, QStringLiteral(" www.例子.com ")) << "the writer trims, not the panel";

    // The account's keywords replace a finished run shown in a category.
    importKeywords({"a", "b"});
    run({kPromoted, kLink});
    m_panel->ShowFilter(1);
    Dialogs::takeShown();
    {
        // While a lease on the lists is held, the keywords may not be replaced: the call says so
        // in a message and returns false. The lease ends with the block, so a call after it works.
        Lease lease = Lease::take({m_panel->lists()}, QStringLiteral("查询排名"));
        EXPECT_FALSE(m_panel->replaceKeywords({"x"}));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, RankingPanel::listsHeldText());
        EXPECT_EQ(m_panel->list(3), QStringList({"a", "b"}));
    }
    EXPECT_TRUE(m_panel->replaceKeywords({"x", "y"}));
    EXPECT_FALSE(m_panel->filterViewShown());
    EXPECT_EQ(items(ui.list(1)), QStringList({"x", "y"}));
    EXPECT_EQ(ui.list(2)->count(), 0);
    EXPECT_TRUE(m_panel->list(4).isEmpty() && m_panel->list(5).isEmpty());
    EXPECT_EQ(ui.label(12)->text(), QStringLiteral("2个"));
}

TEST_F(RankingPanelTest, StatisticsWindowShowsEveryLineWhole)
{
    // Thirds give the longest percentages; a failed check adds a seventh line.
    const QString text = BuildStatisticsText(3, 1, 1, 1, 0, 1);
    m_page.show();
    m_panel->showStatistics(text);
    frmResult *window = m_panel->resultWindow();
    ASSERT_NE(window, nullptr);
    WaitPumping(50);
    const QFontMetrics metrics(window->Text1->font());
    // The document keeps its margin on both sides, so twice the margin comes off the width; a line
    // longer than this would wrap.
    const int usable = window->Text1->viewport()->width() - 2 * int(window->Text1->document()->documentMargin());
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        EXPECT_LE(metrics.horizontalAdvance(line), usable) << line.toStdString();
    EXPECT_EQ(window->Text1->document()->lineCount(), 7);
    EXPECT_FALSE(window->Text1->verticalScrollBar()->isVisible());
    // The button's geometry is relative to the window, so it is moved by the window's position
    // before the two rectangles are compared.
    EXPECT_TRUE(window->geometry().contains(window->MyCmd1->geometry().translated(window->pos())));
    window->close();
}

TEST_F(RankingPanelTest, StatisticsWindowOpensOverTheDisabledPageAndGivesItBack)
{
    int cleared = 0;
    // Connected before the window first opens, so the count includes every signal from then on: 0
    // after opening, 1 after closing, 2 after 统计 opens it again.
    QObject::connect(m_panel, &RankingPanel::statisticsMarkCleared, m_panel, [&] { ++cleared; });
    m_page.show();
    m_panel->showStatistics(QStringLiteral("line1\r\nline2"));
    frmResult *window = m_panel->resultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    // The page is blocked while the window is open, but the window itself must stay enabled, or it
    // could not be closed to give the page back.
    EXPECT_FALSE(m_page.isEnabled());
    EXPECT_TRUE(window->stayOnTop());
    EXPECT_EQ(window->titleStrip->title(), QStringLiteral("统计结果"));
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("line1\nline2"));
    EXPECT_TRUE(window->Text1->isReadOnly());
    EXPECT_EQ(cleared, 0);

    click(window->XPOption1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(m_page.isEnabled());
    EXPECT_EQ(cleared, 1);

    // "统计" shows the same window with its text again.
    m_panel->ShowMasterLists();
    ui.command(15)->click();
    EXPECT_EQ(m_panel->resultWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(m_page.isEnabled());
    EXPECT_EQ(window->text(), QStringLiteral("line1\r\nline2"));
    EXPECT_EQ(cleared, 2);
    window->close();
}

TEST_F(RankingPanelTest, CopyResultShowsTheNoticeForAWhile)
{
    m_page.show();
    m_panel->showStatistics(QString());
    frmResult *window = m_panel->resultWindow();
    ASSERT_NE(window, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    bool shownDuringWait = false;
    // The notice is gone again when click() returns, so it can only be seen from a timer that
    // fires during the wait.
    QTimer::singleShot(0, window, [&] { shownDuringWait = window->Label1->isVisible(); });
    click(window->MyCmd1);
    EXPECT_TRUE(shownDuringWait);
    EXPECT_FALSE(window->Label1->isVisible());
    // The statistics text is empty, so an empty clipboard in place of the earlier text shows that
    // the copy took place.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    window->close();
}

} // namespace
