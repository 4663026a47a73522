#pragma once

#include "history/AlertRules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class MainHost;
class QLabel;
class QStatusBar;
class QSystemTrayIcon;
class RankingRun;
class RobotWebhook;
class RunScheduler;
class frmSchedule;

// The main window's scheduled checks and where a run's alerts go.
//
// The schedule of section "定时" runs the ranking list when due and the
// program is free (`busy` says when it is not); the status line shows when it
// is due next. Every run's new alerts go to the log (a line each), to a
// notification of the tray icon where the desktop has a tray, and, when an
// address is set, to the group chat robot as one post; a post never holds a
// run, and a failed one is logged with its reason.
class ScheduledChecks : public QObject
{
    Q_OBJECT

public:
    ScheduledChecks(MainHost &host, RankingRun *run, QStatusBar *statusBar, std::function<bool()> busy,
                    QObject *parent = nullptr);
    ~ScheduledChecks() override;

    // The schedule as the settings say now (after they were read or changed).
    void applySettings();
    // The dialog "定时查询".
    void openDialog(QWidget *parent);

    RunScheduler *scheduler() const { return m_scheduler; }
    QLabel *nextRunLabel() const { return m_label; }

    // "下次定时查询 HH:MM"; empty when the schedule is off.
    static QString nextRunText(const QDateTime &next, const QDateTime &now);

signals:
    // Tray notifications shown, for tests: the title and the text.
    void notified(const QString &title, const QString &text);

private:
    void onDue();
    void onNextDue(const QDateTime &next);
    void onAlerts(const QList<Alert> &alerts);
    void postNext();

    MainHost &m_host;
    QPointer<RankingRun> m_run;
    RunScheduler *m_scheduler;
    QLabel *m_label;
    RobotWebhook *m_robot;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<frmSchedule> m_dialog;
    QStringList m_queue;
};
