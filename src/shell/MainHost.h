#pragma once

#include <QString>

class BrowserPane;
class QWidget;

// What the panels of the subsystems need from the main window, and all they
// may ask of it. The main window implements it; a test gives a panel a fake.
class MainHost
{
public:
    // The tabs of the left tab set SSTab1 and the right tab set SSTab2.
    enum class LeftTab { Account = 0, Ranking = 1, Tools = 2 };
    enum class RightTab { Adjust = 0, Plan = 1, Report = 2, Publisher = 3, Console = 4 };

    // One timestamped line in the output box; brings "控制台" to the front.
    virtual void LogOutput(const QString &text) = 0;

    // The session check of every account-bound command: 1 when the session is
    // valid, otherwise 0 after telling the user.
    virtual int VerifyLogin() = 0;

    // The banner's height in twips (705, or 30 after a login); lays the window out again.
    virtual void setBannerHeight(int twips) = 0;

    virtual void showLeftTab(LeftTab tab) = 0;
    virtual void showRightTab(RightTab tab) = 0;

    // A browser pane of the main window by its designer name ("WebBrowser1",
    // "brwWebBrowser"); null for a name it does not have.
    virtual BrowserPane *pane(const QString &name) const = 0;

    // The window itself: owner of dialogs and child windows.
    virtual QWidget *mainWindow() const = 0;
    // Child windows that stand in front of the main window take its input while they are up.
    // Calls pair up: false takes a hold on the window, true lets go of one, and the window
    // takes input again only when the last hold is gone (see OwnerHold).
    virtual void setMainWindowEnabled(bool enabled) = 0;

    // After a login: the account box of "控制台", the caption, and the window
    // set to normal and maximised again so that its layout runs with the new banner.
    virtual void showSignedIn(const QString &accountName) = 0;

    // The history window, open on the competitor table of run `runId`.
    virtual void showCompetitors(qint64 runId) = 0;

protected:
    ~MainHost() = default;
};
