#pragma once

#include "history/HistoryTrend.h"
#include "history/RankingHistory.h"

#include <QWidget>

class BrowserPane;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QSplitter;
class QStandardItemModel;
class QTabWidget;
class QTableView;

// The window "排名历史": every batch run kept in the history file, newest
// first with its statistics; the keywords of the chosen run; for a keyword,
// its positions over the runs as a chart with the table beside it; the
// category shares of the runs of the same keyword list; a stored results page,
// shown offline. Runs, a keyword's history or the whole history go out as CSV.
//
// refresh() reads the file anew (the main window calls it when it shows the
// window and when a run has been recorded) and keeps the chosen run and
// keyword where they still exist; the newest run when that was the one
// chosen, or when the window opens again after it was closed. A keyword's
// history is that of the chosen run's display address and region.
class frmHistory : public QWidget
{
    Q_OBJECT

public:
    explicit frmHistory(QWidget *parent = nullptr);
    ~frmHistory() override;

    // Reads the history file again.
    void refresh();
    // The run and keyword shown; 0 and empty when none.
    qint64 selectedRun() const { return m_runId; }
    QString shownKeyword() const { return m_keyword; }
    bool selectRun(qint64 runId);
    // The keyword's chart and table, on their tab.
    void showKeyword(const QString &keyword);
    // The stored page of an entry, on its tab; false when none was kept.
    bool showPage(qint64 entryId);

    // What the keyword chart was drawn from.
    const KeywordTrend &keywordTrend() const { return m_trend; }
    const ShareTrend &shareTrend() const { return m_shares; }
    RankingHistory &history() { return m_history; }

    // "导出本次(CSV)", "导出关键词(CSV)", "导出全部(CSV)", "删除本次", "刷新", "查看结果页面"
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QPushButton *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr;
    QLabel *Label1 = nullptr;      // how many runs, or why the history cannot be read
    QTableView *Grid1 = nullptr;   // the runs
    QTabWidget *SSTab1 = nullptr;  // "本次结果", "关键词趋势", "统计趋势", "结果页面"
    QTableView *Grid2 = nullptr;   // the chosen run's keywords
    QLabel *Label2 = nullptr;      // the keyword whose history is shown
    QChartView *Chart1 = nullptr;  // the keyword's positions
    QTableView *Grid3 = nullptr;   // the keyword's history
    QLabel *Label3 = nullptr;      // which runs the shares are of
    QChartView *Chart2 = nullptr;  // category shares of the run's keyword list
    QLabel *Label4 = nullptr;      // whose page is shown
    BrowserPane *WebBrowser1 = nullptr; // the stored page, offline; made with the first page shown

    enum Tab { TabRun = 0, TabKeyword = 1, TabShares = 2, TabPage = 3 };

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillRuns();
    void onRunChosen();
    void fillEntries();
    void drawShares();
    // The keyword's history, table and chart, without bringing its tab forward.
    void loadKeyword(const QString &keyword);
    void drawKeywordChart();
    // Gives the keyword's table the width its lines need, the chart keeping its least.
    void fitKeywordTable();
    void exportRun();
    void exportKeyword();
    void exportAll();
    void deleteRun();
    void onEntryActivated(const QModelIndex &index);
    void onKeywordRowActivated(const QModelIndex &index);
    void showSelectedPage();
    void updateCommands();
    bool saveCsv(const QString &suggestedName, const QByteArray &bytes, int rows);
    qint64 entryIdAt(const QTableView *grid, int row) const;
    BrowserPane *pagePane();

    RankingHistory m_history;
    QStandardItemModel *m_runs;
    QStandardItemModel *m_entries;
    QStandardItemModel *m_keywordRows;
    QChart *m_keywordChart;
    QChart *m_shareChart;
    QSplitter *m_keywordSplit = nullptr; // Chart1 | Grid3
    qint64 m_runId = 0;
    QString m_keyword;
    KeywordTrend m_trend;
    ShareTrend m_shares;
    QList<HistoryEntry> m_keywordHistory;
};
