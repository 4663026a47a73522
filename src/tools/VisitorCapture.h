#pragma once

#include <QObject>

class MainHost;
class ToolsPanel;

// "获 取" of "53KF+CNZZ": the current visitors of the chat service's visitor
// list. While the top pane of "调价操作" shows no page of the chat service, a
// press opens the service's sign-in page there and the analytics service's
// start page in the middle pane, for the user to sign in and open the list.
// On the chat service, a press reads the visitor lines of the top pane into
// List14 and their addresses into List13.
//
// It holds the panel's lists, their appends and the pane it reads (or the two
// it navigates) while it works; a pane another operation holds makes it refuse
// with a message. A list page that has not come in within the bound, or a page
// that is no visitor list, changes nothing and is named in a message.
class VisitorCapture : public QObject
{
    Q_OBJECT

public:
    VisitorCapture(MainHost &host, ToolsPanel *panel, QObject *parent = nullptr);

    void CaptureVisitors();
    bool isRunning() const { return m_running; }

    static QString notAVisitorListText();
    // The page asked for in the top pane was still loading when the wait ran out.
    static QString pageNotArrivedText();

private:
    void openServicePages();

    MainHost &m_host;
    ToolsPanel *m_panel;
    bool m_running = false;
};
