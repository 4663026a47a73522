#pragma once

#include "SiteTrend.h"
#include "history/Competitors.h"
#include "history/HistoryTrend.h"
#include "history/RankingHistory.h"

#include <QWidget>

class BrowserPane;
class QChart;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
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
// For a keyword of the chosen run, every ad of its page, block beside block,
// yours marked; for the run, the competitor sites of its pages; for a site,
// its positions over the runs on one keyword beside yours. Runs recorded
// before the ads were kept show these views empty, with a note.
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
    // The ads of a keyword of the chosen run, on their tab; false when the run has no such keyword.
    bool showAds(const QString &keyword);
    // The run chosen and its competitor table on its tab; false for a run not in the history.
    bool showCompetitors(qint64 runId);
    // A site of the competitor table chosen, and its chart drawn for `keyword`
    // (when empty: the keyword whose ads are shown if the site is on its page,
    // else the first of the run where it shows); false for a site not in the table.
    bool showSite(const QString &site, const QString &keyword = QString());

    // What the keyword chart was drawn from.
    const KeywordTrend &keywordTrend() const { return m_trend; }
    const ShareTrend &shareTrend() const { return m_shares; }
    // The chosen run's competitor table, in the order the table was made.
    const QList<CompetitorSite> &competitors() const { return m_competitors; }
    QString shownSite() const { return m_site; }
    QString shownSiteKeyword() const { return m_siteKeyword; }
    // What the site chart was drawn from.
    const SiteTrend &siteTrend() const { return m_siteTrend; }
    RankingHistory &history() { return m_history; }

    // "导出本次(CSV)", "导出关键词(CSV)", "导出全部(CSV)", "删除本次", "刷新", "查看结果页面"
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QPushButton *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr;
    QLabel *Label1 = nullptr;      // how many runs, or why the history cannot be read
    QTableView *Grid1 = nullptr;   // the runs
    QTabWidget *SSTab1 = nullptr;  // "本次结果", "关键词趋势", "广告位", "竞争对手", "统计趋势", "结果页面"
    QTableView *Grid2 = nullptr;   // the chosen run's keywords
    QLabel *Label2 = nullptr;      // the keyword whose history is shown
    QChartView *Chart1 = nullptr;  // the keyword's positions
    QTableView *Grid3 = nullptr;   // the keyword's history
    QLabel *Label3 = nullptr;      // which runs the shares are of
    QChartView *Chart2 = nullptr;  // category shares of the run's keyword list
    QLabel *Label4 = nullptr;      // whose page is shown
    BrowserPane *WebBrowser1 = nullptr; // the stored page, offline; made with the first page shown
    QLabel *Label8 = nullptr;      // "关键词:"
    QComboBox *Combo2 = nullptr;   // the keyword whose ads are shown, of the run's keywords
    QLabel *Label5 = nullptr;      // the keyword whose ads are shown and its result line
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr; // "推广", "链接", "右侧"
    QTableView *Grid4 = nullptr, *Grid5 = nullptr, *Grid6 = nullptr;   // their ads in page order
    QLabel *Label6 = nullptr;      // whose competitors are listed, or why none
    QTableView *Grid7 = nullptr;   // the competitor sites, sortable
    QLabel *Label7 = nullptr;      // "关键词:"
    QComboBox *Combo1 = nullptr;   // the keyword of the site chart: those where the site shows
    QChartView *Chart3 = nullptr;  // the chosen site's positions beside yours
    QLabel *Label9 = nullptr;      // how many alerts are unread
    QTableView *Grid8 = nullptr;   // the newest alerts of every run, unread ones in bold
    QPushButton *Command7 = nullptr; // "标为已读": the chosen alerts
    QPushButton *Command8 = nullptr; // "全部标为已读"

    enum Tab { TabRun = 0, TabKeyword = 1, TabAds = 2, TabCompetitors = 3, TabShares = 4, TabPage = 5, TabAlerts = 6 };

    // The alerts listed on "提醒", newest first.
    const QList<StoredAlert> &alertsShown() const { return m_alerts; }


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
    // The chosen run's entries with their ads, read once per run and only for the views that need them.
    const QList<HistoryEntry> &runAds();
    void fillAds();
    void fillCompetitors();
    // Gives the competitor table the width its sites need, the chart keeping its least.
    void fitCompetitorTable();
    void onSiteChosen();
    void fillSiteKeywords();
    void drawSiteChart();
    // The views of the tab shown, when what they show has changed.
    void refreshAdViews();
    // The alerts' list and the unread count on the tab's caption.
    void fillAlerts();
    void markChosenAlertsRead();
    void markAllAlertsRead();
    // A double click on an alert: its run and keyword.
    void onAlertActivated(const QModelIndex &index);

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

    QStandardItemModel *m_blocks[3];
    QStandardItemModel *m_competitorRows;
    QSortFilterProxyModel *m_competitorSort;
    QChart *m_siteChart;
    QSplitter *m_competitorSplit = nullptr; // Grid7 | the site chart
    qint64 m_runAdsOf = 0;   // the run m_runAds is of; 0 when not read
    QList<HistoryEntry> m_runAds;
    std::optional<HistoryRun> m_run;
    QString m_adsKeyword;    // the keyword whose ads are shown
    qint64 m_adsShownOf = -1, m_competitorsShownOf = -1; // the run each view was filled for
    QString m_adsShownFor;
    QList<CompetitorSite> m_competitors;
    QStandardItemModel *m_alertRows;
    QList<StoredAlert> m_alerts;
    QString m_site;
    QString m_siteKeyword;
    SiteTrend m_siteTrend;
};
