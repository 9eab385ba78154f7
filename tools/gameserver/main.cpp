// The local game server as a program: serves the game's HTTP API and the resource packages.
#include "gameserver/GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The one thing the signal handler shares with the main loop; volatile sig_atomic_t is a type a
// handler may write to.
volatile std::sig_atomic_t g_stop = 0;

// Only raises the flag. Stopping the server takes work that is not allowed inside a signal
// handler, so main does it after its loop.
void onSignal(int)
{
    g_stop = 1;
}

void usage()
{
    std::fprintf(stderr, "usage: gameserver [--port N] [--seed FILE] [--packages DIR] [--masterdata DIR] [--seconds N] "
                         "[--finished-tutorial] [--weak-party] [--generous-gold]\n"
                         "  --masterdata DIR     the master data prices are computed from (default: beside the seed)\n"
                         "  --finished-tutorial  devices that register start as players who finished the tutorial\n"
                         "  --weak-party         devices that register bring a party of level-1 heroes\n"
                         "  --generous-gold      devices that register start with a purse of 1,000,000 gold\n");
}

} // namespace

int main(int argc, char** argv)
{
    gameserver::GameServer::Options options;
    int port = 0;
    int seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends at the
        // usage text with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seedFile = argv[++i];
        } else if (arg == "--packages" && hasValue) {
            options.packageDir = argv[++i];
        } else if (arg == "--masterdata" && hasValue) {
            options.masterDataDir = argv[++i];
        } else if (arg == "--finished-tutorial") {
            options.finishedTutorial = true;
        } else if (arg == "--weak-party") {
            options.weakParty = true;
        } else if (arg == "--generous-gold") {
            options.generousGold = true;
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atoi(argv[++i]);
        } else {
            usage();
            return 2;
        }
    }
    gameserver::GameServer server(options);
    // The seed is checked before the port is opened, so a bad seed ends the program without ever
    // listening. Both failures exit with 1.
    if (!server.seedLoaded()) {
        std::fprintf(stderr, "gameserver: cannot read the seed %s\n", options.seedFile.c_str());
        return 1;
    }
    if (!server.start(port)) {
        std::fprintf(stderr, "gameserver: cannot listen on port %d\n", port);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("gameserver: listening on %s\n", server.baseUrl().c_str());
    // Output into a pipe is buffered in blocks; without the flush, a program waiting for the
    // address would not see it while the server runs.
    std::fflush(stdout);
    // Counts waits of a tenth of a second: --seconds 5 makes 50 of them, and 0 runs until a
    // signal. A signal is noticed within about one wait.
    for (int tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
