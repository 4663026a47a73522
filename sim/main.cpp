// vantrel-sim [--port N] | --help: runs the platform simulator on 127.0.0.1 until
// SIGINT or SIGTERM.
#include "SimServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vantrel-sim [--port N]\n");
    return 2;
}

// Kept in step with the manual page (data/man/vantrel-sim.1.in).
const char HelpText[] =
    "Usage:\n"
    "  vantrel-sim [--port N]\n"
    "        serve the ad platform's pages on 127.0.0.1 until SIGINT or SIGTERM;\n"
    "        prints its address, the demo account and an [Endpoints] section\n"
    "        that points Vantrel's settings file at it\n"
    "  vantrel-sim --help\n"
    "\n"
    "Options:\n"
    "  --port N   the port to listen on (default 0: a free port)\n";

bool parsePort(const char *text, quint16 &port)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    quint16 port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (arg == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], port))
                return usage();
        } else if (arg.rfind("--port=", 0) == 0) {
            if (!parsePort(argv[i] + 7, port))
                return usage();
        } else {
            return usage();
        }
    }

    // A shell starts background programs with SIGINT ignored, and an ignored
    // signal never reaches sigwait. Blocked before the server's threads start,
    // so they inherit the mask and only sigwait below takes the signals.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "vantrel-sim: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("vantrel-sim listening on %s\n", server.baseUrl().toUtf8().constData());
    // Before "[Endpoints]": run.sh copies from that line to the end into the settings file.
    std::printf("demo account: %s / %s\n", SimServer::DemoUser, SimServer::DemoPassword);
    std::fputs(server.endpointsIni().toUtf8().constData(), stdout);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
