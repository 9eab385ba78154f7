#include "PlayRoad.h"

#include "Platform/AndroidJni.h"
#include "Platform/PlatformIF.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/Network/HbdStartLoads.h"
#include "System/ResourcePackages.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "Utility/kputil/XmlEditor.h"
#include "VelorinEngine/VleIF.h"
#include "activity/DesktopActivity.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "gameserver/GameServer.h"
#include "gameserver/SeedLoader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace play {
namespace {

namespace fs = std::filesystem;

// A record's name as the player reads it: master records name a text key.
std::string playerText(const std::string& key, const std::string& fallback)
{
    const std::string text = key.empty() ? std::string() : Localization::getInstance()->getString(key);
    return text.empty() ? fallback : text;
}

std::string heroName(int heroId)
{
    const auto* info = velorinengine::VleIF::getInstance()->getHeroInfo(heroId);
    return playerText(info != nullptr && info->no > 0 ? info->name : "", "hero " + std::to_string(heroId));
}

std::string materialName(int materialId)
{
    const auto* info = velorinengine::VleIF::getInstance()->getMaterialInfo(materialId);
    return playerText(info != nullptr && info->no > 0 ? info->name : "", "material " + std::to_string(materialId));
}

// Until the application object builds the game's search paths, every folder the packages
// unpacked into is one (of the language folders only the device language's), then the assets'
// text folder.
void searchThePackages(const std::string& writable)
{
    std::vector<std::string> paths = {writable + "Package/"};
    const std::string language = Localization::getLanguageFolder();
    std::error_code error;
    for (fs::recursive_directory_iterator it(writable + "Package", error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_directory()) {
            continue;
        }
        if (it->path().extension() == ".lproj" && it->path().filename() != language) {
            it.disable_recursion_pending();
            continue;
        }
        paths.push_back(it->path().string() + "/");
    }
    paths.push_back("Localized/" + Localization::getLanguageFolder());
    engine::FileUtils::shared().setSearchPaths(paths);
}

constexpr const char* kWorkMarker = ".velorin-play";

// The run's folder is emptied first, but only when it is new, empty or made by an earlier run
// (it holds the marker), so a mistyped --work never wipes someone's files.
bool prepareWorkDir(const std::string& dir)
{
    std::error_code error;
    if (fs::exists(dir, error)) {
        const bool ours = fs::exists(fs::path(dir) / kWorkMarker, error);
        if (!ours && !(fs::is_directory(dir, error) && fs::is_empty(dir, error))) {
            return false;
        }
        fs::remove_all(dir, error);
    }
    fs::create_directories(dir, error);
    std::ofstream(fs::path(dir) / kWorkMarker) << "made by the play runner; emptied at its next run\n";
    return fs::exists(fs::path(dir) / kWorkMarker, error);
}

} // namespace

PlayRoad::PlayRoad(PlayOptions options, std::function<void(const std::string&)> say)
    : m_options(std::move(options)), m_say(std::move(say))
{
}

bool PlayRoad::wait(const char* what)
{
    NetCom* net = NetCom::getInstance();
    for (int frame = 0; frame < m_options.frameCap && net->getIsNetProcess(); ++frame) {
        engine::Director::getInstance()->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (net->getIsNetProcess()) {
        m_say(std::string("  ") + what + ": no answer within " + std::to_string(m_options.frameCap) + " frames");
        return false;
    }
    return true;
}

bool PlayRoad::request(const char* what, const std::function<bool()>& send)
{
    if (!send()) {
        m_say(std::string("  ") + what + ": not sent");
        return false;
    }
    if (!wait(what)) {
        return false;
    }
    if (!NetCom::getInstance()->getIsNetResult()) {
        m_say(std::string("  ") + what + ": failed");
        return false;
    }
    return true;
}

bool PlayRoad::startSequence()
{
    NetCom* net = NetCom::getInstance();
    Playdata* pd = Playdata::getInstance();

    if (!request("maintenance check", [&] { return net->getCmServerStatus(); })) {
        return false;
    }
    m_say(std::string("  maintenance check: ") + (net->getIsServerMainte() ? "in maintenance" : "open"));
    if (net->getIsServerMainte()) {
        return false;
    }

    if (!request("version check", [&] { return net->getCmVersion(); })) {
        return false;
    }
    const std::string appVersion = pif::PlatformIF::getAppVersion();
    m_say("  version check: application " + appVersion + ", server wants " + net->getAppNewVersion() + ", packages v" +
          std::to_string(net->getPackageVersion()));
    if (appVersion != net->getAppNewVersion()) {
        m_say("  the application must be updated first");
        return false;
    }

    const bool registered = !pd->getUserUUID().empty();
    if (!request("log-in", [&] { return net->tryUserLogin(); })) {
        return false;
    }
    m_say(std::string("  log-in: ") + (registered ? "returning device" : "new device registered, then logged in"));

    if (!request("server date", [&] { return net->getCmDateTime(); })) {
        return false;
    }
    NetTime::getInstance()->startTime(static_cast<int32_t>(Util::getInstance()->getLocalTimeSec(net->getServerDate())));
    m_say("  server date " + net->getServerDate() + ": the server clock runs");

    // Packages: fetched unless the last run finished and every version is current.
    auto& store = engine::UserDefault::shared();
    const bool refresh = store.getBool("PackageUpdateRefresh", true);
    const std::string folder = pif::PlatformIF::getFilePath() + "/Package";
    int fetched = 0;
    for (const char* package : kResourcePackages) {
        if (!refresh && store.getInteger(package, 0) != 0 && store.getInteger(package, 0) == net->getPackageVersion()) {
            continue;
        }
        if (!request(package,
                     [&] { return net->getDownloadFile(net->getServerUrl() + "/public/package/" + package); })) {
            store.setBool("PackageUpdateRefresh", true);
            store.flush();
            return false;
        }
        const auto bytes = net->getDownloadData();
        if (!pif::PlatformIF::writeFile("Package", package, bytes.data(), static_cast<unsigned>(bytes.size())) ||
            !Util::getInstance()->unzip(folder, package)) {
            m_say(std::string("  ") + package + ": could not be stored or unpacked");
            store.setBool("PackageUpdateRefresh", true);
            store.flush();
            return false;
        }
        pif::PlatformIF::deleteFile("Package", package);
        store.setInteger(package, net->getPackageVersion());
        store.flush();
        m_say(std::string("  package ") + package + ": " + std::to_string(bytes.size()) + " bytes, unpacked");
        ++fetched;
    }
    store.setBool("PackageUpdateRefresh", false);
    store.flush();
    if (fetched == 0) {
        m_say("  packages: all current, none fetched");
    } else {
        // Texts and master data are read anew from what was just unpacked.
        Localization::deleteInstance();
        XmlEditor::deleteInstance();
        velorinengine::VleIF::deleteInstance();
    }
    searchThePackages(engine::FileUtils::shared().getWritablePath());

    pd->resetData();
    for (const SStartLoad& load : startLoads()) {
        if (!request(load.label, [&] { return load.send(*net, *pd); })) {
            return false;
        }
    }
    m_say("  the player's state: " + std::to_string(kStartLoadCount) + " loads done");
    return true;
}

void PlayRoad::describePlayer()
{
    Playdata* pd = Playdata::getInstance();
    NetCom* net = NetCom::getInstance();
    std::ostringstream line;
    line << "  " << (pd->getUserName().empty() ? std::string("(no name)") : pd->getUserName()) << ", level "
         << pd->getValLevel() << ", " << pd->getValGold() << " gold, " << pd->getValCharge() << " gems, stamina "
         << pd->getValStamina() << "/" << pd->getValStaminaMax();
    m_say(line.str());
    m_say("  heroes: " + std::to_string(pd->getHeroNum()) + ", materials: " + std::to_string(pd->getItemMaterialNum()) +
          ", notices: " + std::to_string(net->getGameNotice().size()) + ", gifts: " +
          std::to_string(net->getGiftData().size()) + ", friends: " + std::to_string(net->getMyFriend().size()) +
          ", friend requests: " + std::to_string(net->getReceiveFriend().size()));
    for (const auto& hero : pd->getDataHero()) {
        m_say("    " + heroName(hero.heroId) + " (level " + std::to_string(hero.lv) + ")");
    }
    for (const auto& [materialId, count] : pd->getItemMaterial()) {
        m_say("    " + materialName(materialId) + " x" + std::to_string(count));
    }
    const bool finished = pd->isCompTutorial(10) || pd->isCompTutorial(13);
    m_say(std::string("  tutorial: ") +
          (finished ? "finished, the title routes to home" : "not finished, the title routes to the tutorial"));
}

// Two launches on one new device: the first registers and fetches the packages, the second finds
// them current.
bool PlayRoad::playLaunches(const std::string& appVersion)
{
    activity::DesktopActivity desktop({.className = AndroidJni::kActivityClass, .appVersion = appVersion});
    AndroidJni::registerNatives();
    Localization::setCipher(atcConfiguredPassword(), "vle");

    bool walked = true;
    for (int launch = 1; launch <= 2 && walked; ++launch) {
        m_say(launch == 1 ? "launch 1: a new device" : "launch 2: the same device again");
        Playdata::getInstance()->load();
        NetCom::getInstance()->setServerUrl(m_serverUrl);
        walked = startSequence();
        if (walked) {
            describePlayer();
        } else {
            m_say("play: the start sequence stopped");
        }
        Playdata::getInstance()->saveDoIfFlag();
        NetTime::getInstance()->stopTime();
        // What a relaunch starts without.
        NetCom::deleteInstance();
        Playdata::deleteInstance();
        NetTime::deleteInstance();
        Localization::deleteInstance();
        velorinengine::VleIF::deleteInstance();
        engine::UserDefault::destroyInstance();
    }
    return walked;
}

int PlayRoad::run()
{
    if (!prepareWorkDir(m_options.workDir)) {
        m_say("play: " + m_options.workDir +
              " is not empty and was not made by this runner; give another --work folder");
        return 1;
    }
    engine::FileUtils::shared().setWritablePath(m_options.workDir);
    engine::FileUtils::shared().setResourceRoot(m_options.contentDir + "/assets");
    searchThePackages(engine::FileUtils::shared().getWritablePath());

    // The application's version is the sample game's, kept in the seed the local server starts from.
    gameserver::Seed seed;
    if (!gameserver::loadSeed(m_options.seedFile, seed) && m_options.appVersion.empty()) {
        m_say("play: the seed " + m_options.seedFile + " could not be read; give --app-version");
        return 1;
    }
    const std::string appVersion = m_options.appVersion.empty() ? seed.appVersion : m_options.appVersion;

    std::unique_ptr<gameserver::GameServer> local;
    if (m_options.serverUrl.empty()) {
        local = std::make_unique<gameserver::GameServer>(
            gameserver::GameServer::Options{m_options.seedFile, m_options.contentDir, 0});
        if (!local->seedLoaded() || !local->start()) {
            m_say("play: the local game server could not start");
            return 1;
        }
        m_serverUrl = local->baseUrl();
        m_say("play: local game server at " + m_serverUrl + " (started by this run), writable folder " +
              engine::FileUtils::shared().getWritablePath());
    } else {
        m_serverUrl = m_options.serverUrl;
        m_say("play: game server at " + m_serverUrl + " (running elsewhere), writable folder " +
              engine::FileUtils::shared().getWritablePath());
    }
    m_say("play: the application reports version " + appVersion);

    const bool walked = playLaunches(appVersion);
    if (walked) {
        m_say("play: the road ends here for now: the screens (title, home, quests, menus) are not built yet, so the "
              "run stops after the start sequence's data.");
    }
    if (local) {
        local->stop();
    }
    return walked ? 0 : 1;
}

} // namespace play
