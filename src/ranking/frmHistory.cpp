/*
 * Builds a window that lists the recorded runs and, in tabs below, shows the chosen run's results,
 * trends, ads and competitors, a saved page and the alerts. refresh opens the history and fills
 * the tables; until then the window is empty. Choosing a run ends in onRunChosen, which drops what
 * was cached for the run before and fills the entries, shares and keyword chart at once. The ads
 * and competitor tabs wait for refreshAdViews, which fills them when they are in front and out of
 * date. An id of 0 stands for no run.
 */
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
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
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
#include <QSortFilterProxyModel>
#include <QScrollBar>
#include <QScatterSeries>
#include <QSplitter>
#include <QStyle>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The engine shows stored HTML through a base64 data address of at most 2 MB:
// about this much UTF-8 text.
constexpr qsizetype kLargestShownPage = 1400 * 1024;
// A time axis with more labels than this gets every n-th one.
constexpr int kMostTimeLabels = 10;

// The block colours serve the line charts and the share bars alike, so a block looks the same on
// every tab that draws it.
const QColor kPromotedColour(0xD9, 0x3A, 0x2B);
const QColor kLinkColour(0x2B, 0x6C, 0xD9);
const QColor kRightColour(0x2E, 0x9E, 0x48);
const QColor kNoneColour(0xB0, 0xB0, 0xB0);
const QColor kFailedColour(0x40, 0x40, 0x40);

// An invalid time gives an empty string, which leaves the cell blank.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// A read-only table with whole-row, single selection; callers loosen or tighten this where they
// need to (Grid8 selects several rows, the ad blocks none). The model has to be set here, before
// the constructor connects to selectionModel(), because setModel() gives the view a new selection
// model.
QTableView *table(QWidget *parent, const char *name, QAbstractItemModel *model)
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

// The value goes in as an int under DisplayRole. Passing it to the constructor would compile too,
// but QStandardItem(int) takes a number of rows, and the cell would stay blank.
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

// Empties a chart for redrawing. removeAllSeries() deletes the series, but removeAxis() hands the
// axis back to the caller, so it is deleted here; without that each redraw would leave its axes
// behind. The series go first, so that none is still attached to an axis being deleted.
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
    // Rounded up, so that no more than kMostTimeLabels are shown: 10 labels give step 1, 11 give
    // step 2 and six labels, 25 give step 3 and the labels 0, 3, ... 24. No labels at all still
    // give step 1, which keeps the loop's increment above zero.
    const int step = qMax(1, int(std::ceil(double(labels.size()) / kMostTimeLabels)));
    for (int i = 0; i < labels.size(); i += step)
        axis->append(labels[i], i);
    // Half a place of room on both sides keeps the first and last points off the border, and makes
    // a single run a range of -0.5 to 0.5 instead of an empty one.
    axis->setRange(-0.5, labels.size() - 0.5);
    axis->setGridLineVisible(false);
    // Slanted, times of neighbouring runs never run into each other.
    if (labels.size() > 3)
        axis->setLabelsAngle(-40);
    return axis;
}

// The position axis of a chart: place 1 at the top, room above it for the
// marks of failed checks.
QValueAxis *positionAxis(int lowestPlace)
{
    auto *y = new QValueAxis;
    // A chart with nothing placed passes 0; it is drawn as if place 1 were the lowest, giving a
    // range of 0.4 to 1.5.
    const int lowest = qMax(1, lowestPlace);
    y->setReverse(true);
    // The top ends at 0.4 so that addFailures can put its marks at 0.6, between the edge and place
    // 1. Change the two together.
    y->setRange(0.4, lowest + 0.5);
    y->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from place 1 in whole steps, so "%d" has no fraction to cut off. With 23
    // as the lowest place the step is ceil(2.3) = 3 and the ticks are 1, 4, 7, ... 22.
    y->setTickAnchor(1);
    y->setTickInterval(qMax(1, int(std::ceil(lowest / 10.0))));
    y->setLabelFormat(QStringLiteral("%d"));
    return y;
}

// One line per stretch of runs where it was shown, so that a gap is a gap;
// the legend names it once.
void addSegments(QChart *chart, QAbstractAxis *x, QAbstractAxis *y, const QString &name,
                 const QList<QList<QPointF>> &segments, const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    // A block without any point still gets one empty line, so that its name and colour appear in
    // the legend.
    const QList<QList<QPointF>> lines = segments.isEmpty() ? QList<QList<QPointF>>{{}} : segments;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *line = new QLineSeries;
        line->setName(name);
        line->setColor(colour);
        line->setPointsVisible(true);
        QPen pen = line->pen();
        pen.setWidth(2);
        pen.setStyle(style);
        line->setPen(pen);
        line->append(lines[i]);
        // The series must belong to the chart before attachAxis() can work, and so must the axes:
        // callers add both axes to the chart before they call this.
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        // Segments share one name, and the chart makes a legend marker for each series. The
        // markers after the first are hidden; they exist only once the series has been added.
        if (i > 0) {
            for (QLegendMarker *marker : chart->legend()->markers(line))
                marker->setVisible(false);
        }
    }
}

// Failed checks, marked above place 1.
void addFailures(QChart *chart, QAbstractAxis *x, QAbstractAxis *y, const QList<double> &failures)
{
    // An empty list of failures still adds the series and with it a legend entry. The keyword
    // chart accepts that; the site chart skips the call.
    auto *marks = new QScatterSeries;
    marks->setName(QStringLiteral("查询超时"));
    marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    marks->setMarkerSize(9);
    marks->setColor(kFailedColour);
    marks->setBorderColor(kFailedColour);
    // 0.6 is less than 1, and on the reversed axis that lies above place 1, still inside the range
    // that starts at 0.4.
    for (double xAt : failures)
        marks->append(xAt, 0.6);
    chart->addSeries(marks);
    marks->attachAxis(x);
    marks->attachAxis(y);
}

// Indexed by block number less one, the same order as the segment arrays and AdBlockLabel(b + 1).
const QColor kBlockColours[3] = {kPromotedColour, kLinkColour, kRightColour};

// The value a column of the competitor table sorts by: numbers as numbers, a
// blank (a block where the site never shows) last whichever way it is sorted.
constexpr int kSortRole = Qt::UserRole + 1;

// Sits between m_competitorRows and Grid7, so a row number in the grid is not a row number in the
// model or in m_competitors. Read a chosen row through the proxy.
class CompetitorSort : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Compares the values under kSortRole, not the shown text, so that 10.0 comes after 9.5.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant a = left.data(kSortRole);
        const QVariant b = right.data(kSortRole);
        // A descending sort asks lessThan() with the two sides swapped, so a blank has to count as
        // the larger one when ascending and as the smaller one when descending to end up last both
        // times. Two blanks are equal: the answer is false whichever comes first, as a strict
        // ordering requires.
        if (!a.isValid() || !b.isValid())
            return a.isValid() == (sortOrder() == Qt::AscendingOrder) && a.isValid() != b.isValid();
        if (a.typeId() == QMetaType::QString)
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        return a.toDouble() < b.toDouble();
    }
};

// The columns of the competitor table.
enum CompetitorColumn {
    // The order must agree with the headers and tips in the constructor and with the order in
    // which fillCompetitors appends the cells. CompetitorColumns comes last and so is the number
    // of columns.
    ColSite = 0,
    ColKeywords,
    ColAbove,
    ColFirst,
    ColMeanPromoted,
    ColMeanLink,
    ColMeanRight,
    CompetitorColumns
};

// The column of the runs that takes the room left over.
constexpr int kRunAddressColumn = 2;

} // namespace

// Makes the widgets, models and connections but reads no history; refresh does that. The models
// are children of the window, while the three charts pass to the chart views that show them, which
// then own them.
frmHistory::frmHistory(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_runs(new QStandardItemModel(this))
    , m_entries(new QStandardItemModel(this))
    , m_keywordRows(new QStandardItemModel(this))
    , m_keywordChart(new QChart)
    , m_shareChart(new QChart)
    , m_blocks{new QStandardItemModel(this), new QStandardItemModel(this), new QStandardItemModel(this)}
    , m_competitorRows(new QStandardItemModel(this))
    , m_competitorSort(new CompetitorSort(this))
    , m_siteChart(new QChart)
    , m_alertRows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("排名历史"));
    // Closing hides the window and keeps the object, so its tables and m_keyword are still there
    // when it is shown again. hideEvent resets the one thing that should not last, the chosen run.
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
    // A stretched column gets its width from the view, which is why fillRuns leaves it out when it
    // fits the columns to their contents.
    Grid1->horizontalHeader()->setSectionResizeMode(kRunAddressColumn, QHeaderView::Stretch);
    split->addWidget(Grid1);

    SSTab1 = new QTabWidget(split);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    split->addWidget(SSTab1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({240, 480});
    layout->addWidget(split, 1);

    // Other methods find cells by place: the keyword is read from column 1, updateCommands takes
    // the last column as the mark of a saved page, and column 0 carries the entry id under
    // Qt::UserRole. A new column must not disturb these.
    m_entries->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("关键词"), QStringLiteral("排名结果"),
                                          QStringLiteral("推广"), QStringLiteral("链接"), QStringLiteral("右侧"),
                                          QStringLiteral("页面")});
    Grid2 = table(SSTab1, "Grid2", m_entries);
    Grid2->setToolTip(QStringLiteral("双击关键词查看它的排名趋势;选中关键词后可在“广告位”中查看页面上的全部广告"));
    // Tabs are addressed by number elsewhere (TabKeyword, TabAds, TabCompetitors, TabPage,
    // TabAlerts), so the order of the addTab() calls must stay in step with those constants.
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
    // As in the entries table, the last column is the mark of a saved page and column 0 carries
    // the entry id, which lets updateCommands and entryIdAt treat Grid2 and Grid3 alike.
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

    // A keyword's page: the three blocks side by side, each in page order.
    auto *adsPage = new QWidget(SSTab1);
    auto *adsLayout = new QVBoxLayout(adsPage);
    // The keyword is chosen here as well as in "本次结果", to go through a run's pages in turn.
    auto *adsRow = new QHBoxLayout;
    Label8 = new QLabel(QStringLiteral("关键词:"), adsPage);
    Label8->setObjectName(QStringLiteral("Label8"));
    Combo2 = new QComboBox(adsPage);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo2->setMinimumContentsLength(12);
    Label8->setBuddy(Combo2);
    adsRow->addWidget(Label8);
    adsRow->addWidget(Combo2);
    adsRow->addStretch(1);
    adsLayout->addLayout(adsRow);
    Label5 = new QLabel(QStringLiteral("选择一个关键词"), adsPage);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::PlainText);
    Label5->setWordWrap(true);
    adsLayout->addWidget(Label5);
    auto *blocks = new QHBoxLayout;
    const char *frameNames[3] = {"Frame1", "Frame2", "Frame3"};
    const char *gridNames[3] = {"Grid4", "Grid5", "Grid6"};
    // Addresses of the members, so that the loop below can make each frame and grid and store it
    // in its own member.
    QGroupBox **frames[3] = {&Frame1, &Frame2, &Frame3};
    QTableView **grids[3] = {&Grid4, &Grid5, &Grid6};
    // b counts from 0 for the arrays, while block numbers start at 1, hence b + 1 for the label.
    for (int b = 0; b < 3; ++b) {
        auto *frame = *frames[b] = new QGroupBox(AdBlockLabel(short(b + 1)), adsPage);
        frame->setObjectName(QLatin1String(frameNames[b]));
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(4, 4, 4, 4);
        m_blocks[b]->setHorizontalHeaderLabels({QStringLiteral("名次"), QStringLiteral("显示网址")});
        QTableView *grid = *grids[b] = table(frame, gridNames[b], m_blocks[b]);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setColumnWidth(0, grid->fontMetrics().horizontalAdvance(QStringLiteral("名次名")) + 16);
        frameLayout->addWidget(grid);
        blocks->addWidget(frame, 1);
    }
    adsLayout->addLayout(blocks, 1);
    SSTab1->addTab(adsPage, QStringLiteral("广告位"));

    // The run's competitor sites, and one site's chart beside yours.
    auto *competitorPage = new QWidget(SSTab1);
    auto *competitorLayout = new QVBoxLayout(competitorPage);
    Label6 = new QLabel(competitorPage);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setTextFormat(Qt::PlainText);
    Label6->setWordWrap(true);
    competitorLayout->addWidget(Label6);
    auto *competitorSplit = m_competitorSplit = new QSplitter(Qt::Horizontal, competitorPage);
    // Headers of two lines keep the number columns narrow and the sites whole.
    const QStringList competitorHeaders{QStringLiteral("站点"),         QStringLiteral("出现的\n关键词"),
                                        QStringLiteral("排在\n我前面"), QStringLiteral("推广\n第一"),
                                        QStringLiteral("推广\n平均名次"), QStringLiteral("链接\n平均名次"),
                                        QStringLiteral("右侧\n平均名次")};
    const QStringList competitorTips{
        QString(),
        QStringLiteral("结果页面上出现这个站点的关键词数"),
        QStringLiteral("排名结果所在的广告位中,这个站点排在您前面的关键词数"),
        QStringLiteral("这个站点排在推广第1名的关键词数"),
        QStringLiteral("这个站点在推广中的平均名次(空白:从未出现)"),
        QStringLiteral("这个站点在链接中的平均名次(空白:从未出现)"),
        QStringLiteral("这个站点在右侧的平均名次(空白:从未出现)")};
    // setHorizontalHeaderLabels() also gives the empty model its seven columns; the tips can be
    // set on them only after that.
    m_competitorRows->setHorizontalHeaderLabels(competitorHeaders);
    for (int c = 0; c < CompetitorColumns; ++c)
        m_competitorRows->setHeaderData(c, Qt::Horizontal, competitorTips[c], Qt::ToolTipRole);
    m_competitorSort->setSourceModel(m_competitorRows);
    m_competitorSort->setSortRole(kSortRole);
    Grid7 = table(competitorSplit, "Grid7", m_competitorSort);
    Grid7->setSortingEnabled(true);
    // The first order shown: the sites on the most keywords on top. The proxy sorts rows as they
    // are added, so a column the user picks later stays in force when another run fills the table.
    Grid7->sortByColumn(ColKeywords, Qt::DescendingOrder);
    Grid7->horizontalHeader()->setSortIndicatorShown(true);
    // The site takes the room there is (the table is widened to show it
    // whole when the window allows); the numbers keep their widths.
    Grid7->horizontalHeader()->setStretchLastSection(false);
    Grid7->horizontalHeader()->setSectionResizeMode(ColSite, QHeaderView::Stretch);
    Grid7->setToolTip(QStringLiteral("点击表头排序;选中一个站点,查看它在一个关键词上与您的名次"));
    competitorSplit->addWidget(Grid7);
    auto *sitePage = new QWidget(competitorSplit);
    auto *siteLayout = new QVBoxLayout(sitePage);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    auto *siteRow = new QHBoxLayout;
    Label7 = new QLabel(QStringLiteral("关键词:"), sitePage);
    Label7->setObjectName(QStringLiteral("Label7"));
    Combo1 = new QComboBox(sitePage);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("这个站点出现过的关键词"));
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo1->setMinimumContentsLength(12);
    Label7->setBuddy(Combo1);
    siteRow->addWidget(Label7);
    siteRow->addWidget(Combo1);
    siteRow->addStretch(1);
    siteLayout->addLayout(siteRow);
    Chart3 = new QChartView(m_siteChart, sitePage);
    Chart3->setObjectName(QStringLiteral("Chart3"));
    Chart3->setRenderHint(QPainter::Antialiasing);
    Chart3->setMinimumWidth(360);
    sitePage->setMinimumWidth(360);
    siteLayout->addWidget(Chart3, 1);
    competitorSplit->addWidget(sitePage);
    competitorSplit->setStretchFactor(0, 1);
    competitorSplit->setStretchFactor(1, 1);
    competitorSplit->setSizes({600, 560});
    competitorLayout->addWidget(competitorSplit, 1);
    SSTab1->addTab(competitorPage, QStringLiteral("竞争对手"));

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
    // This stretch holds the place of the browser pane. pagePane removes the layout's last item
    // when it makes the pane, so nothing may be added to this layout after it.
    pageLayout->addStretch(1);
    SSTab1->addTab(pagePage, QStringLiteral("结果页面"));

    auto *alertPage = new QWidget(SSTab1);
    auto *alertLayout = new QVBoxLayout(alertPage);
    auto *alertCommands = new QHBoxLayout;
    Label9 = new QLabel(alertPage);
    Label9->setObjectName(QStringLiteral("Label9"));
    Command7 = button(alertPage, "Command7", QStringLiteral("标为已读"));
    Command8 = button(alertPage, "Command8", QStringLiteral("全部标为已读"));
    alertCommands->addWidget(Label9, 1);
    alertCommands->addWidget(Command7);
    alertCommands->addWidget(Command8);
    alertLayout->addLayout(alertCommands);
    m_alertRows->setHorizontalHeaderLabels({QStringLiteral("查询时间"), QStringLiteral("关键词"), QStringLiteral("提醒"),
                                            QStringLiteral("上次结果"), QStringLiteral("本次结果"),
                                            QStringLiteral("网站")});
    Grid8 = table(alertPage, "Grid8", m_alertRows);
    Grid8->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid8->setToolTip(QStringLiteral("双击一条提醒,查看那次查询的结果"));
    alertLayout->addWidget(Grid8, 1);
    SSTab1->addTab(alertPage, QStringLiteral("提醒"));

    m_siteChart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    for (QChart *chart : {m_keywordChart, m_shareChart, m_siteChart}) {
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->setMargins(QMargins(4, 4, 4, 4));
    }

    // These connections hold on to the selection models made by table(); giving a grid another
    // model later would leave them connected to the old one.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::onRunChosen);
    connect(Grid2, &QTableView::doubleClicked, this, &frmHistory::onEntryActivated);
    connect(Grid3, &QTableView::doubleClicked, this, &frmHistory::onKeywordRowActivated);
    // The page button depends on the current row of Grid2 or Grid3 and on which tab is in front,
    // so a change in any of the three updates the commands.
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::updateCommands);
    connect(Grid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::updateCommands);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmHistory::updateCommands);
    // The fit methods do nothing while their splitter is hidden, so a table filled behind another
    // tab gets its width here, when its tab comes to the front.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == TabKeyword)
            fitKeywordTable();
        // Before the competitor table is fitted, since this may be the call that fills it.
        refreshAdViews();
        if (tab == TabCompetitors)
            fitCompetitorTable();
    });
    // fillEntries empties the table, which makes the current row invalid. m_adsKeyword is kept
    // then, and fillAds can look for the same keyword in the next run.
    connect(Grid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid())
            return;
        m_adsKeyword = m_entries->item(current.row(), 1)->text();
        refreshAdViews();
    });
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        // By row: a list may hold a keyword twice.
        if (index >= 0 && index < m_entries->rowCount()) {
            m_adsKeyword = m_entries->item(index, 1)->text();
            // Selecting the row sets the keyword and refreshes through the connection above. The
            // call after it serves the case where that row was current already and no signal
            // comes; otherwise it finds the view up to date.
            Grid2->selectRow(index);
            refreshAdViews();
        }
    });
    connect(Grid7->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmHistory::onSiteChosen);
    connect(Grid7, &QTableView::doubleClicked, this, &frmHistory::onSiteChosen);
    connect(Combo1, &QComboBox::activated, this, [this] {
        m_siteKeyword = Combo1->currentText();
        drawSiteChart();
    });
    connect(Command1, &QPushButton::clicked, this, &frmHistory::exportRun);
    connect(Command2, &QPushButton::clicked, this, &frmHistory::exportKeyword);
    connect(Command3, &QPushButton::clicked, this, &frmHistory::exportAll);
    connect(Command4, &QPushButton::clicked, this, &frmHistory::deleteRun);
    connect(Command5, &QPushButton::clicked, this, &frmHistory::refresh);
    connect(Command6, &QPushButton::clicked, this, &frmHistory::showSelectedPage);
    connect(Command7, &QPushButton::clicked, this, &frmHistory::markChosenAlertsRead);
    connect(Command8, &QPushButton::clicked, this, &frmHistory::markAllAlertsRead);
    connect(Grid8, &QTableView::doubleClicked, this, &frmHistory::onAlertActivated);
    connect(Grid8->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        Command7->setEnabled(Grid8->selectionModel()->hasSelection());
    });
    // No run is chosen and no history is open yet, so this starts the window with its run and
    // export buttons disabled.
    updateCommands();
}

frmHistory::~frmHistory() = default;

// The splitters have their real widths only once the window is visible, so what was loaded before
// that is fitted now.
void frmHistory::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitKeywordTable();
    fitCompetitorTable();
}

// With m_runId at 0, the next fillRuns takes its newest-run path and selects row 0. The row in
// Grid1 remains current meanwhile, which is why selectRun calls onRunChosen itself and does not
// wait for a signal.
void frmHistory::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed, not minimised with the main window: it opens again on the newest run.
    if (!event->spontaneous())
        m_runId = 0;
}

// Closes and opens the history again, so that a changed location takes effect, and then rebuilds
// both the runs and the alerts. When there is no file yet the history stays closed, and the fill
// methods still run to clear the tables and set their texts.
void frmHistory::refresh()
{
    m_history.close();
    const QString path = AppPaths::historyLocation();
    // Looking never makes the file; the first run does.
    if (RankingHistory::isServerAddress(path) || QFileInfo::exists(path))
        m_history.open(path, RankingHistory::Mode::Write);
    fillRuns();
    fillAlerts();
    updateCommands();
}

namespace {

// How the list names each rule, in the order of Alert::Rule.
const char *const kAlertLabels[] = {"排名下降", "离开推广位", "广告消失", "连续查询失败", "被超越"};
// The list shows the newest this many.
constexpr int kAlertsListed = 500;

} // namespace

// Rebuilds the alert table so that row r shows m_alerts[r]. onAlertActivated relies on this, so
// the table must not be sorted or filtered without mapping the row back.
void frmHistory::fillAlerts()
{
    m_alerts = m_history.isOpen() ? m_history.latestAlerts(kAlertsListed) : QList<StoredAlert>();
    int unread = 0;
    m_alertRows->removeRows(0, m_alertRows->rowCount());
    for (const StoredAlert &stored : std::as_const(m_alerts)) {
        const Alert &a = stored.alert;
        // The label is looked up by the rule's number, so a rule added to Alert::Rule needs its
        // label at the same place in kAlertLabels.
        QList<QStandardItem *> row{cell(timeText(stored.runStarted)), cell(a.keyword),
                                   cell(QString::fromUtf8(kAlertLabels[a.rule])), cell(a.previousLine),
                                   cell(a.line), cell(a.site)};
        // The id that markChosenAlertsRead collects from the selected rows.
        row.front()->setData(stored.id, Qt::UserRole);
        row.front()->setToolTip(QStringLiteral("%1 %2").arg(stored.runRegion, stored.runDisplayAddress));
        if (!stored.read) {
            ++unread;
            for (QStandardItem *item : row) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
        m_alertRows->appendRow(row);
    }
    // Unread rows are bold: room for them and a little more, so no text is cut.
    Grid8->resizeColumnsToContents();
    // The last column is left out because it stretches to the edge by itself.
    for (int c = 0; c + 1 < m_alertRows->columnCount(); ++c)
        Grid8->setColumnWidth(c, Grid8->columnWidth(c) + Grid8->fontMetrics().averageCharWidth() * 3);
    // The list stops at the newest; the unread are counted over every run.
    if (m_history.isOpen()) {
        // With 500 alerts listed, 20 of them unread, and 35 unread in the whole history, the text
        // says 35. If the count cannot be read, the 20 counted in the list stand. readFailed() has
        // to be asked directly after the call it is about.
        const int unreadAll = m_history.unreadAlerts();
        if (!m_history.readFailed())
            unread = qMax(unread, unreadAll);
    }
    const QString listed = m_alerts.size() >= kAlertsListed ? QStringLiteral("列出最新的%1条提醒") : QStringLiteral("共%1条提醒");
    Label9->setText(m_alerts.isEmpty() ? QStringLiteral("还没有提醒：定时查询或批量查询后，与上一次结果比较出的变化列在这里")
                                       : listed.arg(m_alerts.size()) + QStringLiteral("，%1条未读").arg(unread));
    SSTab1->setTabText(TabAlerts, unread > 0 ? QStringLiteral("提醒(%1)").arg(unread) : QStringLiteral("提醒"));
    // Rebuilding the rows dropped the selection, so the button has to be set again.
    Command7->setEnabled(Grid8->selectionModel()->hasSelection());
    Command8->setEnabled(unread > 0 && m_history.isWritable());
}

void frmHistory::markChosenAlertsRead()
{
    // selectedRows() gives one index for a selected row, not one per cell, so an id is collected
    // once.
    QList<qint64> ids;
    for (const QModelIndex &index : Grid8->selectionModel()->selectedRows())
        ids << m_alertRows->item(index.row(), 0)->data(Qt::UserRole).toLongLong();
    if (ids.isEmpty())
        return;
    if (!m_history.markAlertsRead(ids))
        Dialogs::message(this, QStringLiteral("无法标记提醒：") + m_history.error(), QMessageBox::Warning);
    // Refilled after a failure as well, so that the bold rows and the count show what the history
    // holds.
    fillAlerts();
}

void frmHistory::markAllAlertsRead()
{
    if (!m_history.markAllAlertsRead())
        Dialogs::message(this, QStringLiteral("无法标记提醒：") + m_history.error(), QMessageBox::Warning);
    fillAlerts();
}

// Opens the ads tab on the alert's keyword in the run that raised it. When that run is not in the
// table, selectRun returns false and the window stays as it is.
void frmHistory::onAlertActivated(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_alerts.size())
        return;
    // A reference into m_alerts, used again after selectRun. That holds because choosing a run
    // does not refill the alerts; if it ever does, copy the alert first.
    const Alert &a = m_alerts[index.row()].alert;
    if (selectRun(a.runId))
        showAds(a.keyword);
}

// Rebuilds the table of runs and then loads one of them. The run chosen before is found again by
// its id, because its row moves down when newer runs are added above it.
void frmHistory::fillRuns()
{
    // Whoever is on the newest run stays on the newest, a run recorded meanwhile included.
    const bool onNewest = m_runId == 0 || m_runs->rowCount() == 0
                          || m_runs->item(0, 0)->data(Qt::UserRole).toLongLong() == m_runId;
    // 0 matches no row in the search below, which leaves row 0, the newest. A run that has gone
    // from the history ends there as well.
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
            // onRunChosen, selectRun and the search below read the run's id from here.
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

    // Without this, onRunChosen would see the same id as before and return early, and a refresh
    // would leave the old entries on the screen.
    m_runId = 0;
    int row = 0;
    for (int r = 0; r < m_runs->rowCount(); ++r) {
        if (m_runs->item(r, 0)->data(Qt::UserRole).toLongLong() == keep)
            row = r;
    }
    if (m_runs->rowCount() > 0)
        Grid1->selectRow(row);
    // selectRow() has usually led here already through the signal, and then this call returns at
    // once. It matters when there are no rows: no signal comes, and the tabs still have to be
    // cleared.
    onRunChosen();
}

// Returns false when the run is not in the table, with nothing changed.
bool frmHistory::selectRun(qint64 runId)
{
    for (int r = 0; r < m_runs->rowCount(); ++r) {
        if (m_runs->item(r, 0)->data(Qt::UserRole).toLongLong() == runId) {
            Grid1->selectRow(r);
            // If the row was current already, selectRow() sends no signal. That happens after the
            // window was hidden, when m_runId is 0 but the row is still selected.
            onRunChosen();
            return true;
        }
    }
    return false;
}

// The one place where a run is loaded, whether it was clicked, selected by code or picked by
// fillRuns. With no current row the id is 0, and the same steps clear the tabs.
void frmHistory::onRunChosen()
{
    const QModelIndex current = Grid1->selectionModel()->currentIndex();
    const qint64 id = current.isValid() ? m_runs->item(current.row(), 0)->data(Qt::UserRole).toLongLong() : 0;
    // The second condition lets a run whose table is empty be read again, as entries may have been
    // added to it since.
    if (id == m_runId && m_entries->rowCount() > 0)
        return;
    m_runId = id;
    m_run = id != 0 ? m_history.run(id) : std::nullopt;
    // What was cached for the run before is dropped here, before anything below can read it. The
    // marks get -1 and not 0, because 0 is m_runId when no run is chosen, and the tabs would then
    // pass for up to date.
    m_runAdsOf = 0;
    m_runAds.clear();
    m_adsShownOf = m_competitorsShownOf = -1;
    // Comes before refreshAdViews, as fillAds looks for its keyword among the items that
    // fillEntries puts into Combo2.
    fillEntries();
    drawShares();
    // A keyword's chart is of the chosen run's display address and region.
    if (!m_keyword.isEmpty())
        loadKeyword(m_keyword);
    refreshAdViews();
    updateCommands();
}

// Lists the run's entries by position, with a row for each keyword not checked yet. For a list of
// five keywords with entries at positions 0, 1 and 3, rows are made up for 2 and 4 and sorted in
// between.
void frmHistory::fillEntries()
{
    m_entries->removeRows(0, m_entries->rowCount());
    QList<HistoryEntry> entries = m_runId != 0 ? m_history.entries(m_runId) : QList<HistoryEntry>();
    // A run that several processes share: the keywords none has checked yet
    // stand in their places, marked as such (they have no entry to open).
    const QStringList whole = m_runId != 0 ? m_history.runKeywords(m_runId) : QStringList();
    QList<bool> checked(whole.size(), false);
    for (const HistoryEntry &e : std::as_const(entries)) {
        // An entry whose position lies outside the list keeps its row but marks no keyword as
        // checked.
        if (e.position >= 0 && e.position < whole.size())
            checked[e.position] = true;
    }
    for (int p = 0; p < whole.size(); ++p) {
        if (checked[p])
            continue;
        // Its id stays at the default, and an id of 0 is what the loop below takes for "not
        // checked": such a row shows empty block cells instead of the "-" of a failed check.
        HistoryEntry missing;
        missing.position = p;
        missing.keyword = whole[p];
        missing.line = NotCheckedLine();
        missing.failed = true; // no blocks to show
        entries << missing;
    }
    // The made-up rows were appended at the end, so the sort puts them in place. Being stable, it
    // keeps entries of equal position in the order they were read.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.position < b.position; });
    m_entries->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const HistoryEntry &e = entries[r];
        QStandardItem *first = number(e.position + 1);
        first->setData(e.id, Qt::UserRole);
        m_entries->setItem(r, 0, first);
        m_entries->setItem(r, 1, cell(e.keyword));
        m_entries->setItem(r, 2, cell(e.line));
        const bool notChecked = e.id == 0;
        m_entries->setItem(r, 3, cell(notChecked ? QString() : blockText(e, e.promoted)));
        m_entries->setItem(r, 4, cell(notChecked ? QString() : blockText(e, e.link)));
        m_entries->setItem(r, 5, cell(notChecked ? QString() : blockText(e, e.right)));
        m_entries->setItem(r, 6, cell(e.hasPage ? QStringLiteral("有") : QString()));
    }
    {
        const QSignalBlocker block(Combo2);
        Combo2->clear();
        // One item per row, in the same order and with repeated keywords kept: the Combo2 slot
        // uses the item's index as a row of m_entries.
        for (const HistoryEntry &e : entries)
            Combo2->addItem(e.keyword);
        // Nothing is chosen until fillAds picks the keyword it shows.
        Combo2->setCurrentIndex(-1);
    }
    // Sized from the header and what a line needs, not measured row by row.
    const QFontMetrics metrics = Grid2->fontMetrics();
    // Six widths for seven columns; the last one stretches.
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
    // Built for an empty list too, so that m_shares does not keep the counts of the run before.
    // The sets below refer to its lists without copying them, so it must not change while they are
    // read.
    m_shares = BuildShareTrend(runs);
    if (runs.isEmpty()) {
        Label3->setText(QStringLiteral("选择一次查询"));
        m_shareChart->setTitle(QString());
        return;
    }
    // The list is not empty here. The label takes its keyword count, region and address from the
    // last run.
    const HistoryRun &of = runs.back();
    Label3->setText(QStringLiteral("同一关键词列表(%1 个关键词)在地域“%2”查找 %3 的 %4 次查询")
                        .arg(of.planned)
                        .arg(of.region, of.displayAddress)
                        .arg(runs.size()));
    // Takes plain counts and scales each run to 100. Counts of 3, 1, 0, 4 and 2 are ten keywords
    // and draw as 30, 10, 0, 40 and 20 percent.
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
    // A bar category axis drops a category it already has, which would move the later labels off
    // their bars. So run i without a label gets i zero-width spaces: one for run 1, two for run 2,
    // all different and none visible.
    for (int i = 0; i < m_shares.labels.size(); ++i)
        x->append(i % step == 0 ? m_shares.labels[i] : QString(i, QChar(0x200B)));
    x->setGridLineVisible(false);
    if (m_shares.labels.size() > 3)
        x->setLabelsAngle(-40);
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%d%%"));
    // Both axes must be in the chart before the series can be attached to them.
    m_shareChart->addAxis(x, Qt::AlignBottom);
    m_shareChart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_shareChart->setTitle(QStringLiteral("各类关键词所占的比例"));
}

void frmHistory::showKeyword(const QString &keyword)
{
    // Loaded before the tab changes: the width fit inside does nothing while the tab is hidden,
    // and the tab change then fits the table that has just been filled.
    loadKeyword(keyword);
    SSTab1->setCurrentIndex(TabKeyword);
}

// Reads the keyword's history and rebuilds the table and the chart from it. It is also called by
// onRunChosen for the same keyword, because another run may have another display address or
// region.
void frmHistory::loadKeyword(const QString &keyword)
{
    m_keyword = keyword;
    const std::optional<HistoryRun> of = m_runId != 0 ? m_history.run(m_runId) : std::nullopt;
    // With a run chosen, only checks for the same display address and region are joined into a
    // line. Without one, the keyword's whole history is taken.
    m_keywordHistory = of ? m_history.keywordHistory(keyword, of->displayAddress, of->region)
                          : m_history.keywordHistory(keyword);
    m_trend = BuildKeywordTrend(m_keywordHistory);
    m_keywordRows->removeRows(0, m_keywordRows->rowCount());
    for (const HistoryEntry &e : m_keywordHistory) {
        QList<QStandardItem *> row{cell(timeText(e.runStarted)), cell(e.runRegion), cell(e.runDisplayAddress),
                                   cell(e.line), cell(e.hasPage ? QStringLiteral("有") : QString())};
        // The entry id, read by entryIdAt when the row is double-clicked.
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

// Widens the table until its columns fit, as far as the chart's minimum width allows. It does not
// make the table narrower, so extra width the user gave it is kept.
void frmHistory::fitKeywordTable()
{
    // Hidden, its sizes are not yet the ones shown; it is fitted when it shows.
    if (!m_keywordSplit->isVisible())
        return;
    const int total = m_keywordSplit->width();
    const QList<int> sizes = m_keywordSplit->sizes();
    // Right after construction there may be no width to share out yet.
    if (total <= 0 || sizes.size() != 2)
        return;
    const int needed = Grid3->horizontalHeader()->length() + 2 * Grid3->frameWidth()
                       + Grid3->verticalScrollBar()->sizeHint().width();
    // With a total of 1160, a handle of 5 and a chart minimum of 360, 795 are left for the table.
    // If it needs 700 and has 600, the sizes become 455 and 700.
    const int room = total - m_keywordSplit->handleWidth() - Chart1->minimumWidth();
    const int width = qMin(needed, room);
    if (width > sizes[1])
        m_keywordSplit->setSizes({total - m_keywordSplit->handleWidth() - width, width});
}

void frmHistory::drawKeywordChart()
{
    clearChart(m_keywordChart);
    // A chart title is read as HTML, so the keyword is escaped; a "<" in it would otherwise be
    // taken for the start of a tag.
    m_keywordChart->setTitle(m_keyword.isEmpty() ? QString() : QStringLiteral("“%1”的名次").arg(m_keyword.toHtmlEscaped()));
    // The old series and axes are gone by now, so a keyword without runs leaves an empty chart.
    if (m_trend.labels.isEmpty())
        return;
    QCategoryAxis *x = timeAxis(m_trend.labels);
    QValueAxis *y = positionAxis(m_trend.maxPosition);
    // The axes are added first, because addSegments and addFailures attach their series to them.
    m_keywordChart->addAxis(x, Qt::AlignBottom);
    m_keywordChart->addAxis(y, Qt::AlignLeft);
    const QList<QList<QPointF>> *blocks[3] = {&m_trend.promoted, &m_trend.link, &m_trend.right};
    for (int b = 0; b < 3; ++b)
        addSegments(m_keywordChart, x, y, AdBlockLabel(short(b + 1)), *blocks[b], kBlockColours[b]);
    addFailures(m_keywordChart, x, y, m_trend.failures);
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

// For grids that sit directly on a QStandardItemModel, which the cast takes for granted: Grid2 and
// Grid3 do, Grid7 has a sort proxy in between and must not be passed. Returns 0 when there is no
// such row.
qint64 frmHistory::entryIdAt(const QTableView *grid, int row) const
{
    const auto *model = static_cast<const QStandardItemModel *>(grid->model());
    if (row < 0 || row >= model->rowCount())
        return 0;
    return model->item(row, 0)->data(Qt::UserRole).toLongLong();
}

void frmHistory::showSelectedPage()
{
    // The same choice as in updateCommands, so the button acts on the row that enabled it. On
    // every tab but the keyword trend that is the row in Grid2.
    const QTableView *grid = SSTab1->currentIndex() == TabKeyword ? Grid3 : Grid2;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    if (current.isValid())
        showPage(entryIdAt(grid, current.row()));
}

// Shows a saved page, or the reason why it cannot be shown. Returns true only when the page went
// to the browser pane.
bool frmHistory::showPage(qint64 entryId)
{
    // The tab comes first, so that the messages below are seen too.
    SSTab1->setCurrentIndex(TabPage);
    const std::optional<QString> html = m_history.page(entryId);
    if (!html) {
        Label4->setText(QStringLiteral("这次查询没有保存结果页面(在“设置”中勾选“保存结果页面”,以后的查询就会保存)"));
        // An existing pane is blanked, so that the page shown before does not stand under a
        // message about another one. If there is none, it is not made just to be empty.
        if (WebBrowser1)
            WebBrowser1->showHtml(QString());
        return false;
    }
    // Measured in UTF-8 bytes, since that is what gets encoded; most Chinese characters take
    // three. Base64 adds a third, so the limit of 1400 KB grows to about 1867 KB and stays below 2
    // MB.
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
        // The page and its QVBoxLayout come from the constructor, so the cast holds. At this point
        // the layout has the label and, as its last item, the stretch.
        QWidget *page = SSTab1->widget(TabPage);
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        WebBrowser1 = new BrowserPane(page);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        // Set before the pane is returned, so no page is shown in it before it is offline.
        WebBrowser1->setOffline();
        // In place of the stretch that held its room.
        delete layout->takeAt(layout->count() - 1);
        layout->addWidget(WebBrowser1, 1);
    }
    return WebBrowser1;
}

// Reads the run's entries with their ads once and keeps them for both tabs that use them. The list
// is returned by reference: what points into it holds until another run is chosen and the list is
// read again or cleared.
const QList<HistoryEntry> &frmHistory::runAds()
{
    if (m_runAdsOf != m_runId) {
        m_runAds = m_runId != 0 ? m_history.entriesWithAds(m_runId) : QList<HistoryEntry>();
        m_runAdsOf = m_runId;
    }
    return m_runAds;
}

// Can be called after any change of tab, run or keyword, since it does nothing when the tab in
// front is up to date. The ads depend on run and keyword, the competitors on the run alone.
void frmHistory::refreshAdViews()
{
    // Read only for the tab that shows them: most looks at a run need no ads.
    const int tab = SSTab1->currentIndex();
    if (tab == TabAds && (m_adsShownOf != m_runId || m_adsShownFor != m_adsKeyword))
        fillAds();
    else if (tab == TabCompetitors && m_competitorsShownOf != m_runId)
        fillCompetitors();
}

// Opens the ads tab on a keyword of the current run; false, with nothing changed, when the run
// does not list it.
bool frmHistory::showAds(const QString &keyword)
{
    for (int r = 0; r < m_entries->rowCount(); ++r) {
        if (m_entries->item(r, 1)->text() == keyword) {
            m_adsKeyword = keyword;
            Grid2->selectRow(r);
            SSTab1->setCurrentIndex(TabAds);
            // Needed when the ads tab was in front already, as no tab change is signalled then.
            refreshAdViews();
            return true;
        }
    }
    return false;
}

void frmHistory::fillAds()
{
    // Both marks are set first, so a run or keyword with nothing to show counts as shown too and
    // is not read again at each call.
    m_adsShownOf = m_runId;
    m_adsShownFor = m_adsKeyword;
    for (QStandardItemModel *model : m_blocks)
        model->removeRows(0, model->rowCount());
    for (int b = 0; b < 3; ++b)
        (b == 0 ? Frame1 : b == 1 ? Frame2 : Frame3)->setTitle(AdBlockLabel(short(b + 1)));

    const HistoryEntry *entry = nullptr;
    for (const HistoryEntry &e : runAds()) {
        // When a run holds a keyword twice, the first entry is the one shown.
        if (e.keyword == m_adsKeyword) {
            entry = &e;
            break;
        }
    }
    // None chosen yet, or not of this run: its first keyword rather than an empty tab.
    if (!entry && !m_runAds.isEmpty()) {
        // runAds() above has filled m_runAds by now. m_adsShownFor changes together with
        // m_adsKeyword; otherwise the next refreshAdViews would find them different and fill the
        // tab once more.
        entry = &m_runAds.front();
        m_adsKeyword = m_adsShownFor = entry->keyword;
    }
    {
        const QSignalBlocker block(Combo2);
        // findText() gives -1 for a keyword not in the list, which leaves the box without a
        // choice.
        Combo2->setCurrentIndex(entry ? Combo2->findText(entry->keyword, Qt::MatchExactly) : -1);
    }
    if (!entry) {
        Label5->setText(m_runId == 0 ? QStringLiteral("选择一次查询") : QStringLiteral("选择一个关键词"));
        return;
    }
    // Three reasons for empty blocks, tested in this order because a failed check has no ads
    // either: the check failed, ads were counted but not recorded, or the page had none.
    QString note;
    if (entry->failed)
        note = QStringLiteral("查询没有成功,没有读到广告");
    else if (entry->ads.isEmpty() && entry->promoted.count + entry->link.count + entry->right.count > 0)
        note = QStringLiteral("这次查询没有记下页面上的广告(较早的查询只记下了排名结果)");
    else if (entry->ads.isEmpty())
        note = QStringLiteral("页面上没有广告");
    Label5->setText(QStringLiteral("关键词“%1”:%2").arg(entry->keyword, entry->line)
                    + (note.isEmpty() ? QString() : QStringLiteral("\n") + note));

    int counts[3] = {0, 0, 0};
    for (const AdEntry &ad : entry->ads) {
        // Keeps b inside the three-element arrays below; an ad with another block number is left
        // out.
        if (ad.block < BlockHit::Promoted || ad.block > BlockHit::Right)
            continue;
        const int b = ad.block - 1;
        ++counts[b];
        QStandardItem *place = number(ad.position);
        QStandardItem *address = cell(ad.address);
        if (ad.address.isEmpty()) {
            address->setText(QStringLiteral("(无显示网址)"));
            address->setForeground(QColor(0x80, 0x80, 0x80));
        }
        if (ad.yours) {
            // Yours stands out at a glance, and says so when asked.
            address->setText(QStringLiteral("★ ") + ad.address);
            for (QStandardItem *item : {place, address}) {
                QFont bold = Grid4->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(QColor(0xFF, 0xF2, 0xC2));
                item->setToolTip(QStringLiteral("您的显示网址(%1)").arg(m_run ? m_run->displayAddress : QString()));
            }
        } else if (!ad.address.isEmpty()) {
            address->setToolTip(AdSiteOf(ad.address));
        }
        m_blocks[b]->appendRow({place, address});
    }
    QGroupBox *frames[3] = {Frame1, Frame2, Frame3};
    // Counts the rows listed, not the totals stored with the result. A run that recorded only the
    // totals shows 0 here, and the note above says why.
    for (int b = 0; b < 3; ++b)
        frames[b]->setTitle(QStringLiteral("%1(%2条)").arg(AdBlockLabel(short(b + 1))).arg(counts[b]));
}

bool frmHistory::showCompetitors(qint64 runId)
{
    // Selecting the run that is already loaded is skipped; a run that is not in the table ends the
    // call before the tab changes.
    if (runId != m_runId && !selectRun(runId))
        return false;
    SSTab1->setCurrentIndex(TabCompetitors);
    // Changing the tab normally fills it through its signal. If it was in front already there is
    // no signal, and this check fills it.
    if (m_competitorsShownOf != m_runId)
        fillCompetitors();
    return true;
}

void frmHistory::fillCompetitors()
{
    // Must be set before the showSite calls below: showSite calls this method when the mark
    // differs from m_runId, and the two would go on calling each other.
    m_competitorsShownOf = m_runId;
    const QList<HistoryEntry> &entries = runAds();
    m_competitors = m_run ? CompetitorTable(entries, m_run->displayAddress) : QList<CompetitorSite>();
    {
        // While rows are being removed the current row can move from site to site, and
        // onSiteChosen would overwrite m_site, which is still needed below to find the same site
        // again.
        const QSignalBlocker block(Grid7->selectionModel());
        m_competitorRows->removeRows(0, m_competitorRows->rowCount());
        for (const CompetitorSite &c : m_competitors) {
            QList<QStandardItem *> row{cell(c.site)};
            row.front()->setData(c.site, kSortRole);
            row.front()->setToolTip(c.site);
            for (int count : {c.keywords, c.above, c.first}) {
                QStandardItem *item = number(count);
                item->setData(count, kSortRole);
                row << item;
            }
            for (double mean : c.meanPosition) {
                // A mean of 0 means the site does not show in that block. The cell stays blank and
                // gets no kSortRole value, and lessThan puts cells without one last.
                QStandardItem *item = cell(mean > 0 ? QString::number(mean, 'f', 1) : QString(), Qt::AlignCenter);
                if (mean > 0)
                    item->setData(mean, kSortRole);
                row << item;
            }
            // Added after its sort values are set, since the proxy places a row as soon as it
            // arrives.
            m_competitorRows->appendRow(row);
        }
    }
    Grid7->resizeColumnsToContents();
    fitCompetitorTable();

    // Tells a run without recorded ads from a run whose pages show no other site; the table is
    // empty in both cases.
    bool anyAds = false;
    for (const HistoryEntry &e : entries)
        anyAds = anyAds || !e.ads.isEmpty();
    if (!m_run)
        Label6->setText(QStringLiteral("选择一次查询"));
    else if (!anyAds)
        Label6->setText(QStringLiteral("这次查询没有记下页面上的广告(较早的查询只记下了排名结果),没有竞争对手可列"));
    else if (m_competitors.isEmpty())
        Label6->setText(QStringLiteral("这次查询的结果页面上没有其他站点的广告"));
    else
        Label6->setText(QStringLiteral("这次查询(地域“%1”,显示网址 %2)的 %3 个关键词页面上共有 %4 个其他站点;"
                                       "选中一个站点,查看它在一个关键词上与您的名次")
                            .arg(m_run->region, m_run->displayAddress)
                            .arg(entries.size())
                            .arg(m_competitors.size()));

    // The site chosen before stays chosen where the new run has it; otherwise
    // the first of the table, so that the chart beside it is never idle.
    const QString keep = m_site;
    // Cleared so that no site of the old run remains if the search fails; the copy in `keep` is
    // what is searched for.
    m_site.clear();
    if (!keep.isEmpty() && showSite(keep, m_siteKeyword))
        return;
    // The keyword belonged to a site this run does not have, so the next site picks its own.
    m_siteKeyword.clear();
    if (m_competitorSort->rowCount() > 0) {
        // Row 0 of the proxy: the first site in the order the user sees, which need not be the
        // first in m_competitors.
        showSite(m_competitorSort->index(0, ColSite).data().toString());
        return;
    }
    // No site at all: these two calls empty the keyword box and the chart.
    fillSiteKeywords();
    drawSiteChart();
}

void frmHistory::fitCompetitorTable()
{
    // As the keyword's table: the sites whole when there is room, the chart keeping its least.
    if (!m_competitorSplit->isVisible())
        return;
    const int total = m_competitorSplit->width();
    const QList<int> sizes = m_competitorSplit->sizes();
    if (total <= 0 || sizes.size() != 2)
        return;
    // What the contents and headers need, not the widths the view stretched them to.
    const auto *view = static_cast<const QAbstractItemView *>(Grid7);
    int columns = 0;
    // The larger of contents and header, column by column. The call goes through the base class
    // because QTableView makes sizeHintForColumn() protected.
    for (int c = 0; c < CompetitorColumns; ++c)
        columns += qMax(view->sizeHintForColumn(c), Grid7->horizontalHeader()->sectionSizeHint(c));
    // Room for the scroll bar too, whether or not it shows yet: the sites' list is usually long.
    const int scrollBar = Grid7->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid7);
    const int needed = columns + 2 * Grid7->frameWidth() + scrollBar;
    const int room = total - m_competitorSplit->handleWidth() - m_competitorSplit->widget(1)->minimumWidth();
    const int width = qMin(needed, room);
    // Only ever wider, as in fitKeywordTable. With a total of 1160, a handle of 5 and 360 kept for
    // the chart, the table can grow to 795.
    if (width > sizes[0])
        m_competitorSplit->setSizes({width, total - m_competitorSplit->handleWidth() - width});
}

// Selects a site by its exact name and draws its chart, with `keyword` if the site shows there and
// another one otherwise. Returns false when the table does not have the site; the table is filled
// first if it belongs to another run.
bool frmHistory::showSite(const QString &site, const QString &keyword)
{
    if (m_competitorsShownOf != m_runId)
        fillCompetitors();
    for (int r = 0; r < m_competitorSort->rowCount(); ++r) {
        if (m_competitorSort->index(r, ColSite).data().toString() == site) {
            // Chosen before the row is, so that the row's choice keeps the keyword.
            m_site = site;
            m_siteKeyword = keyword;
            Grid7->selectRow(r);
            // Called here because onSiteChosen, set off by the row, finds m_site already equal and
            // returns without drawing.
            fillSiteKeywords();
            drawSiteChart();
            return true;
        }
    }
    return false;
}

void frmHistory::onSiteChosen()
{
    const QModelIndex current = Grid7->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // Read through the proxy, because the row is a place in the sorted table. Using it as an index
    // into m_competitors would give another site.
    const QString site = m_competitorSort->index(current.row(), ColSite).data().toString();
    // A second click on the same site keeps the keyword chosen in Combo1.
    if (site == m_site)
        return;
    m_site = site;
    m_siteKeyword.clear();
    fillSiteKeywords();
    drawSiteChart();
}

void frmHistory::fillSiteKeywords()
{
    // The keywords of the run whose page shows the site, in the run's order.
    QStringList keywords;
    if (!m_site.isEmpty()) {
        for (const HistoryEntry &e : runAds()) {
            for (const AdEntry &ad : e.ads) {
                if (AdSiteOf(ad.address) == m_site) {
                    keywords << e.keyword;
                    // One ad of the site is enough: a page that shows it twice lists its keyword
                    // once.
                    break;
                }
            }
        }
    }
    // Keeps the keyword if the site shows there, else takes the one from the ads tab if the site
    // shows there, else the first. With no keywords value(0) is an empty string, and drawSiteChart
    // then shows no lines.
    if (!keywords.contains(m_siteKeyword))
        m_siteKeyword = keywords.contains(m_adsKeyword) ? m_adsKeyword : keywords.value(0);
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    Combo1->addItems(keywords);
    Combo1->setCurrentIndex(int(keywords.indexOf(m_siteKeyword)));
    Combo1->setEnabled(!keywords.isEmpty());
}

void frmHistory::drawSiteChart()
{
    clearChart(m_siteChart);
    // Reset along with the chart, so that an early return does not leave the trend of another
    // site.
    m_siteTrend = SiteTrend();
    if (m_site.isEmpty() || m_siteKeyword.isEmpty() || !m_run) {
        m_siteChart->setTitle(m_competitors.isEmpty() ? QString() : QStringLiteral("在左边的表中选择一个站点"));
        return;
    }
    // Both lists are read for the same keyword, address and region, because BuildSiteTrend matches
    // them by run id. Placings from other runs would simply drop out.
    const QList<HistoryEntry> yours = m_history.keywordHistory(m_siteKeyword, m_run->displayAddress, m_run->region);
    const QList<SitePlacing> theirs =
        m_history.sitePlacings(m_siteKeyword, m_run->displayAddress, m_run->region, m_site);
    m_siteTrend = BuildSiteTrend(yours, theirs);
    m_siteChart->setTitle(QStringLiteral("%1 与我在“%2”上的名次").arg(m_site.toHtmlEscaped(), m_siteKeyword.toHtmlEscaped()));
    if (m_siteTrend.labels.isEmpty())
        return;
    QCategoryAxis *x = timeAxis(m_siteTrend.labels);
    QValueAxis *y = positionAxis(m_siteTrend.maxPosition);
    m_siteChart->addAxis(x, Qt::AlignBottom);
    m_siteChart->addAxis(y, Qt::AlignLeft);
    // Yours solid in the block's colour, the site's dashed and darker; only
    // blocks where it shows. The legend draws each as its line.
    for (int b = 0; b < 3; ++b) {
        const QString block = AdBlockLabel(short(b + 1));
        if (m_siteTrend.yoursShowIn(b))
            addSegments(m_siteChart, x, y, QStringLiteral("我的") + block, m_siteTrend.yours[b], kBlockColours[b]);
        if (m_siteTrend.siteShowsIn(b))
            addSegments(m_siteChart, x, y, m_site + QStringLiteral(" ") + block, m_siteTrend.site[b],
                        kBlockColours[b].darker(170), Qt::DashLine);
    }
    // Checked here because addFailures would add a legend entry even for an empty list.
    if (!m_siteTrend.failures.isEmpty())
        addFailures(m_siteChart, x, y, m_siteTrend.failures);
}

// Asks for a file and writes the bytes; `rows` is only for the message. Returns false both when
// the user cancels, which needs no message, and when writing fails.
bool frmHistory::saveCsv(const QString &suggestedName, const QByteArray &bytes, int rows)
{
    const QString suggested = QFileInfo(AppPaths::historyFile()).dir().filePath(suggestedName);
    const QString file = Dialogs::saveFileName(this, suggested, QStringLiteral("CSV 文件 (*.csv)"));
    if (file.isEmpty())
        return false;
    // QSaveFile writes beside the target and replaces it in commit(). The conditions stop at the
    // first failure, so after a short write nothing is committed and an older file of that name
    // stays as it was.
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
    // Read from the history and not from the table, so the rows made up for unchecked keywords do
    // not get into the file.
    const QList<HistoryEntry> entries = m_history.entries(m_runId);
    // An empty list may also mean that reading failed; without this check that would be saved as
    // an export without rows.
    if (m_history.readFailed()) {
        Dialogs::message(this, QStringLiteral("导出失败:") + m_history.error(), QMessageBox::Warning);
        return;
    }
    for (const HistoryEntry &e : entries)
        csv.add(e);
    saveCsv(QStringLiteral("排名历史-第%1次查询.csv").arg(m_runId), csv.bytes(), csv.rows());
}

// Writes the history loaded for the keyword trend, the same rows that Grid3 shows, so nothing is
// read again.
void frmHistory::exportKeyword()
{
    if (m_keywordHistory.isEmpty())
        return;
    HistoryCsv csv;
    for (const HistoryEntry &e : m_keywordHistory)
        csv.add(e);
    // The keyword is outside text: only what a file name may hold goes into the suggestion.
    QString name = m_keyword;
    // Replaces separators, wildcards, quotes and control characters one by one: a/b:c becomes
    // a_b_c. The name is cut to 40 characters afterwards.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    saveCsv(QStringLiteral("排名历史-%1.csv").arg(name.left(40)), csv.bytes(), csv.rows());
}

void frmHistory::exportAll()
{
    HistoryCsv csv;
    // Entries go into the CSV one at a time as they are read. If reading stops halfway, what was
    // collected is dropped and no file is offered.
    if (!m_history.forEachEntry([&csv](const HistoryEntry &e) { csv.add(e); })) {
        Dialogs::message(this, QStringLiteral("导出失败:") + m_history.error(), QMessageBox::Warning);
        return;
    }
    saveCsv(QStringLiteral("排名历史.csv"), csv.bytes(), csv.rows());
}

void frmHistory::deleteRun()
{
    // Read again from the history, so the question shows the run's present start time and count,
    // and a run that is no longer there ends the call.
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
    // The deleted id must not be looked for again; with 0, fillRuns selects the newest run that is
    // left.
    m_runId = 0;
    fillRuns();
    // Its alerts went with it.
    fillAlerts();
}

// Sets the buttons of the top row from the current state. It has to be called after anything that
// changes the run, the keyword history, the tab or the current row. Command7 and Command8 are set
// in fillAlerts and by the selection in Grid8.
void frmHistory::updateCommands()
{
    const bool haveRun = m_runId != 0;
    Command1->setEnabled(haveRun);
    Command2->setEnabled(!m_keywordHistory.isEmpty());
    Command3->setEnabled(m_runs->rowCount() > 0);
    Command4->setEnabled(haveRun && m_history.isWritable());
    // A disabled delete button explains itself: the tip is the history's reason for not being
    // writable.
    Command4->setToolTip(haveRun && !m_history.isWritable() ? m_history.error() : QString());
    const QTableView *grid = SSTab1->currentIndex() == TabKeyword ? Grid3 : Grid2;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    const auto *model = static_cast<const QStandardItemModel *>(grid->model());
    // In both tables the last column holds text only when a page was saved, so an empty cell means
    // there is nothing to open.
    const int pageColumn = model->columnCount() - 1;
    Command6->setEnabled(current.isValid() && !model->item(current.row(), pageColumn)->text().isEmpty());
}
