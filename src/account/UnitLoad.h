#pragma once

#include "common/Lease.h"

#include <QObject>
#include <QPointer>

class AccountTree;
class ConsoleListReader;
class MainHost;
class QTreeWidgetItem;

// "加载该计划(推广单元)": the units of one plan read from the console's unit
// list and hung under the plan's node in place of the ones it had. No session
// check, no progress window, and the main window stays usable; the console
// pane WebBrowser5 is held for the read. A read that fails leaves the plan's
// units as they were and says why in the log.
class UnitLoad : public QObject
{
    Q_OBJECT

public:
    UnitLoad(MainHost &host, AccountTree *tree, QObject *parent = nullptr);

    void run(QTreeWidgetItem *plan);

    ConsoleListReader *reader() const { return m_reader; }

private:
    MainHost &m_host;
    QPointer<AccountTree> m_tree;
    ConsoleListReader *m_reader;
    Lease m_lease;
};
