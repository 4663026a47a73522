#pragma once

#include "ConsoleListReader.h"
#include "common/Lease.h"

#include <QObject>
#include <QPointer>

class AccountTree;
class MainHost;
class frmLoading;

// "加载推广计划": every plan of the account read from the console's plan list
// into the tree under the account's root node, behind the progress window.
// It holds the console pane WebBrowser5 from the read to the end of the tree
// build. A read that fails leaves the tree as it was and says why in the log;
// so does a load whose reader is stopped (a new login) during the read, or
// during the build when the new login is another account's.
class PlanLoad : public QObject
{
    Q_OBJECT

public:
    PlanLoad(MainHost &host, AccountTree *tree, QObject *parent = nullptr);

    // The command; returns when it is over.
    void run();

    // Replaces the tree's content with the root node for `userId` and one
    // node per plan of `rows`, showing each plan in the progress window.
    // False when it ended early (a login as another account meanwhile).
    bool BuildAccountTree(const QString &userId, const ConsoleListRows &rows);

    ConsoleListReader *reader() const { return m_reader; }

    static QString busyPaneText(const QString &holder);
    static QString operationName(); // "加载推广计划", as the pane's holder

private:
    // Not stopped, or stopped by a new login of the same account.
    bool stillFor(const QString &userId) const;

    MainHost &m_host;
    QPointer<AccountTree> m_tree;
    ConsoleListReader *m_reader;
    QPointer<frmLoading> m_loading;
    Lease m_lease;
};
