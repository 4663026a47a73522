#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

// A throw-away PostgreSQL server of the machine's own installation (Debian's
// package postgresql): a cluster made by initdb in a temporary folder, on a
// free port of 127.0.0.1 only, with one password-protected user; stopped and
// removed with the object. Run as root (as CI does), the server runs as the
// user `nobody`, since PostgreSQL refuses to run as root.
//
// start() sets PGPASSWORD for this process and the programs it starts, so
// that they connect as PostgreSQL's own tools would, without a password in
// the address. Every wait on the server is bounded.
class PgServer
{
public:
    static constexpr const char *kUser = "vantrel";
    static constexpr const char *kPassword = "vantrel-test";

    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Makes the cluster (once) and starts the server; false with the reason,
    // e.g. when the server programs or Qt's driver are not installed.
    bool start(QString *error);
    // Stops the server (fast: open connections are cut); the cluster stays
    // for a start again on the same port.
    bool stop(QString *error = nullptr);
    bool isRunning() const { return m_running; }

    int port() const { return m_port; }
    // "postgresql://vantrel@127.0.0.1:PORT/DATABASE"
    QString url(const QString &database) const;
    // A new, empty database owned by the user; its address, or empty with the reason.
    QString createDatabase(const QString &name, QString *error);
    // A new database with a name of its own, for one test.
    QString freshDatabase(QString *error);

    // One server for the whole test program, started on first use; null with
    // the reason when it cannot start.
    static PgServer *shared(QString *error);

private:
    bool run(const QString &program, const QStringList &arguments, int timeoutMs, QString *error) const;
    bool initCluster(QString *error);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;       // the folder of initdb, pg_ctl and postgres
    QString m_runAs;     // empty: as ourselves
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    int m_databases = 0;
};

} // namespace TestSupport
