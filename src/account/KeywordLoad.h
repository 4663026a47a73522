#pragma once

#include "common/Lease.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ConsoleListReader;
class Holdable;
class MainHost;
class QListWidget;
class frmLoading;

// Where a keyword command's time went, for the figures beside its total.
struct KeywordLoadTimes {
    qint64 totalMs = 0;
    qint64 settleMs = 0;   // the settle pause after each navigation
    qint64 pageMs = 0;     // the 200 ms after each "下一页"
    qint64 keywordMs = 0;  // the pause after each keyword appended
    qint64 loadMs = 0;     // waiting for pages to load and show their rows
};

// The keyword commands of the tree: the keywords of a list of units read
// from the console's keyword list, unit after unit, into the account keyword
// list lstKeyWord, behind the progress window. It holds the console pane
// WebBrowser5 and the keyword list for its whole length.
//
// A unit's keywords are appended only once its read has succeeded; a unit
// that fails is named in the log and the others are still read. In
// "全新加载" mode the list is emptied just before the first keywords are
// appended, so a command whose every read fails leaves the list as it was,
// and the log says that nothing was loaded. A unit page that turns out to be
// the login page ends the whole command at once with one log line: every
// later unit's page would be the login page too.
class KeywordLoad : public QObject
{
    Q_OBJECT

public:
    struct Unit {
        QString unitId;
        QString planId;
        QString name;
    };

    KeywordLoad(MainHost &host, QListWidget *list, Holdable *listHold, QObject *parent = nullptr);

    // The command for `units`; `replace` is "全新加载". Returns when it is over.
    void run(const QList<Unit> &units, bool replace);

    ConsoleListReader *reader() const { return m_reader; }
    const KeywordLoadTimes &times() const { return m_times; }

    static QString doneText(int count); // "关键词加载成功,共加载N个关键词"

private:
    MainHost &m_host;
    QPointer<QListWidget> m_list;
    QPointer<Holdable> m_listHold;
    ConsoleListReader *m_reader;
    QPointer<frmLoading> m_loading;
    Lease m_lease;
    KeywordLoadTimes m_times;
};
