#pragma once

#include <QApplication>
#include <QList>
#include <memory>
#include <vector>

class BrowserPane;

// What every headless command runs in: the application, the endpoints of
// the settings file and its browser panes (one, or more for parallel work;
// all share the profile). On the way out the panes go first and the browser
// profile after them, while the application still exists.
class HeadlessSession
{
public:
    HeadlessSession(int argc, char **argv);
    ~HeadlessSession();

    BrowserPane &pane() { return *m_panes.front(); }
    // The first `count` panes, made as needed.
    QList<BrowserPane *> panes(int count);

private:
    int m_argc; // QApplication keeps a reference to the argument count
    QApplication m_app;
    std::vector<std::unique_ptr<BrowserPane>> m_panes;
};
