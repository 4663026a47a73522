#pragma once

#include "common/LookupChoice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class Holdable;
class MainHost;
class RunResults;
class frmAddKey;
class frmResult;
struct MainLayout;
struct Settings;

// The tab "查询排名": region choice, display address, the keyword and result
// lists, the look-up check boxes, the filter options and the command buttons.
// Controls are named as in the designer and placed in the tab set's twips.
//
// List1/List2 show a view of the run's data (RunResults, see runResults()): the
// full keyword list and its results, or one of the categories the last run
// filed. The designer's hidden lists List3..List12 and List16..List19 are
// those of the model (see list()). Entry i of a result list belongs to entry i
// of its keyword list; keywords past the end of a result list have no result yet.
class RankingPanel : public QObject
{
    Q_OBJECT

public:
    RankingPanel(QWidget *page, MainHost &host);

    // Places the controls whose geometry follows the window (lists, option and button rows).
    void applyLayout(const MainLayout &layout);
    // The tab's width the panel's rows need once their captions fit, in twips.
    int neededWidthTwips() const;

    // Re-applies the saved options and rebuilds the favourite labels and the
    // favourite address box from `settings`.
    void applySettings(const Settings &settings);

    // Empties the counters, as the main window does when it loads.
    void clearCounters();

    // --- Lists ---------------------------------------------------------------

    // The keywords, their results and the categories of the last run. The
    // batch run writes it by keyword index; the lists show what it writes.
    RunResults *runResults() const { return m_results; }

    // Hidden list `n` by its designer number: 3 and 4 are the master lists,
    // 5..12 and 16..19 the categories. Any other number gives an empty list.
    QStringList list(int n) const;

    // Empties List1..List12 and List16..List19.
    void ClearRankingLists();
    // Appends to List1 and List3 together.
    void AppendKeyword(const QString &text);
    void AppendKeywords(const QStringList &texts);
    // Label12 "N个" and Label13 "当前第N个" (empty without a selection).
    void RefreshCounters();
    // Each copy command is usable exactly when the lists it copies have entries.
    void RefreshCopyButtons();
    // The view "全部": List1/List2 from the masters, List2 padded with empty
    // entries; enables the list commands, "查询排名" and "统计".
    void ShowMasterLists();
    // The add dialog's text: split into lines, each trimmed of spaces; blank
    // lines are skipped. An all-blank text changes nothing. While a run holds
    // the lists the keywords are appended (no index of the run moves), but
    // replacing the list is refused with listsHeldText(): false then.
    bool AddKeywordLines(const QString &text, bool clearFirst);

    // --- Views, categories, statistics ---------------------------------------

    // Files keyword i and its result into the category lists.
    void ClassifyResult(int i);
    // Shows view 0..6 in List1/List2; 0 is ShowMasterLists(). The other views
    // disable the list commands, "查询排名" and "统计".
    void ShowFilter(int index);
    // True while List1/List2 show a category rather than the full lists.
    bool filterViewShown() const { return m_view != 0; }
    // The statistics text from the master lists and the categories.
    QString BuildStatistics() const;

    // --- What the batch run uses ---------------------------------------------

    // Keyword i of the master list and how many there are, whatever view shows.
    QString keyword(int i) const;
    int keywordCount() const;
    // How many keywords have a result entry (List4's length).
    int resultCount() const;
    // The selected keyword's index, -1 without a selection.
    int selectedKeyword() const;
    // Empties List2, List4 and every category list; the keywords stay.
    void clearResults();
    // Writes result i of List4 (padding it with empty entries up to i) and,
    // in the full view, of List2. A keyword that no longer exists gets nothing.
    void setResult(int i, const QString &line);
    // Selects row i of both visible lists while they show the full view.
    void showWorkingRow(int i);

    // The keyword and result lists as one thing a long operation can hold.
    // While held, the commands that change them are off and only appends get in.
    Holdable *lists() const { return m_listsHold; }
    static QString listsHeldText();
    // While a run works or finishes, "查询排名" stays off and, at its end, the
    // filter options too (the statistics are being made).
    void setRunBusy(bool busy);
    void setFiltersEnabled(bool enabled);
    // The region name of the chosen row (Label14(0) or Label2(0)).
    QString runRegion() const;
    // Text2 when "自定义" is checked, otherwise Combo2's text, trimmed.
    QString displayAddress() const;
    // Puts `text` into the statistics window, shows it and disables the main window.
    void showStatistics(const QString &text);
    // Shows the statistics window with the text it has.
    void openStatisticsWindow();

    // True when List2 shows entries: a new run would replace them.
    bool resultsShown() const;
    // Selects the first row of the view, as a run leaves it.
    void selectFirstKeyword();
    // Which region row a keyword's page is checked under right now.
    bool lowerRegionChosen() const;
    // "暂停": whether it can be pressed, and whether it reads "继续".
    void setPauseCommand(bool enabled, bool resume);

    // --- What the main window uses -------------------------------------------

    // The look-up boxes as they stand: "实况1" looks under the upper row's
    // region box, "实况2" under the lower one's.
    LookupChoice lookupChoice() const;
    // The options kept from one start to the next, as the boxes stand:
    // "价格", "实况1", "实况2", "自定义" and its address as typed (whoever
    // writes them trims it).
    void storeOptions(Settings &settings) const;
    // Replaces the keyword list with `keywords`, shown in full. While a run
    // holds the lists the user is told listsHeldText() and nothing changes:
    // false then.
    bool replaceKeywords(const QStringList &keywords);
    // Both region boxes on their first entry, as at start.
    void resetRegions();

    // The windows of the panel, null until first opened (the add dialog again
    // after it closes).
    frmResult *resultWindow() const;
    frmAddKey *addKeyWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A right click on a favourite label asks for the settings dialog.
    void settingsRequested();
    // The check mark of the menu item "统计窗口" is to be cleared: "统计" was
    // used or the statistics window was closed.
    void statisticsMarkCleared();
    // "排名历史" was pressed in the statistics window.
    void historyRequested();
    // A keyword of either list was double-clicked (a result stands for its keyword).
    void keywordDoubleClicked(const QString &keyword);
    // Either region box changed its entry.
    void regionChanged();
    // "刷新1" / "刷新2" changed.
    void refresh1Toggled(bool on);
    void refresh2Toggled(bool on);
    // "查询排名" and "暂停"/"继续" were pressed.
    void runRequested();
    void pauseRequested();

private:
    // Controls grow to their captions, the ones after them move along.
    void fitRows();
    void onDisplayAddressSwitch();
    // Result i was written: List2 shows it in the full view.
    void showResult(int i);
    void rebuildFavouriteRow(QLabel *templ, QList<QLabel *> &row, const QStringList &areas);
    void onFavouriteClicked(QLabel *label);

    void onImport();
    void onAdd();
    void onDelete();
    void onClear();
    void onStatistics();
    void onList1Selection();
    void onList2Selection();
    enum class CopyKind { Keywords, Results, Both };
    void copyLists(CopyKind kind);
    // The list commands and "查询排名": on exactly in the full view while
    // nothing holds the lists (and no run is finishing).
    void updateListCommands();
    // Whether a command that changes the lists may go on now; tells the user when not.
    bool listsFree();
    frmResult *ensureResultWindow();
    QWidget *dialogParent() const;

    // The designer's controls, each with its designer name as objectName
    // (arrays as "Combo1(0)"), which is how tests find them.
    QComboBox *Combo1[2] = {};
    QRadioButton *Option3[2] = {};
    QPushButton *Command1 = nullptr, *Command7 = nullptr;   // upper region ↑ ↓
    QPushButton *Command23 = nullptr, *Command24 = nullptr; // lower region ↑ ↓
    QPushButton *Command8 = nullptr, *Command9 = nullptr;   // favourite address ↑ ↓
    QLabel *Label14_0 = nullptr;  // upper favourite row template, caption = upper region
    QLabel *Label2_0 = nullptr;   // lower favourite row template, caption = lower region
    QList<QLabel *> Label14;      // Label14(1..): upper favourites
    QList<QLabel *> Label2;       // Label2(1..): lower favourites
    QLabel *Label1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QCheckBox *Check5 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label6 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check4 = nullptr;
    QCheckBox *Check7 = nullptr, *Check8 = nullptr, *Check9 = nullptr;
    QLabel *Label3 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QRadioButton *Option1[7] = {};
    QPushButton *Command3 = nullptr, *Command4 = nullptr, *Command6 = nullptr;
    QPushButton *Command2 = nullptr, *Command15 = nullptr;
    QPushButton *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr;
    QPushButton *Command13 = nullptr, *Command14 = nullptr;

    QWidget *m_page;
    MainHost &m_host;
    Holdable *m_listsHold;
    bool m_runBusy = false;
    int m_neededWidth = 0; // pixels
    int m_upperFavourites = 0;
    RunResults *m_results;
    int m_view = 0;
    bool m_coupling = false;
    bool m_copying = false;
    QPointer<frmResult> m_result;
    QPointer<frmAddKey> m_addKey;
};
