#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

// The engine's page with the program's policy: in silent mode no dialog of a
// page ever appears and the page gets the answer a dismissed dialog gives
// (except "leave this page?", which is answered "leave"); no
// window is opened by a page; nothing but web addresses is loaded; every
// certificate error, sign-in request and permission request is refused.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit BrowserPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    bool isSilent() const;
    void setSilent(bool silent);

    // A page for stored HTML (setHtml): no script runs, no request leaves it
    // (pictures, styles, frames) and no link is followed.
    void setOffline();
    bool isOffline() const { return m_offline; }

    // The schemes a pane may show.
    static bool isAllowedScheme(const QUrl &url);

    // The text of the engine's "leave this page?" question (a page's beforeunload).
    static QString leavePageQuestion();

Q_SIGNALS:
    // The engine is about to go ahead with a main-frame navigation the
    // program asked for (typed, back or forward, reload).
    void requestedNavigationAccepted(const QUrl &url);
    // The main frame's load goes on at another address.
    void redirectAccepted(const QUrl &url);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_silent = true;
    bool m_offline = false;
};
