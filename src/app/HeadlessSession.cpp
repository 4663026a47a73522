/*
 * Sets up and tears down what a headless command needs: application, endpoints, then browser
 * panes.
 */
#include "HeadlessSession.h"

#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/Endpoints.h"

#include <cstdio>

HeadlessSession::HeadlessSession(int argc, char **argv)
    : m_argc(argc)
    , m_app(m_argc, argv)
{
    m_app.setApplicationName(QStringLiteral("Vantrel"));
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
    const QString notice = BrowserProfile::claimNotice();
    if (!notice.isEmpty())
        std::fprintf(stderr, "vantrel: %s\n", notice.toUtf8().constData());
    // pane() takes the front of the list unchecked, so one pane must exist from the start.
    panes(1);
}

HeadlessSession::~HeadlessSession()
{
    m_panes.clear();
    BrowserProfile::shutdown();
}

QList<BrowserPane *> HeadlessSession::panes(int count)
{
    // The list only grows: asking for 1 after 3 returns the first and keeps the others.
    while (int(m_panes.size()) < count) {
        m_panes.push_back(std::make_unique<BrowserPane>());
        m_panes.back()->resize(1024, 768);
    }
    QList<BrowserPane *> first;
    for (int i = 0; i < count && i < int(m_panes.size()); ++i)
        first << m_panes[size_t(i)].get();
    return first;
}
