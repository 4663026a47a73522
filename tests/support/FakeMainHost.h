#pragma once

#include "shell/MainHost.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class BrowserPane;

// The main window as a panel sees it, without the main window: the log and
// the calls are recorded, panes are made on first use on `window`.
class FakeMainHost final : public MainHost
{
public:
    explicit FakeMainHost(QWidget *window);

    void LogOutput(const QString &text) override { log << text; }
    int VerifyLogin() override;
    void setBannerHeight(int twips) override { bannerHeight = twips; }
    void showLeftTab(LeftTab tab) override { leftTab = tab; }
    void showRightTab(RightTab tab) override { rightTab = tab; }
    BrowserPane *pane(const QString &name) const override;
    QWidget *mainWindow() const override { return m_window; }
    void setMainWindowEnabled(bool enabled) override;
    void showSignedIn(const QString &accountName) override { signedInAs = accountName; }
    void showCompetitors(qint64 runId) override { competitorsOf << runId; }

    QStringList log;
    int bannerHeight = 0;
    LeftTab leftTab = LeftTab::Account;
    RightTab rightTab = RightTab::Adjust;
    QString signedInAs;
    QList<qint64> competitorsOf; // the runs whose competitors were asked for

private:
    QWidget *m_window;
    mutable QMap<QString, QPointer<BrowserPane>> m_panes;
};
