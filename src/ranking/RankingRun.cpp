#include "RankingRun.h"

#include "RankingAddress.h"
#include "RankingPanel.h"
#include "common/TextHelpers.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "session/Session.h"
#include "shell/AdjustTab.h"
#include "shell/Dialogs.h"
#include "shell/Endpoints.h"
#include "shell/SSTab.h"
#include "shell/frmMain.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

RankingRun::RankingRun(frmMain *main)
    : QObject(main)
    , m_main(main)
    , m_panel(main->ranking)
    , m_upper(new KeywordCheck(main->adjust->WebBrowser1, this))
    , m_lower(new KeywordCheck(main->adjust->WebBrowser6, this))
{
    setObjectName(QStringLiteral("RankingRun"));
    connect(m_panel->Command10, &QPushButton::clicked, this, &RankingRun::Start);
    connect(m_panel->Command11, &QPushButton::clicked, this, &RankingRun::PauseOrResume);
}

QString RankingRun::inProgressText()
{
    return QStringLiteral("查询中,请稍等…");
}

void RankingRun::Start()
{
    // A paused run may still be finishing its keyword: the new run starts
    // once that loop has let go of the lists.
    if (m_loopActive) {
        if (m_pauseRequested)
            m_restartRequested = true;
        return;
    }
    if (m_main->VerifyLogin() == 0)
        return;
    // The hint entry shown before any import is no keyword.
    if (m_panel->list(3).isEmpty() || m_panel->keywordCount() == 0) {
        m_main->LogOutput(QStringLiteral("请先导入关键词"));
        return;
    }
    if (m_panel->List2->count() > 0) {
        const auto answer = Dialogs::message(m_main, QStringLiteral("您是否重新查看排名?原排名结果将被清空!"),
                                             QMessageBox::Information, QMessageBox::Yes | QMessageBox::No,
                                             QStringLiteral("查看排名"));
        if (answer != QMessageBox::Yes)
            return;
    }
    // "www." and an empty address are refused alike: an empty one would match every ad.
    const QString address = m_panel->displayAddress();
    if (address.isEmpty() || address == QLatin1String("www.")) {
        Dialogs::message(m_main, QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)"));
        return;
    }

    RunRegion = m_panel->runRegion();
    RunDisplayAddress = address;
    RunIndex = 0;
    m_panel->clearResults();
    m_panel->setListCommandsEnabled(false);
    m_panel->Command10->setEnabled(false);
    m_panel->Command11->setText(QStringLiteral("暂停"));
    m_panel->Command11->setEnabled(true);
    m_pauseRequested = false;
    m_panel->setListsHeldByRun(true);
    RankingRun_();
}

void RankingRun::PauseOrResume()
{
    if (!m_pauseRequested) {
        m_pauseRequested = true;
        m_panel->Command11->setText(QStringLiteral("继续"));
        m_panel->Command10->setEnabled(true);
        m_panel->setListCommandsEnabled(true);
        m_panel->setListsHeldByRun(false);
        return;
    }
    m_pauseRequested = false;
    m_restartRequested = false;
    m_panel->Command11->setText(QStringLiteral("暂停"));
    m_panel->Command10->setEnabled(false);
    m_panel->setListCommandsEnabled(false);
    m_panel->setListsHeldByRun(true);
    // Still finishing its keyword: the loop simply goes on.
    if (m_loopActive)
        return;
    ++RunIndex;
    RankingRun_();
}

KeywordCheck *RankingRun::checkForSelectedRow(int *selector) const
{
    const bool upper = m_panel->Option3[0]->isChecked();
    *selector = upper ? 1 : 2;
    return upper ? m_upper : m_lower;
}

void RankingRun::RankingRun_()
{
    m_loopActive = true;
    QPointer<RankingRun> self(this);
    m_main->SSTab2->setCurrentIndex(0);
    m_upper->resetRememberedAddress();
    m_lower->resetRememberedAddress();
    const int last = m_panel->keywordCount() - 1;
    const ResultPageMarkers markers{AppEndpoints().PromoSiteHost, AppEndpoints().ClickCounterImage};

    bool paused = false;
    for (int i = RunIndex; i <= last; ++i) {
        const QString keyword = m_panel->keyword(i);
        if (!m_panel->filterViewShown() && i < m_panel->List1->count())
            m_panel->List1->setCurrentRow(i);
        m_panel->appendResult(inProgressText());
        if (!m_panel->filterViewShown() && i < m_panel->List2->count())
            m_panel->List2->setCurrentRow(i);
        m_panel->RefreshCounters();

        int selector = 1;
        KeywordCheck *check = checkForSelectedRow(&selector);
        const int area = RegionCode(RunRegion).value_or(0);
        const QString address = area != 0
            ? PreviewAddress(AppEndpoints().ConsoleSite, AppSession().CurrentUserId, keyword, area)
            : PublicSearchAddress(AppEndpoints().SearchSite, keyword);
        const QString line = check->check(address, KeywordAsSent(keyword), RunDisplayAddress, markers, bounds);
        if (!self)
            return;
        // The program is ending: leave the lists as they are.
        if (EventLoopsStopped()) {
            m_loopActive = false;
            return;
        }
        if (line == KeywordCheck::timeoutLine())
            m_main->LogOutput(QStringLiteral("关键词 ") + keyword + QStringLiteral(" 查询超时"));

        m_panel->setResult(i, line);
        m_panel->ClassifyResult(i);
        RunIndex = i;
        if (i == 4)
            m_panel->RefreshCopyButtons();
        if (m_pauseRequested) {
            paused = true;
            break;
        }
    }
    m_loopActive = false;

    if (m_restartRequested) {
        m_restartRequested = false;
        QTimer::singleShot(0, this, &RankingRun::Start);
        return;
    }
    if (!paused)
        endOfRun();
}

void RankingRun::endOfRun()
{
    QPointer<RankingRun> self(this);
    m_panel->setListsHeldByRun(false);
    m_panel->ShowMasterLists();
    m_panel->Command10->setEnabled(true);
    m_panel->Command11->setText(QStringLiteral("暂停"));
    m_panel->Command11->setEnabled(false);
    m_pauseRequested = false;
    WaitPumping(2000);
    if (!self)
        return;
    m_panel->enableFilters();
    if (m_panel->List1->count() > 0)
        m_panel->List1->setCurrentRow(0);
    if (m_panel->keywordCount() > 0)
        m_panel->showStatistics(m_panel->BuildStatistics());
    else
        m_panel->openStatisticsWindow();
    emit finished();
}
