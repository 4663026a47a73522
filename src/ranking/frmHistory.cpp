#include "frmHistory.h"

#include "history/HistoryExport.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "shell/Dialogs.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPercentBarSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QScatterSeries>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The engine shows stored HTML through a base64 data address of at most 2 MB:
// about this much UTF-8 text.
constexpr qsizetype kLargestShownPage = 1400 * 1024;
// A time axis with more labels than this gets every n-th one.
constexpr int kMostTimeLabels = 10;

const QColor kPromotedColour(0xD9, 0x3A, 0x2B);
const QColor kLinkColour(0x2B, 0x6C, 0xD9);
const QColor kRightColour(0x2E, 0x9E, 0x48);
const QColor kNoneColour(0xB0, 0xB0, 0xB0);
const QColor kFailedColour(0x40, 0x40, 0x40);

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QTableView *table(QWidget *parent, const char *name, QStandardItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QStandardItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(alignment);
    item->setEditable(false);
    return item;
}

QStandardItem *number(int value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}

// "第2名/共4条", "共4条" when the address was not in the block, "-" for a failed check.
QString blockText(const HistoryEntry &e, const BlockHit &hit)
{
    if (e.failed)
        return QStringLiteral("-");
    if (hit.position > 0)
        return QStringLiteral("第%1名/共%2条").arg(hit.position).arg(hit.count);
    return QStringLiteral("共%1条").arg(hit.count);
}

void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// A time axis over x = 0 .. labels-1, every n-th label shown when there are many.
QCategoryAxis *timeAxis(const QStringList &labels)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int step = qMax(1, int(std::ceil(double(labels.size()) / kMostTimeLabels)));
    for (int i = 0; i < labels.size(); i += step)
        axis->append(labels[i], i);
    axis->setRange(-0.5, labels.size() - 0.5);
    axis->setGridLineVisible(false);
    // Slanted, times of neighbouring runs never run into each other.
    if (labels.size() > 3)
        axis->setLabelsAngle(-40);
    return axis;
}

// The column of the runs that takes the room left over.
constexpr int kRunAddressColumn = 2;

} // namespace

frmHistory::frmHistory(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_runs(new QStandardItemModel(this))
    , m_entries(new QStandardItemModel(this))
    , m_keywordRows(new QStandardItemModel(this))
    , m_keywordChart(new QChart)
    , m_shareChart(new QChart)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("排名历史"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1180, 720);

    auto *layout = new QVBoxLayout(this);
    auto *commands = new QHBoxLayout;
    Command1 = button(this, "Command1", QStringLiteral("导出本次(CSV)"));
    Command2 = button(this, "Command2", QStringLiteral("导出关键词(CSV)"));
    Command3 = button(this, "Command3", QStringLiteral("导出全部(CSV)"));
    Command4 = button(this, "Command4", QStringLiteral("删除本次"));
    Command6 = button(this, "Command6", QStringLiteral("查看结果页面"));
    Command5 = button(this, "Command5", QStringLiteral("刷新"));
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command6, Command5})
        commands->addWidget(b);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    commands->addSpacing(12);
    commands->addWidget(Label1, 1);
    layout->addLayout(commands);

    // The runs across the top, what belongs to the chosen one below: both get the full width.
    auto *split = new QSplitter(Qt::Vertical, this);
    m_runs->setHorizontalHeaderLabels({QStringLiteral("开始时间"), QStringLiteral("地域"), QStringLiteral("显示网址"),
                                       QStringLiteral("来源"), QStringLiteral("状态"), QStringLiteral("关键词"),
                                       QStringLiteral("推广"), QStringLiteral("链接"), QStringLiteral("右侧"),
                                       QStringLiteral("无"), QStringLiteral("查询超时")});
    Grid1 = table(split, "Grid1", m_runs);
    // The display address takes the room left over; the numbers stay as narrow as they are.
    Grid1->horizontalHeader()->setStretchLastSection(false);
    Grid1->horizontalHeader()->setSectionResizeMode(kRunAddressColumn, QHeaderView::Stretch);
    split->addWidget(Grid1);

    SSTab1 = new QTabWidget(split);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    split->addWidget(SSTab1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({240, 480});
    layout->addWidget(split, 1);

    m_entries->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("关键词"), QStringLiteral("排名结果"),
                                          QStringLiteral("推广"), QStringLiteral("链接"), QStringLiteral("右侧"),
                                          QStringLiteral("页面")});
    Grid2 = table(SSTab1, "Grid2", m_entries);
    Grid2->setToolTip(QStringLiteral("双击关键词查看它的排名趋势"));
    SSTab1->addTab(Grid2, QStringLiteral("本次结果"));

    auto *keywordPage = new QWidget(SSTab1);
    auto *keywordLayout = new QVBoxLayout(keywordPage);
    Label2 = new QLabel(QStringLiteral("在“本次结果”中双击一个关键词"), keywordPage);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Keywords as the pages and files gave them, never taken for HTML.
    Label2->setTextFormat(Qt::PlainText);
    keywordLayout->addWidget(Label2);
    auto *keywordSplit = m_keywordSplit = new QSplitter(Qt::Horizontal, keywordPage);
    Chart1 = new QChartView(m_keywordChart, keywordSplit);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setMinimumWidth(360);
    m_keywordRows->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("地域"),
                                              QStringLiteral("显示网址"), QStringLiteral("排名结果"),
                                              QStringLiteral("页面")});
    Grid3 = table(keywordSplit, "Grid3", m_keywordRows);
    Grid3->setToolTip(QStringLiteral("双击一行查看保存的结果页面"));
    keywordSplit->addWidget(Chart1);
    keywordSplit->addWidget(Grid3);
    keywordSplit->setStretchFactor(0, 1);
    keywordSplit->setStretchFactor(1, 1);
    keywordSplit->setSizes({660, 600});
    keywordLayout->addWidget(keywordSplit, 1);
    SSTab1->addTab(keywordPage, QStringLiteral("关键词趋势"));

    auto *sharePage = new QWidget(SSTab1);
    auto *shareLayout = new QVBoxLayout(sharePage);
    Label3 = new QLabel(sharePage);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    shareLayout->addWidget(Label3);
    Chart2 = new QChartView(m_shareChart, sharePage);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setRenderHint(QPainter::Antialiasing);
    shareLayout->addWidget(Chart2, 1);
    SSTab1->addTab(sharePage, QStringLiteral("统计趋势"));

    auto *pagePage = new QWidget(SSTab1);
    auto *pageLayout = new QVBoxLayout(pagePage);
    Label4 = new QLabel(QStringLiteral("选择一个关键词,再按“查看结果页面”"), pagePage);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    pageLayout->addWidget(Label4);
    pageLayout->addStretch(1);
    SSTab1->addTab(pagePage, QStringLiteral("结果页面"));

    for (QChart *chart : {m_keywordChart, m_shareChart}) {
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->setMargins(QMargins(4, 4, 4, 4));
    }

    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::onRunChosen);
    connect(Grid2, &QTableView::doubleClicked, this, &frmHistory::onEntryActivated);
    connect(Grid3, &QTableView::doubleClicked, this, &frmHistory::onKeywordRowActivated);
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::updateCommands);
    connect(Grid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::updateCommands);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmHistory::updateCommands);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == TabKeyword)
            fitKeywordTable();
    });
    connect(Command1, &QPushButton::clicked, this, &frmHistory::exportRun);
    connect(Command2, &QPushButton::clicked, this, &frmHistory::exportKeyword);
    connect(Command3, &QPushButton::clicked, this, &frmHistory::exportAll);
    connect(Command4, &QPushButton::clicked, this, &frmHistory::deleteRun);
    connect(Command5, &QPushButton::clicked, this, &frmHistory::refresh);
    connect(Command6, &QPushButton::clicked, this, &frmHistory::showSelectedPage);
    updateCommands();
}

frmHistory::~frmHistory() = default;

void frmHistory::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitKeywordTable();
}

void frmHistory::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed, not minimised with the main window: it opens again on the newest run.
    if (!event->spontaneous())
        m_runId = 0;
}

void frmHistory::refresh()
{
    m_history.close();
    const QString path = AppPaths::historyLocation();
    // Looking never makes the file; the first run does.
    if (RankingHistory::isServerAddress(path) || QFileInfo::exists(path))
        m_history.open(path, RankingHistory::Mode::Write);
    fillRuns();
    updateCommands();
}

void frmHistory::fillRuns()
{
    // Whoever is on the newest run stays on the newest, a run recorded meanwhile included.
    const bool onNewest = m_runId == 0 || m_runs->rowCount() == 0
                          || m_runs->item(0, 0)->data(Qt::UserRole).toLongLong() == m_runId;
    const qint64 keep = onNewest ? 0 : m_runId;
    const QList<HistoryRun> runs = m_history.runs();
    {
        // One selection change at the end, not one per row.
        const QSignalBlocker block(Grid1->selectionModel());
        m_runs->removeRows(0, m_runs->rowCount());
        for (const HistoryRun &run : runs) {
            QList<QStandardItem *> row{
                cell(timeText(run.started)),
                cell(run.region),
                cell(run.displayAddress),
                cell(run.originLabel()),
                cell(run.stateLabel()),
                cell(run.checked == run.planned ? QString::number(run.checked)
                                                : QStringLiteral("%1/%2").arg(run.checked).arg(run.planned),
                     Qt::AlignCenter),
                number(run.promoted),
                number(run.link),
                number(run.right),
                number(run.none),
                number(run.failed)};
            row.front()->setData(run.id, Qt::UserRole);
            row.front()->setToolTip(QStringLiteral("第%1次查询,结束于 %2").arg(run.id).arg(timeText(run.ended)));
            m_runs->appendRow(row);
        }
    }
    for (int c = 0; c < m_runs->columnCount(); ++c) {
        if (c != kRunAddressColumn)
            Grid1->resizeColumnToContents(c);
    }

    if (!m_history.isOpen() && !m_history.error().isEmpty())
        Label1->setText(QStringLiteral("无法读取排名历史:") + m_history.error());
    else if (runs.isEmpty())
        Label1->setText(QStringLiteral("还没有排名历史:每次批量查询排名都会记在这里"));
    else if (!m_history.isWritable())
        Label1->setText(QStringLiteral("共 %1 次查询(%2,不能删除)").arg(runs.size()).arg(m_history.error()));
    else
        Label1->setText(QStringLiteral("共 %1 次查询").arg(runs.size()));

    m_runId = 0;
    int row = 0;
    for (int r = 0; r < m_runs->rowCount(); ++r) {
        if (m_runs->item(r, 0)->data(Qt::UserRole).toLongLong() == keep)
            row = r;
    }
    if (m_runs->rowCount() > 0)
        Grid1->selectRow(row);
    onRunChosen();
}

bool frmHistory::selectRun(qint64 runId)
{
    for (int r = 0; r < m_runs->rowCount(); ++r) {
        if (m_runs->item(r, 0)->data(Qt::UserRole).toLongLong() == runId) {
            Grid1->selectRow(r);
            onRunChosen();
            return true;
        }
    }
    return false;
}

void frmHistory::onRunChosen()
{
    const QModelIndex current = Grid1->selectionModel()->currentIndex();
    const qint64 id = current.isValid() ? m_runs->item(current.row(), 0)->data(Qt::UserRole).toLongLong() : 0;
    if (id == m_runId && m_entries->rowCount() > 0)
        return;
    m_runId = id;
    fillEntries();
    drawShares();
    // A keyword's chart is of the chosen run's display address and region.
    if (!m_keyword.isEmpty())
        loadKeyword(m_keyword);
    updateCommands();
}

void frmHistory::fillEntries()
{
    m_entries->removeRows(0, m_entries->rowCount());
    const QList<HistoryEntry> entries = m_runId != 0 ? m_history.entries(m_runId) : QList<HistoryEntry>();
    m_entries->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const HistoryEntry &e = entries[r];
        QStandardItem *first = number(e.position + 1);
        first->setData(e.id, Qt::UserRole);
        m_entries->setItem(r, 0, first);
        m_entries->setItem(r, 1, cell(e.keyword));
        m_entries->setItem(r, 2, cell(e.line));
        m_entries->setItem(r, 3, cell(blockText(e, e.promoted)));
        m_entries->setItem(r, 4, cell(blockText(e, e.link)));
        m_entries->setItem(r, 5, cell(blockText(e, e.right)));
        m_entries->setItem(r, 6, cell(e.hasPage ? QStringLiteral("有") : QString()));
    }
    // Sized from the header and what a line needs, not measured row by row.
    const QFontMetrics metrics = Grid2->fontMetrics();
    const int widths[] = {metrics.horizontalAdvance(QStringLiteral("00000")),
                          metrics.horizontalAdvance(QStringLiteral("关键词关键词关键词")),
                          metrics.horizontalAdvance(QStringLiteral("推广:第10名,共10条 链接10条 右侧10条")),
                          metrics.horizontalAdvance(QStringLiteral("第10名/共10条")),
                          metrics.horizontalAdvance(QStringLiteral("第10名/共10条")),
                          metrics.horizontalAdvance(QStringLiteral("第10名/共10条"))};
    for (int c = 0; c < 6; ++c)
        Grid2->setColumnWidth(c, widths[c] + 16);
}

void frmHistory::drawShares()
{
    clearChart(m_shareChart);
    const QList<HistoryRun> runs = m_runId != 0 ? m_history.sameListRuns(m_runId) : QList<HistoryRun>();
    m_shares = BuildShareTrend(runs);
    if (runs.isEmpty()) {
        Label3->setText(QStringLiteral("选择一次查询"));
        m_shareChart->setTitle(QString());
        return;
    }
    const HistoryRun &of = runs.back();
    Label3->setText(QStringLiteral("同一关键词列表(%1 个关键词)在地域“%2”查找 %3 的 %4 次查询")
                        .arg(of.planned)
                        .arg(of.region, of.displayAddress)
                        .arg(runs.size()));
    auto *series = new QPercentBarSeries;
    const struct {
        QString label;
        const QList<int> &counts;
        QColor colour;
    } sets[] = {{QStringLiteral("推广"), m_shares.promoted, kPromotedColour},
                {QStringLiteral("链接"), m_shares.link, kLinkColour},
                {QStringLiteral("右侧"), m_shares.right, kRightColour},
                {QStringLiteral("无"), m_shares.none, kNoneColour},
                {QStringLiteral("查询超时"), m_shares.failed, kFailedColour}};
    for (const auto &s : sets) {
        auto *set = new QBarSet(s.label);
        set->setColor(s.colour);
        set->setBorderColor(s.colour);
        for (int count : s.counts)
            set->append(count);
        series->append(set);
    }
    m_shareChart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    // Every n-th time when there are many runs; the others get distinct empty names.
    const int step = qMax(1, int(std::ceil(double(m_shares.labels.size()) / kMostTimeLabels)));
    for (int i = 0; i < m_shares.labels.size(); ++i)
        x->append(i % step == 0 ? m_shares.labels[i] : QString(i, QChar(0x200B)));
    x->setGridLineVisible(false);
    if (m_shares.labels.size() > 3)
        x->setLabelsAngle(-40);
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%d%%"));
    m_shareChart->addAxis(x, Qt::AlignBottom);
    m_shareChart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_shareChart->setTitle(QStringLiteral("各类关键词所占的比例"));
}

void frmHistory::showKeyword(const QString &keyword)
{
    loadKeyword(keyword);
    SSTab1->setCurrentIndex(TabKeyword);
}

void frmHistory::loadKeyword(const QString &keyword)
{
    m_keyword = keyword;
    const std::optional<HistoryRun> of = m_runId != 0 ? m_history.run(m_runId) : std::nullopt;
    m_keywordHistory = of ? m_history.keywordHistory(keyword, of->displayAddress, of->region)
                          : m_history.keywordHistory(keyword);
    m_trend = BuildKeywordTrend(m_keywordHistory);
    m_keywordRows->removeRows(0, m_keywordRows->rowCount());
    for (const HistoryEntry &e : m_keywordHistory) {
        QList<QStandardItem *> row{cell(timeText(e.runStarted)), cell(e.runRegion), cell(e.runDisplayAddress),
                                   cell(e.line), cell(e.hasPage ? QStringLiteral("有") : QString())};
        row.front()->setData(e.id, Qt::UserRole);
        m_keywordRows->appendRow(row);
    }
    Grid3->resizeColumnsToContents();
    fitKeywordTable();
    Label2->setText(m_keywordHistory.isEmpty()
                        ? QStringLiteral("关键词“%1”不在排名历史中").arg(keyword)
                        : QStringLiteral("关键词“%1”在 %2 次查询中的排名").arg(keyword).arg(m_keywordHistory.size()));
    drawKeywordChart();
    updateCommands();
}

void frmHistory::fitKeywordTable()
{
    // Hidden, its sizes are not yet the ones shown; it is fitted when it shows.
    if (!m_keywordSplit->isVisible())
        return;
    const int total = m_keywordSplit->width();
    const QList<int> sizes = m_keywordSplit->sizes();
    if (total <= 0 || sizes.size() != 2)
        return;
    const int needed = Grid3->horizontalHeader()->length() + 2 * Grid3->frameWidth()
                       + Grid3->verticalScrollBar()->sizeHint().width();
    const int room = total - m_keywordSplit->handleWidth() - Chart1->minimumWidth();
    const int width = qMin(needed, room);
    if (width > sizes[1])
        m_keywordSplit->setSizes({total - m_keywordSplit->handleWidth() - width, width});
}

void frmHistory::drawKeywordChart()
{
    clearChart(m_keywordChart);
    m_keywordChart->setTitle(m_keyword.isEmpty() ? QString() : QStringLiteral("“%1”的名次").arg(m_keyword.toHtmlEscaped()));
    if (m_trend.labels.isEmpty())
        return;
    QCategoryAxis *x = timeAxis(m_trend.labels);
    auto *y = new QValueAxis;
    const int lowest = qMax(1, m_trend.maxPosition);
    // Place 1 at the top; failed checks are marked above it.
    y->setReverse(true);
    y->setRange(0.4, lowest + 0.5);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(1);
    y->setTickInterval(qMax(1, int(std::ceil(lowest / 10.0))));
    y->setLabelFormat(QStringLiteral("%d"));
    m_keywordChart->addAxis(x, Qt::AlignBottom);
    m_keywordChart->addAxis(y, Qt::AlignLeft);

    auto attach = [&](QXYSeries *series) {
        m_keywordChart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    const struct {
        QString name;
        const QList<QList<QPointF>> &segments;
        QColor colour;
    } blocks[] = {{QStringLiteral("推广"), m_trend.promoted, kPromotedColour},
                  {QStringLiteral("链接"), m_trend.link, kLinkColour},
                  {QStringLiteral("右侧"), m_trend.right, kRightColour}};
    for (const auto &block : blocks) {
        // One line per stretch of runs where it was shown: a gap is a gap. The
        // legend names each block once.
        const QList<QList<QPointF>> segments = block.segments.isEmpty() ? QList<QList<QPointF>>{{}} : block.segments;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            auto *line = new QLineSeries;
            line->setName(block.name);
            line->setColor(block.colour);
            line->setPointsVisible(true);
            QPen pen = line->pen();
            pen.setWidth(2);
            line->setPen(pen);
            line->append(segments[i]);
            attach(line);
            if (i > 0) {
                for (QLegendMarker *marker : m_keywordChart->legend()->markers(line))
                    marker->setVisible(false);
            }
        }
    }
    auto *failures = new QScatterSeries;
    failures->setName(QStringLiteral("查询超时"));
    failures->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    failures->setMarkerSize(9);
    failures->setColor(kFailedColour);
    failures->setBorderColor(kFailedColour);
    for (double xAt : m_trend.failures)
        failures->append(xAt, 0.6);
    attach(failures);
}

void frmHistory::onEntryActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    showKeyword(m_entries->item(index.row(), 1)->text());
}

void frmHistory::onKeywordRowActivated(const QModelIndex &index)
{
    if (index.isValid())
        showPage(entryIdAt(Grid3, index.row()));
}

qint64 frmHistory::entryIdAt(const QTableView *grid, int row) const
{
    const auto *model = static_cast<const QStandardItemModel *>(grid->model());
    if (row < 0 || row >= model->rowCount())
        return 0;
    return model->item(row, 0)->data(Qt::UserRole).toLongLong();
}

void frmHistory::showSelectedPage()
{
    const QTableView *grid = SSTab1->currentIndex() == TabKeyword ? Grid3 : Grid2;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    if (current.isValid())
        showPage(entryIdAt(grid, current.row()));
}

bool frmHistory::showPage(qint64 entryId)
{
    SSTab1->setCurrentIndex(TabPage);
    const std::optional<QString> html = m_history.page(entryId);
    if (!html) {
        Label4->setText(QStringLiteral("这次查询没有保存结果页面(在“设置”中勾选“保存结果页面”,以后的查询就会保存)"));
        if (WebBrowser1)
            WebBrowser1->showHtml(QString());
        return false;
    }
    const qsizetype size = html->toUtf8().size();
    if (size > kLargestShownPage) {
        Label4->setText(QStringLiteral("这个结果页面有 %1 KB,太大,无法在这里显示;可以导出后查看排名结果").arg(size / 1024));
        if (WebBrowser1)
            WebBrowser1->showHtml(QString());
        return false;
    }
    Label4->setText(QStringLiteral("保存的结果页面,离线显示:页面中的图片和链接不会打开"));
    pagePane()->showHtml(*html);
    return true;
}

BrowserPane *frmHistory::pagePane()
{
    // Made with the first page shown: most looks at the history show none, and
    // the window opens quicker and draws as a plain window without the engine.
    if (!WebBrowser1) {
        QWidget *page = SSTab1->widget(TabPage);
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        WebBrowser1 = new BrowserPane(page);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        WebBrowser1->setOffline();
        // In place of the stretch that held its room.
        delete layout->takeAt(layout->count() - 1);
        layout->addWidget(WebBrowser1, 1);
    }
    return WebBrowser1;
}

bool frmHistory::saveCsv(const QString &suggestedName, const QByteArray &bytes, int rows)
{
    const QString suggested = QFileInfo(AppPaths::historyFile()).dir().filePath(suggestedName);
    const QString file = Dialogs::saveFileName(this, suggested, QStringLiteral("CSV 文件 (*.csv)"));
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Dialogs::message(this, QStringLiteral("导出失败:") + out.errorString() + QStringLiteral("(")
                                   + QDir::toNativeSeparators(file) + QStringLiteral(")"),
                         QMessageBox::Warning);
        return false;
    }
    Label1->setText(QStringLiteral("已导出 %1 行到 %2").arg(rows).arg(QDir::toNativeSeparators(file)));
    return true;
}

void frmHistory::exportRun()
{
    if (m_runId == 0)
        return;
    HistoryCsv csv;
    const QList<HistoryEntry> entries = m_history.entries(m_runId);
    if (m_history.readFailed()) {
        Dialogs::message(this, QStringLiteral("导出失败:") + m_history.error(), QMessageBox::Warning);
        return;
    }
    for (const HistoryEntry &e : entries)
        csv.add(e);
    saveCsv(QStringLiteral("排名历史-第%1次查询.csv").arg(m_runId), csv.bytes(), csv.rows());
}

void frmHistory::exportKeyword()
{
    if (m_keywordHistory.isEmpty())
        return;
    HistoryCsv csv;
    for (const HistoryEntry &e : m_keywordHistory)
        csv.add(e);
    // The keyword is outside text: only what a file name may hold goes into the suggestion.
    QString name = m_keyword;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    saveCsv(QStringLiteral("排名历史-%1.csv").arg(name.left(40)), csv.bytes(), csv.rows());
}

void frmHistory::exportAll()
{
    HistoryCsv csv;
    if (!m_history.forEachEntry([&csv](const HistoryEntry &e) { csv.add(e); })) {
        Dialogs::message(this, QStringLiteral("导出失败:") + m_history.error(), QMessageBox::Warning);
        return;
    }
    saveCsv(QStringLiteral("排名历史.csv"), csv.bytes(), csv.rows());
}

void frmHistory::deleteRun()
{
    const std::optional<HistoryRun> run = m_history.run(m_runId);
    if (!run || !m_history.isWritable())
        return;
    const auto answer = Dialogs::message(
        this,
        QStringLiteral("删除 %1 开始的这次查询(%2 个关键词)的记录吗?删除后无法恢复。")
            .arg(timeText(run->started))
            .arg(run->checked),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QStringLiteral("排名历史"));
    if (answer != QMessageBox::Yes)
        return;
    if (!m_history.deleteRun(run->id)) {
        Dialogs::message(this, QStringLiteral("删除失败:") + m_history.error(), QMessageBox::Warning);
        return;
    }
    m_runId = 0;
    fillRuns();
}

void frmHistory::updateCommands()
{
    const bool haveRun = m_runId != 0;
    Command1->setEnabled(haveRun);
    Command2->setEnabled(!m_keywordHistory.isEmpty());
    Command3->setEnabled(m_runs->rowCount() > 0);
    Command4->setEnabled(haveRun && m_history.isWritable());
    Command4->setToolTip(haveRun && !m_history.isWritable() ? m_history.error() : QString());
    const QTableView *grid = SSTab1->currentIndex() == TabKeyword ? Grid3 : Grid2;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    const auto *model = static_cast<const QStandardItemModel *>(grid->model());
    const int pageColumn = model->columnCount() - 1;
    Command6->setEnabled(current.isValid() && !model->item(current.row(), pageColumn)->text().isEmpty());
}
