#pragma once

#include "common/Lease.h"

#include <QObject>
#include <QPointer>

#include <optional>

class BrowserElement;
class BrowserPane;
class MainHost;
class ToolsPanel;

// "查 询" of "IP地址查询": every entry of List13 in turn goes through the IP
// look-up service's form in the report pane of "查看报告"; the location the
// service answers goes into List15 at the entry's index. An answer page that
// does not come within the bound gives "查询超时", one that failed to load
// (dropped connection, error status) or was left before it was read gives
// "查询失败", and the look-up goes on.
//
// One look-up at a time. It holds the panel's lists and the report pane for
// its whole length, however it ends.
class IpLookup : public QObject
{
    Q_OBJECT

public:
    IpLookup(MainHost &host, ToolsPanel *panel, QObject *parent = nullptr);

    void Start();
    bool isRunning() const { return m_running; }

    // Bound of each page wait, before the test time scale.
    int boundMs = 10000;

    static QString serviceUnavailableText();

signals:
    void finished();

private:
    // The answer for one entry; nothing when the look-up has to stop (the
    // pane or the look-up went away, or the program is ending).
    std::optional<QString> lookUp(const QPointer<BrowserPane> &pane, const QString &entry);
    // The form's address input and its "查询" buttons in the page shown.
    bool findForm(BrowserPane *pane, BrowserElement &input, QList<BrowserElement> &buttons);
    // Opens the service's form page and waits for it, within the bound.
    void openForm(BrowserPane *pane);
    bool stopping(const QPointer<BrowserPane> &pane) const;
    void finish();

    MainHost &m_host;
    ToolsPanel *m_panel;
    QString m_site;
    QPointer<BrowserPane> m_pane;
    Lease m_lease;
    bool m_running = false;
};
