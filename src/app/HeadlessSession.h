#pragma once

#include <QApplication>
#include <memory>

class BrowserPane;

// What every headless command runs in: the application, the endpoints of
// the settings file and one browser pane. On the way out the pane goes
// first and the browser profile after it, while the application still exists.
class HeadlessSession
{
public:
    HeadlessSession(int argc, char **argv);
    ~HeadlessSession();

    BrowserPane &pane() { return *m_pane; }

private:
    int m_argc; // QApplication keeps a reference to the argument count
    QApplication m_app;
    std::unique_ptr<BrowserPane> m_pane;
};
