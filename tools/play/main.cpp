// The headless runner: plays the game against the local game server (or, with --server, one running
// elsewhere), narrating each step.
#include "PlayRoad.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

// Turns the command line into play options, sends the engine's log to standard output or nowhere,
// runs the roads and hands their result back as the exit code. Defaults are set first, so an
// option overrides them; a repeated option takes its last value, except --road, which adds to the
// list. An unknown word, or an option missing its value, prints the usage and returns 2 before a
// road is run. The work folder is removed after run() has returned, and only when --work did not
// name it.
int main(int argc, char** argv)
{
    play::PlayOptions options;
    options.contentDir = VELORIN_CONTENT_OUT;
    options.seedFile = VELORIN_SOURCE_DIR "/content/server/seed.json";
    // The process id gives two runs going on at the same time different folders.
    options.workDir =
        (std::filesystem::temp_directory_path() / ("velorin-play-" + std::to_string(::getpid()))).string();
    bool verbose = false;
    bool ownWorkDir = true; // a folder given with --work is left for the user to look at
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc) {
            options.contentDir = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seedFile = argv[++i];
        } else if (arg == "--server" && i + 1 < argc) {
            options.serverUrl = argv[++i];
        } else if (arg == "--app-version" && i + 1 < argc) {
            options.appVersion = argv[++i];
        } else if (arg == "--work" && i + 1 < argc) {
            options.workDir = argv[++i];
            ownWorkDir = false;
        } else if (arg == "--road" && i + 1 < argc) {
            // "--road 4", "--road 1,2,5", repeatable
            std::string list = argv[++i];
            // The <= allows one more turn when start equals the size, so an empty list or a
            // trailing comma yields an empty item, which is refused. For "1,2" the comma at 1
            // gives "1" and start 2; then find() returns npos, min() makes it 3, the item is "2"
            // and start 4 ends the loop.
            for (size_t start = 0; start <= list.size();) {
                const size_t comma = std::min(list.find(',', start), list.size());
                const std::string item = list.substr(start, comma - start);
                // The size is tested first, so item[0] is looked at only in an item of one
                // character; "12" is refused just as "6" is.
                const bool known = item.size() == 1 && item[0] >= '1' && item[0] <= '7' && item[0] != '6';
                if (!known) {
                    std::fprintf(stderr, "play: no road \"%s\" (roads 1 to 5 and 7; road 6 is --background)\n",
                                 item.c_str());
                    return 2;
                }
                options.roads.push_back(item[0] - '0');
                start = comma + 1;
            }
        } else if (arg == "--finished-tutorial") {
            options.finishedTutorial = true;
        } else if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--background") {
            options.background = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: play [--road N[,N...]]... [--server URL] [--finished-tutorial] "
                                 "[--app-version V] [--content DIR] [--seed FILE] [--work DIR] [--debug] "
                                 "[--background] [--verbose]\n"
                                 "  --road N             only the chosen roads (default 1 to 5 and 7; against a "
                                 "server elsewhere 3 only when chosen)\n"
                                 "  --server URL         play against a game server already running there instead "
                                 "of starting the local one\n"
                                 "  --finished-tutorial  the devices start as players who finished the tutorial "
                                 "(a server given with --server must have been started with it)\n"
                                 "  --debug              road 7 too: the debug overlay and each debug screen "
                                 "(development builds)\n"
                                 "  --background         road 6: the chosen roads with the application sent to the "
                                 "background and back at each step that waits\n");
            return 2;
        }
    }
    // The game's own debug log is for --verbose; the narration goes to standard output.
    engine::Log::setSink(verbose ? engine::LogSink::Stdout : engine::LogSink::Null);
    play::PlayRoad road(options, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    const int result = road.run();
    if (ownWorkDir) {
        // With an error code remove_all does not throw, so a folder that cannot be removed leaves
        // the result of the run as it is.
        std::error_code error;
        std::filesystem::remove_all(options.workDir, error);
    }
    return result;
}
