/*
 * Answers a panel's calls from local state: the login answer comes from the process-wide session,
 * with any refusal added to the log, and panes are cached by name.
 */
#include "FakeMainHost.h"

#include "common/browser/BrowserPane.h"
#include "common/Session.h"
#include "widgets/OwnerHold.h"

#include <QWidget>

FakeMainHost::FakeMainHost(QWidget *window)
    : m_window(window)
{
}

int FakeMainHost::VerifyLogin()
{
    const SessionCheck check = CheckSession(AppSession());
    if (!check.valid)
        log << check.message;
    return check.valid ? 1 : 0;
}

BrowserPane *FakeMainHost::pane(const QString &name) const
{
    // A new name gets a null entry here; QPointer also turns null once its pane is destroyed, so
    // the next call makes another.
    QPointer<BrowserPane> &pane = m_panes[name];
    if (!pane) {
        pane = new BrowserPane(m_window);
        pane->setObjectName(name);
        pane->resize(800, 600);
    }
    return pane;
}

void FakeMainHost::setMainWindowEnabled(bool enabled)
{
    if (enabled)
        OwnerHold::release(m_window);
    else
        OwnerHold::take(m_window);
}
