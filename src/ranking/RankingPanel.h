#pragma once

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
class frmAddKey;
class frmMain;
class frmResult;
struct MainLayout;
struct Settings;

// The tab "查询排名": region choice, display address, the keyword and result
// lists, the look-up check boxes, the filter options and the command buttons.
// Controls are named as in the designer and placed in the tab set's twips.
//
// List1/List2 show the current view; the full keyword set and its results live
// in the hidden master lists List3/List4, and the last run's categories in
// List5..List12 and List16..List19 (plain string lists, see list()). Entry i of
// a result list belongs to entry i of its keyword list; keywords past the end of
// a result list have no result yet.
class RankingPanel : public QObject
{
    Q_OBJECT

public:
    explicit RankingPanel(QWidget *page);

    // Places the controls whose geometry follows the window (lists, option and button rows).
    void applyLayout(const MainLayout &layout);

    // Re-applies the saved options and rebuilds the favourite labels and the
    // favourite address box from `settings`.
    void applySettings(const Settings &settings);

    // Empties the counters, as the main window does when it loads.
    void clearCounters();

    // --- Lists ---------------------------------------------------------------

    // Hidden list `n` by its designer number: 3 and 4 are the master lists,
    // 5..12 and 16..19 the categories. Any other number gives an empty list.
    const QStringList &list(int n) const;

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
    // lines are skipped. An all-blank text changes nothing.
    void AddKeywordLines(const QString &text, bool clearFirst);

    // --- Views, categories, statistics ---------------------------------------

    // Files keyword i and its result into the category lists.
    void ClassifyResult(int i);
    // Shows view 0..6 in List1/List2; 0 is ShowMasterLists(). The other views
    // disable the list commands, "查询排名" and "统计".
    void ShowFilter(int index);
    // True while List1/List2 show a category rather than the full lists.
    bool filterViewShown() const { return m_view != 0; }
    // The statistics text from the lists' counts.
    QString BuildStatistics() const;

    // --- What the batch run uses ---------------------------------------------

    // Keyword i of the run's list and how many there are: the visible list in
    // the full view, the master list while a category is shown.
    QString keyword(int i) const;
    int keywordCount() const;
    // The selected keyword's index, -1 without a selection.
    int selectedKeyword() const;
    // Empties List2, List4 and every category list; the keywords stay.
    void clearResults();
    // Appends `line` (the in-progress text) as the next result of List4 and,
    // in the full view, puts it at the same index of List2.
    void appendResult(const QString &line);
    // Replaces result i of List4 and, in the full view, of List2. Entries that
    // do not exist (the lists changed meanwhile) are left alone.
    void setResult(int i, const QString &line);
    // While a run is working through the lists (not while it is paused) no
    // view change enables the commands that change them, and the add dialog
    // is refused with listsHeldText().
    void setListsHeldByRun(bool held);
    bool listsHeldByRun() const { return m_heldByRun; }
    static QString listsHeldText();

    // "导入(*.txt)", "添加", "删除" and "清空" together.
    void setListCommandsEnabled(bool enabled);
    // All seven filter options; nothing disables them again.
    void enableFilters();
    // The region name of the chosen row (Label14(0) or Label2(0)).
    QString runRegion() const;
    // Text2 when "自定义" is checked, otherwise Combo2's text, trimmed.
    QString displayAddress() const;
    // Puts `text` into the statistics window, shows it and disables the main window.
    void showStatistics(const QString &text);
    // Shows the statistics window with the text it has.
    void openStatisticsWindow();

    // The windows of the panel, null until first opened (the add dialog again
    // after it closes).
    frmResult *resultWindow() const;
    frmAddKey *addKeyWindow() const;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A right click on a favourite label asks for the settings dialog.
    void settingsRequested();
    // The check mark of the menu item "统计窗口" is to be cleared: "统计" was
    // used or the statistics window was closed.
    void statisticsMarkCleared();

private:
    void onDisplayAddressSwitch();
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
    // The list commands, "查询排名" and "统计", as the views set them.
    void setViewCommandsEnabled(bool enabled);
    frmResult *ensureResultWindow();
    frmMain *mainWindow() const;
    QWidget *dialogParent() const;

    QWidget *m_page;
    bool m_heldByRun = false;
    int m_upperFavourites = 0;
    QStringList m_lists[20]; // by designer number; 1 and 2 are the widgets
    int m_view = 0;
    bool m_coupling = false;
    bool m_copying = false;
    QPointer<frmResult> m_result;
    QPointer<frmAddKey> m_addKey;
};
