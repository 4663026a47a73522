/*
 * Ties the scheduler, the ranking run and the alert outlets together. The scheduler's due signal
 * starts the run, and the run's finished signal makes the scheduler look again, so a due time that
 * had to wait is picked up. Alerts raised by a run pass through the log, the tray and a signal,
 * and then into a queue of robot posts that is worked off one at a time. The schedule is not set
 * on construction: applySettings hands it over and must be called after the settings are read.
 */
#include "ScheduledChecks.h"

#include "common/RobotWebhook.h"
#include "common/Settings.h"
#include "ranking/RankingRun.h"
#include "ranking/RunSchedule.h"
#include "ranking/frmSchedule.h"
#include "shell/MainHost.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QSystemTrayIcon>

namespace {

// A notification shows this many alerts and counts the rest.
constexpr int kNotifiedAlerts = 5;

} // namespace

ScheduledChecks::ScheduledChecks(MainHost &host, RankingRun *run, QStatusBar *statusBar, std::function<bool()> busy,
                                 QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_run(run)
    , m_scheduler(new RunScheduler(this))
    , m_label(new QLabel(statusBar))
    , m_robot(new RobotWebhook(this))
{
    m_label->setObjectName(QStringLiteral("LabelNextRun"));
    statusBar->addPermanentWidget(m_label);
    m_scheduler->setBusyCheck(std::move(busy));
    connect(m_scheduler, &RunScheduler::due, this, &ScheduledChecks::onDue);
    connect(m_scheduler, &RunScheduler::nextDueChanged, this, &ScheduledChecks::onNextDue);
    connect(m_scheduler, &RunScheduler::waiting, this, [this] {
        m_host.LogOutput(QStringLiteral("定时查询已到时间，程序正忙（查询排名、暂停中的查询、查看实况或加载），空闲后开始"));
    });
    connect(run, &RankingRun::alertsRaised, this, &ScheduledChecks::onAlerts);
    // A run that ends frees the program: a due time that waited runs now.
    connect(run, &RankingRun::finished, m_scheduler, &RunScheduler::check, Qt::QueuedConnection);
    connect(m_robot, &RobotWebhook::finished, this, [this](bool ok, const QString &error) {
        if (!ok)
            m_host.LogOutput(QStringLiteral("提醒发送到群机器人失败：") + error);
        // Goes on after success and failure alike; a failed message is logged and not queued
        // again. postNext does nothing while isPosting is true, so the robot must have cleared
        // that before it emits finished.
        postNext();
    });
}

ScheduledChecks::~ScheduledChecks() = default;

// The date is left out when both times fall on one day: at 09:00, a run due at 14:30 today reads
// "下次定时查询 14:30", while one due on 7 May reads "下次定时查询 5月7日 08:00".
QString ScheduledChecks::nextRunText(const QDateTime &next, const QDateTime &now)
{
    if (!next.isValid())
        return QString();
    const QString time = next.date() == now.date() ? next.toString(QStringLiteral("HH:mm"))
                                                   : next.toString(QStringLiteral("M月d日 HH:mm"));
    return QStringLiteral("下次定时查询 ") + time;
}

void ScheduledChecks::applySettings()
{
    m_scheduler->setSchedule(RunScheduleOf(AppSettings().Schedule));
}

void ScheduledChecks::openDialog(QWidget *parent)
{
    // The dialog deletes itself on close and the QPointer then turns null, so the next call builds
    // a fresh one. While it is open, the same dialog is brought forward and parent is ignored.
    if (!m_dialog) {
        m_dialog = new frmSchedule(parent);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_dialog, &frmSchedule::applied, this, [this] {
            // Must precede the nextDue call, which would otherwise answer for the old schedule.
            applySettings();
            const QString next = nextRunText(m_scheduler->nextDue(), m_scheduler->now());
            m_host.LogOutput(next.isEmpty() ? QStringLiteral("定时查询已关闭") : QStringLiteral("定时查询已设置，") + next);
        });
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ScheduledChecks::onNextDue(const QDateTime &next)
{
    m_label->setText(nextRunText(next, m_scheduler->now()));
}

void ScheduledChecks::onDue()
{
    if (!m_run)
        return;
    // The run lets events run while it works: whatever it ends with, look again after it.
    QPointer<ScheduledChecks> self(this);
    m_run->StartScheduled();
    // This object may have been destroyed by an event during the run, so no member may be touched
    // before this check.
    if (!self)
        return;
    // Said after the run (or at once, when it could not start), from the schedule as it is then.
    const QString next = nextRunText(m_scheduler->nextDue(), m_scheduler->now());
    if (!next.isEmpty())
        m_host.LogOutput(next);
}

void ScheduledChecks::onAlerts(const QList<Alert> &alerts)
{
    if (alerts.isEmpty())
        return;
    QStringList lines;
    for (const Alert &alert : alerts) {
        lines << AlertText(alert);
        m_host.LogOutput(QStringLiteral("提醒：") + lines.last());
    }

    const QString title = QStringLiteral("Vantrel 排名提醒（%1条）").arg(alerts.size());
    // With 7 alerts the title says 7, five lines are shown and the added line counts the other 2;
    // the log above has each of them.
    QString shown = lines.mid(0, kNotifiedAlerts).join(QLatin1Char('\n'));
    if (lines.size() > kNotifiedAlerts)
        shown += QStringLiteral("\n…另有%1条，见排名历史的“提醒”").arg(lines.size() - kNotifiedAlerts);
    // Where the desktop has no tray the log alone says it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // Created with the first alerts that find a tray, then kept for later ones; it is a child
        // of this object.
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
            m_tray->setToolTip(QStringLiteral("Vantrel"));
            m_tray->show();
        }
        m_tray->showMessage(title, shown, QSystemTrayIcon::Warning);
    }
    // Emitted with or without a tray, so a listener gets the text either way.
    emit notified(title, shown);

    const ScheduleOptions &options = AppSettings().Schedule;
    if (options.Webhook.trimmed().isEmpty())
        return;
    // One post per run, in the words the command line's robot post uses.
    m_queue << AlertsMessage(m_run ? m_run->startedAt() : QDateTime::currentDateTime(),
                             m_run ? m_run->RunDisplayAddress : QString(), m_run ? m_run->RunRegion : QString(), alerts);
    // While an earlier post is still out this returns at once, and the message waits in the queue
    // for that post's finished signal.
    postNext();
}

void ScheduledChecks::postNext()
{
    if (m_robot->isPosting() || m_queue.isEmpty())
        return;
    // Address and secret are read for each post, so a change in the settings also applies to
    // messages already queued.
    const ScheduleOptions &options = AppSettings().Schedule;
    const QString text = m_queue.takeFirst();
    if (!m_robot->post(options.Webhook, options.WebhookSecret, text)) {
        m_host.LogOutput(QStringLiteral("提醒没有发送：群机器人地址应以 http:// 或 https:// 开头"));
        // The waiting messages would go to the same refused address, so they are dropped with this
        // one instead of repeating the log line.
        m_queue.clear();
    }
}
