#include "HeadlessSession.h"

#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"

#include <cstdio>
#include "common/Endpoints.h"

HeadlessSession::HeadlessSession(int argc, char **argv)
    : m_argc(argc)
    , m_app(m_argc, argv)
{
    m_app.setApplicationName(QStringLiteral("Vantrel"));
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
    const QString notice = BrowserProfile::claimNotice();
    if (!notice.isEmpty())
        std::fprintf(stderr, "vantrel: %s\n", notice.toUtf8().constData());
    m_pane = std::make_unique<BrowserPane>();
    m_pane->resize(1024, 768);
}

HeadlessSession::~HeadlessSession()
{
    m_pane.reset();
    BrowserProfile::shutdown();
}
