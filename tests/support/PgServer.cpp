/*
 * Runs a private PostgreSQL server out of a temporary folder and hands out databases on it.
 * start() makes the cluster on first need, then launches it on a loopback port; createDatabase()
 * connects to that port, so it comes after a successful start(). Both initdb and pg_ctl go through
 * run(), which turns a failure into text for the optional error pointer. shared() keeps one server
 * for the whole process, and its destructor stops it at exit by signalling the postmaster
 * directly.
 */
#include "PgServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Bounds the start of a program and the whole run of initdb; the pg_ctl calls add 5000 ms to it.
constexpr int kProgramBoundMs = 60000;
const char kDriver[] = "QPSQL";

// The server programs of the newest PostgreSQL installed the Debian way, or on the path.
QString serverBinFolder()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 10 comes before 9, which a text sort would reverse. A name that is
    // not a whole number, such as 9.6, counts as 0 and goes last.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // Both programs must be there: a version folder can exist with only the client tools in
        // it, and then the next older version is tried.
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pg_ctl")).isEmpty())
        return QFileInfo(initdb).absolutePath();
    return QString();
}

// A port nobody listens on just now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() then tells which one. The socket is
    // closed before returning, so the port is free but not reserved, and start() has to allow for
    // losing it. A failure gives 0.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the text.
bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

PgServer::PgServer() = default;

PgServer::~PgServer()
{
    // m_running is set only after pg_ctl reported success, so past this point m_dir exists and
    // holds a data folder.
    if (!m_running)
        return;
    // Also at the program's exit, when starting pg_ctl is no longer welcome:
    // the postmaster's fast shutdown by its signal, waited for within a bound.
    QFile pidFile(m_dir->filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return;
    // The first line of postmaster.pid is the process id. Text that is no number gives 0, which
    // must not reach kill(), where 0 means the caller's whole process group.
    const pid_t pid = pid_t(pidFile.readLine().trimmed().toLong());
    if (pid <= 0 || ::kill(pid, SIGINT) != 0)
        return;
    // Signal 0 only asks whether the process still exists. 600 rounds of 50 ms wait at most about
    // 30 s; the wait comes before m_dir is destroyed, which removes the data folder the server is
    // still writing to.
    for (int i = 0; i < 600 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool PgServer::run(const QString &program, const QStringList &arguments, int timeoutMs, QString *error) const
{
    QProcess process;
    // One stream for both outputs, so the readAll() below gets the error text too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server's user may not enter the test's own folder.
    process.setWorkingDirectory(m_dir->path());
    const QString path = QDir(m_bin).filePath(program);
    // m_runAs is filled only when the tests run as root; the program is then started through
    // runuser, with "--" keeping its own options from being read as runuser's.
    if (m_runAs.isEmpty())
        process.start(path, arguments);
    else
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), path} + arguments);
    if (!process.waitForStarted(kProgramBoundMs))
        return failWith(error, program + QStringLiteral(" did not start: ") + process.errorString());
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait lets the killed process be collected before QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return failWith(error, program + QStringLiteral(" did not finish within %1 s").arg(timeoutMs / 1000));
    }
    // A crash is tested apart from the exit code, which means nothing after one.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString log = QString::fromLocal8Bit(process.readAll());
        QFile serverLog(m_dir->filePath(QStringLiteral("server.log")));
        // pg_ctl says little about why a server did not come up, so the last 4000 bytes of the
        // server's own log are added. During initdb there is no such log yet and this is skipped.
        if (serverLog.open(QIODevice::ReadOnly))
            log += QStringLiteral("\n--- server log ---\n") + QString::fromLocal8Bit(serverLog.readAll().right(4000));
        return failWith(error, program + QStringLiteral(" failed: ") + log.trimmed());
    }
    return true;
}

bool PgServer::initCluster(QString *error)
{
    m_bin = serverBinFolder();
    if (m_bin.isEmpty())
        return failWith(error, QStringLiteral("PostgreSQL's server programs (initdb, pg_ctl) were not found: "
                                              "install the Debian package postgresql (scripts/setup.sh does)"));
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(kDriver)))
        return failWith(error, QStringLiteral("Qt's PostgreSQL driver (QPSQL) is missing: "
                                              "install the Debian package libqt6sql6-psql (scripts/setup.sh does)"));
    // Made before any call of run(), which uses it as the working directory.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantrel-pg-XXXXXX"));
    if (!m_dir->isValid())
        return failWith(error, QStringLiteral("no temporary folder for the server: ") + m_dir->errorString());
    const QString passwordFile = m_dir->filePath(QStringLiteral("password"));
    {
        // The inner scope closes the file, and so flushes the password, before initdb reads it.
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(kPassword) < 0)
            return failWith(error, QStringLiteral("cannot write ") + passwordFile);
    }
    // PostgreSQL will not run as root: the cluster belongs to an unprivileged user.
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return failWith(error, QStringLiteral("running as root, and there is no user nobody to run the server"));
        m_runAs = QStringLiteral("nobody");
        // The temporary folder is open to its owner only, so nobody must own it to create the data
        // folder inside, and must own the password file to read it.
        for (const QString &path : {m_dir->path(), passwordFile}) {
            if (::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return failWith(error, QStringLiteral("cannot give %1 to nobody").arg(path));
        }
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QString::fromLatin1(kUser), QStringLiteral("--pwfile=") + passwordFile,
              QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--encoding=UTF8"), QStringLiteral("--no-locale"),
              QStringLiteral("--no-sync")},
             kProgramBoundMs, error))
        return false;
    // Set last: after a failure anywhere above, the next start() begins again with a new folder.
    m_initialised = true;
    return true;
}

bool PgServer::start(QString *error)
{
    if (m_running)
        return true;
    if (!m_initialised && !initCluster(error))
        return false;
    // A port taken between our look and the server's start is tried again with another.
    QString why;
    // Any failure is retried, not just a taken port; the error of the last attempt is the one
    // reported.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // After a stop() the old port is tried first, so addresses handed out earlier stay good.
        // If that fails, or on a first start, freePort() chooses.
        const int port = m_port != 0 && attempt == 0 ? m_port : freePort();
        // Durability is not what a throw-away server is for; the socket stays in its folder.
        const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off"
                                               " -c synchronous_commit=off -c full_page_writes=off")
                                    .arg(port)
                                    .arg(m_dir->path());
        // With -w pg_ctl returns once the server accepts connections. Its own limit of 60 s ends
        // before the 65 s given to run(), so pg_ctl gets to report a slow start itself.
        if (run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-l"),
                 m_dir->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                 QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                kProgramBoundMs + 5000, &why)) {
            m_port = port;
            m_running = true;
            // url() carries no password; libpq clients in this process and its children take it
            // from this variable.
            qputenv("PGPASSWORD", kPassword);
            return true;
        }
    }
    return failWith(error, why);
}

bool PgServer::stop(QString *error)
{
    if (!m_running)
        return true;
    // The port and the cluster are kept, so a later start() brings the same databases back.
    m_running = false;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                QStringLiteral("stop")},
               kProgramBoundMs + 5000, error);
}

QString PgServer::url(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(QString::fromLatin1(kUser)).arg(m_port).arg(database);
}

QString PgServer::createDatabase(const QString &name, QString *error)
{
    const QString connection = QStringLiteral("pg-server-admin");
    QString address;
    {
        // The inner scope destroys the query and the connection handle before removeDatabase(),
        // which Qt requires to be called with no use of the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(QString::fromLatin1(kUser));
        db.setPassword(QString::fromLatin1(kPassword));
        // The database initdb always creates; a connection needs an existing one before the new
        // one can be made.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open()) {
            failWith(error, db.lastError().text());
        } else {
            QSqlQuery q(db);
            // A database name cannot be a bound value, so it is put into the text; the quotes keep
            // its letter case. On failure address stays empty, which is what the caller tests.
            if (q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
                address = url(name);
            else
                failWith(error, q.lastError().text());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return address;
}

QString PgServer::freshDatabase(QString *error)
{
    // The process id keeps names of different processes apart, the counter those within one:
    // process 4120 gets test_4120_1, then test_4120_2.
    return createDatabase(QStringLiteral("test_%1_%2").arg(::getpid()).arg(++m_databases), error);
}

PgServer *PgServer::shared(QString *error)
{
    static PgServer *server = nullptr;
    static QString why;
    static bool tried = false;
    // One attempt per process: after a failure each later call returns null at once with the
    // remembered reason, instead of waiting through the retries again.
    if (!tried) {
        tried = true;
        // Left to the end of the program: stopped by the exit handler below.
        auto *candidate = new PgServer;
        if (candidate->start(&why)) {
            server = candidate;
            std::atexit([] { delete server; });
        } else {
            delete candidate;
        }
    }
    if (!server && error)
        *error = why;
    return server;
}

} // namespace TestSupport
