/*
 * Plays the game through scripted roads against a game server and tells what happens on the way.
 * run() prepares the work folder, clock, server and road list, then launches up to three devices,
 * each with its own folder, and plays the chosen roads in a fixed order. The roads drive the
 * screens through one ScreenDriver, whose frame callback, narrateFrame, reports new requests,
 * screens and title steps. Launch and road methods return whether they got where they should, and
 * a failure makes run() skip the remaining roads but still reach the summary and the teardown. The
 * narration state is shared by all roads and partly reset at each launch.
 */
#include "PlayRoad.h"

#include "PlayWatch.h"

#include "GameApp.h"
#include "Layer/HbdLayerDownload.h"
#include "Layer/HbdLayerLoading.h"
#include "Platform/AndroidJni.h"
#include "Scene/HbdSceneTitle.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "activity/DesktopActivity.h"
#include "driver/RoadBackground.h"
#include "driver/RoadBlacksmithShop.h"
#ifdef VELORIN_DEBUG_TOOLS
#include "driver/RoadDebug.h"
#endif
#include "driver/RoadHome.h"
#include "driver/RoadOne.h"
#include "driver/RoadOther.h"
#include "driver/RoadQuest.h"
#include "driver/RoadTavern.h"
#include "driver/RoadTutorial.h"
#include "driver/ScreenDriver.h"
#include "gameserver/GameServer.h"
#include "gameserver/SeedLoader.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace play {
namespace {

namespace fs = std::filesystem;

// Written as soon as the folder exists and looked for by the next run. With another name, folders
// left by earlier runs would be refused as someone else's.
constexpr const char* kWorkMarker = ".velorin-play";

// The run's folder is emptied first, but only when it is new, empty or made by an earlier run
// (it holds the marker), so a mistyped --work never wipes someone's files.
bool prepareWorkDir(const std::string& dir)
{
    std::error_code error;
    if (fs::exists(dir, error)) {
        const bool ours = fs::exists(fs::path(dir) / kWorkMarker, error);
        // The directory test is needed beside is_empty, which is also true for a regular file of
        // zero length; such a file is refused.
        if (!ours && !(fs::is_directory(dir, error) && fs::is_empty(dir, error)))
            return false;
        fs::remove_all(dir, error);
    }
    fs::create_directories(dir, error);
    std::ofstream(fs::path(dir) / kWorkMarker) << "made by the play runner; emptied at its next run\n";
    // The calls above report errors through the code instead of throwing, and nobody looks at it
    // in between. A folder that could not be made or written to shows up here by its missing
    // marker.
    return fs::exists(fs::path(dir) / kWorkMarker, error);
}

// Returns null for a step it has no words for, which the caller takes as nothing to say.
const char* titleStepWords(int sequence)
{
    using velorin::SceneTitle;
    switch (sequence) {
    case SceneTitle::SeqPushStart: return "waits for the start button";
    case SceneTitle::SeqSvrStatus: return "asks whether the server is in maintenance";
    case SceneTitle::SeqAppUpdate: return "compares the application's version with the server's";
    case SceneTitle::SeqUserLogin: return "logs in (registering a new device first) and starts the server clock";
    case SceneTitle::SeqDownload: return "checks the resource packages";
    case SceneTitle::SeqSvrLoad: return "loads the player's state";
    case SceneTitle::SeqLoading: return "warms the menu pictures up";
    case SceneTitle::SeqSceneNext: return "routes by the tutorial steps done";
    default: return nullptr;
    }
}

std::string pathOf(const std::string& url, const std::string& base)
{
    // Requests to the game server are shown by path only; a URL that does not start with the base
    // is kept whole, so a request to another host stands out.
    return url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
}

} // namespace

// The activity is made at the device's first launch and kept for later ones, so a null activity
// means the device has not been launched. The folder ends with a separator because it is handed
// over as the writable path.
struct PlayRoad::Device {
    std::string folder;
    std::unique_ptr<activity::DesktopActivity> activity;
};

// Everything that lasts across frames and roads. The road objects hold references to driver, so
// driver has to stand before them and stay at its address; run() assigns a new value to it rather
// than replacing the object. Members go in reverse order, so away, which uses both driver and app,
// is destroyed before them.
struct PlayRoad::Narration {
    explicit Narration(PlayWatch::Say say) : watch(std::move(say)) {}
    driver::ScreenDriver driver;
    driver::RoadOne road{driver};
    driver::RoadQuest quest{driver};
    driver::RoadOther other{driver};
    driver::RoadHome home{driver};
    PlayWatch watch;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<driver::RoadBackground> away;  // road 6 only
    activity::DesktopActivity* activity = nullptr; // of the device the last launch played
    std::string screen;
    int titleSequence = -1;
    bool downloadShown = false;
    bool loadingShown = false;
    // How far into the client's list of sent requests the narration has come. It only makes sense
    // together with that list, so the two are reset in the same place.
    size_t requestsSaid = 0;
    int requestCount = 0;
};

PlayRoad::PlayRoad(PlayOptions options, std::function<void(const std::string&)> say)
    : m_Options(std::move(options)), m_Say(std::move(say)),
      m_Narration(std::make_unique<Narration>([this](const std::string& line) { m_Say(line); }))
{
}

// Defined here because Narration is complete only in this source.
PlayRoad::~PlayRoad() = default;

// Runs as the driver's frame callback, and once more by hand after a launch or the tutorial, so
// that the last frame's news comes out before the closing line. It compares the present state with
// what was last said and speaks only about differences.
void PlayRoad::narrateFrame()
{
    Narration& n = *m_Narration;
    const auto& sent = engine::HttpClient::getInstance()->getSentRequests();
    // Several requests can go out between two frames, so it catches up on each one not yet said.
    // The list itself is left alone until the next launch clears it.
    for (; n.requestsSaid < sent.size(); ++n.requestsSaid) {
        const auto& request = sent[n.requestsSaid];
        ++n.requestCount;
        const std::string path = pathOf(request.url, m_ServerUrl);
        n.watch.countRequest(path);
        m_Say(std::string("    request ") + (request.method == engine::HttpRequest::Method::Get ? "GET  " : "POST ") +
              path);
    }
    const std::string screen = n.driver.screenName();
    // A change seen during a transition is not recorded either, so it is still a change on a later
    // frame and is said once the transition has ended.
    if (screen != n.screen && !engine::Director::getInstance()->isTransitionRunning()) {
        n.screen = screen;
        m_Say("  screen " + screen + ": " + screenWords(screen));
        // Forgets the title's step, so that a return to the title reports its first step again
        // even when it is the one last seen.
        n.titleSequence = -1;
        n.watch.countScreen(screen);
    }
    n.watch.frame(n.driver);
    if (screen == "SceneTitle") {
        const int sequence = n.driver.sequence();
        if (sequence != n.titleSequence) {
            n.titleSequence = sequence;
            if (const char* words = titleStepWords(sequence))
                m_Say(std::string("    the title ") + words);
        }
        const bool download = n.driver.find({10, velorin::SceneTitle::kDownloadLayerTag}) != nullptr;
        // Said on the frame the window appears. The flag follows the window, so one that closes
        // and opens again on the title is said a second time.
        if (download && !n.downloadShown)
            m_Say("    window LayerDownload: fetching and installing the resource packages");
        n.downloadShown = download;
        const bool loading = n.driver.find({10, velorin::SceneTitle::kLoadingLayerTag}) != nullptr;
        if (loading && !n.loadingShown)
            m_Say("    screen LayerLoading: the loading picture while the menu's sprite sheets load");
        n.loadingShown = loading;
    }
}

// One line with the name, level, purse and heroes, read from the game's own player data, so it
// shows what the client believes after a road and not what the server holds.
void PlayRoad::describePlayer()
{
    Playdata* pd = Playdata::getInstance();
    std::ostringstream line;
    line << "  the player: " << (pd->getUserName().empty() ? std::string("(no name yet)") : pd->getUserName())
         << ", level " << pd->getValLevel() << ", " << pd->getValGold() << " gold, " << pd->getValCharge() << " gems, "
         << pd->getHeroNum() << " heroes";
    for (const auto& hero : pd->getDataHero()) {
        const auto* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
        // Heroes the master data does not know are shown by number, such as "hero 12".
        const std::string name =
            info != nullptr && info->no > 0 ? Localization::getInstance()->getString(info->name) : std::string();
        // The first hero is recognised by its address, which works only while the loop takes the
        // heroes by reference; a copy would never match.
        line << (&hero == &pd->getDataHero().front() ? ": " : ", ")
             << (name.empty() ? "hero " + std::to_string(hero.heroId) : name) << " (level " << hero.lv << ")";
    }
    m_Say(line.str());
}

void PlayRoad::beginBackgroundRoad(const std::string& road)
{
    // Without the background option there is no such object and the call does nothing, so roads
    // can announce themselves unconditionally.
    if (m_Narration->away)
        m_Narration->away->beginRoad(road);
}

// Starts or restarts the game as one device and plays the road from the title onwards. Returns the
// name of the screen it arrived at, or an empty string when the road stopped, so a caller can
// either test for empty or compare with the screen it expects.
std::string PlayRoad::playLaunch(Device& device, const std::string& what)
{
    m_Say(what);
    // Uses the part before the colon: "launch 1: a new device" is recorded as "road 1, launch 1".
    // Without a colon the whole text is taken.
    beginBackgroundRoad("road 1, " + what.substr(0, what.find(':')));
    Narration& n = *m_Narration;
    // Comes before the activity and the game start, so that what the game saves goes into this
    // device's folder and not into that of the device played before.
    engine::FileUtils::shared().setWritablePath(device.folder);
    if (!device.activity) {
        device.activity = std::make_unique<activity::DesktopActivity>(activity::DesktopActivity::Settings{
            .className = AndroidJni::kActivityClass, .appVersion = m_Options.appVersion});
        AndroidJni::registerNatives();
    }
    n.activity = device.activity.get();
    // Emptied so that the first screen is said even when the previous device ended on the same
    // one.
    n.screen.clear();
    n.requestsSaid = 0;
    n.requestCount = 0;
    // Goes with requestsSaid above: clearing only the list would leave the index past its end and
    // silence the next requests.
    engine::HttpClient::getInstance()->clearSentRequests();
    const bool walked = n.road.play(n.app, m_ServerUrl);
    narrateFrame();
    if (!walked) {
        m_Say("play: the road stopped on " + n.driver.screenName());
        return {};
    }
    m_Say("  arrived at " + n.driver.screenName() + " after " + std::to_string(n.driver.frame()) + " frames and " +
          std::to_string(n.requestCount) + " requests");
    describePlayer();
    return n.driver.screenName();
}

// Describes the quest the quest road last played, as "quest 3 (name)", or "quest 3" alone when the
// master data has no entry for it.
std::string PlayRoad::questWords() const
{
    const int quest = m_Narration->quest.getQuestNo();
    const auto* info = velorinengine::VleIF::getInstance()->getQuestInfo(quest);
    const std::string name = info != nullptr && info->no > 0 ? Localization::getInstance()->getString(info->name) : "";
    return "quest " + std::to_string(quest) + (name.empty() ? "" : " (" + name + ")");
}

// The flag cleared says which outcome is to be played, road two's win or road three's loss, and
// picks the matching words. The return value tells whether that outcome was reached. Expects a
// device already at home.
bool PlayRoad::playQuestRoad(const char* name, const char* course, bool cleared)
{
    Narration& n = *m_Narration;
    m_Say(std::string(name) + ": " + course);
    beginBackgroundRoad(name);
    n.watch.watchPlayer(name);
    const bool walked =
        cleared ? n.quest.playRoadTwo(driver::roadTwoScript()) : n.quest.playRoadThree(driver::roadThreeScript());
    // Called on both outcomes, ahead of the early return, so that each watchPlayer has its
    // endRoad.
    n.watch.endRoad(walked ? "walked" : "stopped on " + n.driver.screenName());
    if (!walked) {
        m_Say("play: " + std::string(name) + " stopped on " + n.driver.screenName());
        return false;
    }
    m_Say("  " + std::string(name) + " ends at " + n.driver.screenName() + ": " + questWords() +
          (cleared ? " cleared" : " lost") + " after " + std::to_string(n.quest.getQuestFrames()) + " frames of play");
    describePlayer();
    return true;
}

namespace {

// The active deck's places by hero name ("-" for an empty place).
std::string activeDeckWords()
{
    Playdata* pd = Playdata::getInstance();
    // The deck number is counted from 0 in the player data and from 1 in the text.
    std::string words = "deck " + std::to_string(pd->getDataUseParty() + 1) + ":";
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
        const SPlaydataHero* hero = pd->getDataPartyHero(slot);
        const auto* info = hero != nullptr ? velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId) : nullptr;
        // A hero missing from the master data is shown as "-" too, the same as an empty place.
        words += std::string(slot == 0 ? " " : ", ") +
                 (info != nullptr && info->no > 0 ? Localization::getInstance()->getString(info->name) : "-");
    }
    return words;
}

} // namespace

bool PlayRoad::chosen(int road) const
{
    // Reads the list run() settles on, with its defaults filled in, and not the one in the
    // options.
    return std::find(m_Roads.begin(), m_Roads.end(), road) != m_Roads.end();
}

// Plays on from where the new device's launch ended. The out parameter is cleared at the start and
// set only after the tutorial has reached home, so it is valid on every return.
bool PlayRoad::playRoadFour(bool& reachedHome)
{
    Narration& n = *m_Narration;
    reachedHome = false;
    m_Say("road 4: the tutorial on the new device, from the prologue's pictures through its battles, the "
          "tutorial's home visits, quest selections, results, blacksmith and tavern to the normal home");
    beginBackgroundRoad("road 4");
    n.watch.watchPlayer("road 4");
    driver::RoadTutorial tutorial(n.driver, [this](const std::string& line) { m_Say("    " + line); });
    bool walked = tutorial.playToHome();
    narrateFrame();
    if (!walked) {
        // A stop caused by a failed request is marked as such, which separates trouble with the
        // server from a script that lost its way on a screen.
        const std::string where =
            n.driver.screenName() + (tutorial.stoppedAtNetworkError() ? " (a request failed)" : "");
        n.watch.endRoad("stopped on " + where);
        m_Say("play: road 4 stopped on " + where);
        return false;
    }
    n.watch.endRoad();
    reachedHome = true;
    m_Say("  road 4 ends at " + n.driver.screenName() + " after " + std::to_string(tutorial.getTalksShown()) +
          " talks and " + std::to_string(tutorial.getQuestionsShown()) + " questions");
    describePlayer();
    return true;
}

// Announces the leg before playing it, so when one stops, the last "leg:" line tells which it was.
bool PlayRoad::playLeg(const char* what, const std::function<bool()>& leg)
{
    m_Say("  leg: " + std::string(what));
    if (leg())
        return true;
    m_Say("play: the leg stopped on " + m_Narration->driver.screenName());
    return false;
}

// The legs are chained with walked, so the first that stops keeps the later ones from starting,
// yet control still passes endRoad below. Each leg counts on beginning at home, which the one
// before it has to restore.
bool PlayRoad::playRoadFive(const std::string& searchCode)
{
    Narration& n = *m_Narration;
    m_Say("road 5: the menu screens, each a leg from home and back");
    beginBackgroundRoad("road 5");
    n.watch.watchPlayer("road 5");
    const auto say = [this](const std::string& line) { m_Say("  " + line); };
    // Brings the game to an idle home first, since the first leg opens with a touch on the footer.
    bool walked = n.quest.toIdleHome();
    walked = walked && playLeg(
                           "the tavern: the footer tab, the first two places of the party swapped, the home "
                           "tab, which saves the decks",
                           [this, &n] {
                               // The party is printed on both sides of the leg, so the swap of the
                               // first two places can be seen in the output.
                               m_Say("  the party before: " + activeDeckWords());
                               const bool played = driver::RoadTavern(n.driver).playDeckEditLeg();
                               m_Say("  the party after: " + activeDeckWords());
                               return played;
                           });
    walked = walked && playLeg(
                           "the blacksmith tab (a power-up and a sale), the shop tab (an item bought), home",
                           [&n, &say] {
                               // The leg passes only when home is idle again too; otherwise the
                               // next one would begin on the wrong screen or under an open window.
                               return driver::RoadBlacksmithShop(n.driver, say).playFromHome() && n.quest.toIdleHome();
                           });
    walked = walked && playLeg(
                           "the other menu: both volumes, the hero book and a hero's detail, the monster and "
                           "boss books, the staff credits, the help, inquiry and terms pages, a gift code; home",
                           [&n] { return n.other.playOtherMenu() && n.quest.toIdleHome(); });
    walked = walked && playLeg(
                           "the home's gift box, its first present received; the rental heroes, the first offer "
                           "of a kind the player holds none of rented",
                           [&n] { return n.home.playGiftsAndRentals() && n.quest.toIdleHome(); });
    walked =
        walked && playLeg(
                      "the shop again: the material box extended, the stamina refilled, gems exchanged for "
                      "the gold a purchase lacks, a bag of gems through the store and its charge log; home",
                      [&n, &say] {
                          // The store belongs to the activity of the device last launched, hence
                          // the pointer kept by playLaunch; null is passed when no device has been
                          // launched.
                          return driver::RoadBlacksmithShop(n.driver, say)
                                     .playShopGemsFromHome(n.activity != nullptr ? &n.activity->store() : nullptr) &&
                                 n.quest.toIdleHome();
                      });
    // Follows the legs that rent a hero and buy gems, as this one spends gems to keep a rental
    // hero. It also sells a hero, so the party can differ from here on.
    walked = walked && playLeg(
                           "the tavern again: the rental hero kept for its gems, a hero the tavern lets go sold; "
                           "home",
                           [&n, &say] { return driver::RoadTavern(n.driver, say).playContractAndSaleLeg(); });
    // The text is a temporary string; its c_str() stays valid because the temporary lives until
    // playLeg has returned.
    walked = walked &&
             playLeg(("the tavern's friends: the first request accepted, the code " + searchCode +
                      " searched and its player asked; home")
                         .c_str(),
                     [&n, &say, &searchCode] { return driver::RoadTavern(n.driver, say).playFriendsLeg(searchCode); });
    n.watch.endRoad(walked ? "walked" : "stopped on " + n.driver.screenName());
    if (walked) {
        // The results are read from the road objects themselves, which hold what their legs
        // received and rented; they are reported only when the whole road was walked.
        m_Say("  road 5 ends at " + n.driver.screenName() + "; the gift code " +
              (n.other.getGiftReceived() ? "gave a present" : "gave nothing") + ", " +
              std::to_string(n.home.getGiftsReceived()) + (n.home.getGiftsReceived() == 1 ? " present" : " presents") +
              " received, " + (n.home.getRented() ? "a rental hero taken" : "no rental hero offered"));
        describePlayer();
    }
    return walked;
}

bool PlayRoad::playDebugRoad()
{
#ifdef VELORIN_DEBUG_TOOLS
    // Starts on whatever screen the game is on and launches nothing, so a device has to be running
    // already.
    Narration& n = *m_Narration;
    m_Say("road 7: the debug overlay on " + n.driver.screenName() +
          ": its menu, the hero, item, quest and monster book cheats, three read-only requests of the request "
          "tester, the web-view test page");
    n.watch.watchPlayer("road 7");
    const bool walked = driver::RoadDebug(n.driver, m_Say).play();
    n.watch.endRoad(walked ? "walked" : "stopped on " + n.driver.screenName());
    if (!walked) {
        m_Say("play: road 7 stopped on " + n.driver.screenName());
        return false;
    }
    m_Say("  road 7 ends at " + n.driver.screenName());
    describePlayer();
    return true;
#else
    // Leaving the road out counts as success, so asking for it in a release build does not change
    // the exit code.
    m_Say("play: road 7 is left out: this is a release build, which has no debug tools");
    return true;
#endif
}

// The whole run from setup to exit code. Returns 1 when the setup fails, when a road or launch
// does not end where expected, or when a background check fails, and 0 otherwise.
int PlayRoad::run()
{
    // Comes before everything else, since the device folders lie below this one and have to start
    // empty for the devices to count as new.
    if (!prepareWorkDir(m_Options.workDir)) {
        m_Say("play: " + m_Options.workDir +
              " is not empty and was not made by this runner; give another --work folder");
        return 1;
    }
    engine::FileUtils::shared().setResourceRoot(m_Options.contentDir + "/assets");
    // The runner plays far faster than real time: the game's clock (battle timers, stopwatches,
    // dates) is the frame clock from now on, so a quest plays as it would at 60 frames a second.
    // It starts on a whole second, as timers read whole milliseconds: the same seed and touches
    // then give the same run whenever it is played.
    const int64_t now = engine::Clock::shared().nowMicros();
    // Rounds down to the second: 12,345,678 microseconds become 12,000,000.
    engine::Clock::shared().useVirtual(now - now % 1000000);

    gameserver::Seed seed;
    // The seed is read here as well as by the server, for the application version and the friend
    // code road 5 searches. With a version given by option an unreadable seed is tolerated, as
    // loadSeed then leaves the built-in one in place.
    if (!gameserver::loadSeed(m_Options.seedFile, seed) && m_Options.appVersion.empty()) {
        m_Say("play: the seed " + m_Options.seedFile + " could not be read; give --app-version");
        return 1;
    }
    if (m_Options.appVersion.empty())
        m_Options.appVersion = seed.appVersion;

    std::unique_ptr<gameserver::GameServer> local;
    if (m_Options.serverUrl.empty()) {
        // Held by pointer so that its absence can stand for a server running elsewhere; the tests
        // of local below all ask that question.
        local = std::make_unique<gameserver::GameServer>(
            gameserver::GameServer::Options{m_Options.seedFile, m_Options.contentDir, 0, m_Options.finishedTutorial});
        if (!local->seedLoaded() || !local->start()) {
            m_Say("play: the local game server could not start");
            return 1;
        }
        m_ServerUrl = local->baseUrl();
        m_Say("play: local game server at " + m_ServerUrl + " (started by this run)");
    } else {
        m_ServerUrl = m_Options.serverUrl;
        m_Say("play: game server at " + m_ServerUrl + " (running elsewhere)");
    }
    Narration& n = *m_Narration;
    m_Roads = m_Options.roads;
    if (m_Roads.empty()) {
        // Road 6 is not in the list because it is no road of its own: the background option lays
        // it over the others.
        m_Roads = {1, 2, 3, 4, 5};
#ifdef VELORIN_DEBUG_TOOLS
        m_Roads.push_back(7);
#endif
        // Only the local server is known to seed a weak party; a server elsewhere plays road 3 when asked.
        if (!local)
            m_Roads.erase(std::find(m_Roads.begin(), m_Roads.end(), 3));
    }
    // The test keeps 7 from being listed twice when the default or the options already have it.
    if (m_Options.debug && !chosen(7))
        m_Roads.push_back(7);
    std::string roadList;
    // The order in which the roads are played, not the order they were asked for: 3 and 1 are
    // shown as "1, 3". It has to be kept in step with the blocks further down.
    for (int road : {1, 4, 2, 5, 3, 7})
        if (chosen(road))
            roadList += (roadList.empty() ? "" : ", ") + std::to_string(road);
    if (!local && !chosen(3))
        m_Say("play: road 3 is left out: it needs a device with a weak party, which only the local game server is "
              "known to seed (--road 3 trusts this server with it)");
    m_Say("play: roads " + roadList + "; the application reports version " + m_Options.appVersion + "; folders below " +
          m_Options.workDir);
    // Assigns into the existing driver, which the road objects already refer to. The frame
    // callback is set afterwards, as the assignment would replace one set before.
    m_Narration->driver = driver::ScreenDriver([this](const std::string& message) { m_Say("play: " + message); });
    m_Narration->driver.setOnFrame([this] { narrateFrame(); });
    if (m_Options.background) {
        m_Say("road 6: roads " + roadList +
              " with the application sent to the background and back once at each screen step that waits for a "
              "finger or an answer");
        // The app and the activity are handed over as functions because neither exists yet and
        // both change with the launches; a pointer taken now would stay null.
        m_Narration->away = std::make_unique<driver::RoadBackground>(
            m_Narration->driver, [this] { return m_Narration->app.get(); },
            [this](const std::string& line) { m_Say(line); });
        m_Narration->away->setPendingAnswers(
            [this] { return m_Narration->activity != nullptr ? m_Narration->activity->pendingAnswers() : 0; });
        m_Narration->away->attach();
    }

    bool walked = true;
    // Three folders keep the saved data apart, so each device is new to the server at its first
    // launch: the first for roads 1 and 4, the second for a player seeded past the tutorial, the
    // third for the weak party of road 3.
    Device first{(fs::path(m_Options.workDir) / "device-1").string() + "/", nullptr};
    Device second{(fs::path(m_Options.workDir) / "device-2").string() + "/", nullptr};
    Device third{(fs::path(m_Options.workDir) / "device-3").string() + "/", nullptr};
    Device* player = nullptr; // the device at home that roads 2, 5 and 7 play on
    std::string arrival;      // where road 1's new device arrived (home once road 4 took it there)
    // Road 4 continues from the screen launch 1 arrives at, so choosing only road 4 plays this
    // launch as well.
    if (chosen(1) || chosen(4)) {
        n.watch.watchPlayer("road 1");
        arrival = playLaunch(first, "launch 1: a new device");
        walked = !arrival.empty();
        n.watch.endRoad(walked ? "walked" : "stopped on " + n.driver.screenName());
        // A new device that lands at home was registered past the tutorial, which leaves road 4
        // nothing to play and gives the other roads their device.
        if (walked && arrival == "SceneHome") {
            player = &first;
            if (chosen(4))
                m_Say("play: road 4 is left out: this server registers new devices as players who finished the "
                      "tutorial");
        } else if (walked && chosen(4)) {
            bool home = false;
            walked = playRoadFour(home);
            if (home)
                arrival = "SceneHome";
            // Against the local server the other roads take the seeded device, whose figures
            // they were written for; a server elsewhere has only this one.
            if (home && !local)
                player = &first;
        }
    }
    // Road 3 is not among them, since it brings a device of its own.
    const bool needsHome = chosen(2) || chosen(5) || chosen(7);
    // Reached with only road 2 chosen, for instance, or after road 4 on the local server, where
    // the tutorial's player is deliberately not reused.
    if (walked && needsHome && player == nullptr) {
        if (!local) {
            m_Say("play: this server starts new devices at the tutorial and no device of this run finished it; start "
                  "it with --finished-tutorial and give play --finished-tutorial, or choose road 4");
            walked = false;
        } else {
            // The fast way to the other roads: a player the local server seeds as past the tutorial.
            local->setFinishedTutorial(true);
            player = &second;
            walked = playLaunch(second, "launch 2: another new device, seeded as having finished the tutorial") ==
                     "SceneHome";
            // The flag is in force only around the launch, because the device registers during it;
            // afterwards the option's own setting applies again.
            local->setFinishedTutorial(m_Options.finishedTutorial);
        }
    }
    // Road 1's relaunch: the device at home, or else the new device, which arrives where it did.
    Device* again = player != nullptr ? player : &first;
    if (walked && chosen(1) && again->activity) {
        // With road 1 alone the device is still in the tutorial and has to come back to the screen
        // it reached before. After road 4 on the local server that is "SceneHome", as the tutorial
        // is then done.
        const std::string expected = player != nullptr ? "SceneHome" : arrival;
        n.watch.watchPlayer("road 1, again");
        walked = playLaunch(*again, "launch again: the same device, its packages current") == expected;
        n.watch.endRoad(walked ? "walked" : "stopped on " + n.driver.screenName());
    }
    if (walked && chosen(2)) {
        walked = playQuestRoad("road 2",
                               "home, the quest tab, the first open quest, its story and detail, yes, a helper, the "
                               "party, start; the quest to its clear; the result's windows; home",
                               true);
    }
    // On the device of road 2, whose own hero wears its armour from the start of its recipe line.
    if (walked && chosen(5)) {
        std::string searchCode;
        // Picks the first listed player who is offered as a helper, so that there is someone to
        // ask for friendship. The code stays empty when the seed has no such player; the built-in
        // seed gives its one helper's.
        for (const gameserver::Player& other : seed.players)
            if (searchCode.empty() &&
                std::find(seed.helperIds.begin(), seed.helperIds.end(), other.userId) != seed.helperIds.end())
                searchCode = other.userCode;
        walked = playRoadFive(searchCode);
    }
    if (walked && chosen(3)) {
        // A server elsewhere is trusted to give this new device a party too weak for the newest quest.
        if (local) {
            // Both settings have to be made before the launch, when the device registers. They are
            // not taken back, because no new device follows.
            local->setFinishedTutorial(true);
            local->setWeakParty(true);
        }
        // The quest starts only after an arrival at home; on any other screen the && skips it and
        // the run counts as stopped.
        walked = playLaunch(third, std::string("launch 4: another new device, which ") +
                                       (local ? "the local server seeds" : "the server is trusted to give") +
                                       " a weak party (level 1, unequipped, no friends) and the marsh quest open") ==
                     "SceneHome" &&
                 playQuestRoad("road 3",
                               "the newest open quest, too hard for the weak party: a wipe-out, the game-over popup, "
                               "the retire result, home",
                               false);
    }
    // Played last, on the device launched most recently, which is road 3's when that road was
    // chosen. Its cheats change the player's data, so no other road comes after it.
    if (walked && chosen(7)) {
        beginBackgroundRoad("road 7");
        walked = playDebugRoad();
    }
    // Printed after a stopped road too, with what was watched up to there.
    m_Narration->watch.summary();
    if (m_Narration->away) {
        for (const std::string& line : m_Narration->away->table())
            m_Say(line);
        // A failed background check fails the run even when every road was walked to its end.
        walked = walked && m_Narration->away->allPassed();
        // Detached while the app still exists, since its callback asks for it.
        m_Narration->away->detach();
    }
    // Taken down from the inside out: the app first, then the network object it used, and the
    // server last, so that nothing is left running against a server already gone.
    m_Narration->app.reset();
    NetCom::deleteInstance();
    if (local)
        local->stop();
    return walked ? 0 : 1;
}

} // namespace play
