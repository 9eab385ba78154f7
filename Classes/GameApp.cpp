/*
 * Sets the game up at launch, pauses and resumes it with the application, and takes its singletons
 * down at the end. Launch prepares the view and the search paths, loads the player state, applies
 * the settings that depend on it and then starts the boot scene. Going to the background stops
 * animation, sound and network time before saving; coming back restarts the first two and informs
 * the running scene's screens. The folder tables fix the order in which files are looked up.
 */
#include "GameApp.h"

#include "Scene/HbdSceneBase.h"
#include "Scene/HbdSceneBoot.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetTime.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/kputil/BatchNodeMng.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Math.h"
#include "Utility/kputil/Util.h"
#include "Utility/kputil/XmlEditor.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Vector.h"
#include "engine/View.h"

namespace {

constexpr const char* kArchiveExtension = "vle";

// One step of the teardown. The lambdas in the table capture nothing, which is what lets them
// convert to this plain function pointer.
struct STeardown {
    const char* name;
    void (*destroy)();
};

// The order matters: the quest runner lets go of its figures before the player state and the
// master records they read go, and the texts go after every screen helper that may still look
// one up. The API client, the movie player and the master-data reader stay.
const STeardown kTeardown[] = {
    {"Sound", [] { Sound::deleteInstance(); }},
    {"QuestManager", [] { QuestManager::deleteInstance(); }},
    {"Playdata", [] { Playdata::deleteInstance(); }},
    {"VleIF", [] { velorinengine::VleIF::deleteInstance(); }},
    {"DialogBuilder", [] { DialogBuilder::deleteInstance(); }},
    {"NetTime", [] { NetTime::deleteInstance(); }},
    {"TutorialManager", [] { TutorialManager::deleteInstance(); }},
    {"Localization", [] { Localization::deleteInstance(); }},
    {"BatchNodeMng", [] { BatchNodeMng::deleteInstance(); }},
    {"FlashConvert", [] { FlashConvert::deleteInstance(); }},
    {"XmlEditor", [] { XmlEditor::deleteInstance(); }},
    {"Math", [] { Math::deleteInstance(); }},
    {"Util", [] { Util::deleteInstance(); }},
};

// Folders below the package root, in search order; the language folder comes last.
const char* const kPackageFolders[] = {
    "",
    "Character/Hero",
    "Character/Enemy",
    "Character/People",
    "Character/Credit",
    "Effect/",
    "Particle/",
    "Item/",
    "Item/Armor",
    "Item/Consum",
    "Item/Material",
    "Item/Recipe",
    "Item/Weapon",
    "Skill/Enemy",
    "Skill/Hero",
    "Skill/SpAttack",
    "Quest/",
    "Quest/Detail",
    "Quest/Map",
    "Quest/Town",
    "UI/",
    "UI/Map",
    "Setting/",
};

// The language folder is searched between these two lists, so a localized file wins over one of
// the same name in the sound folders but not over one in these.
const char* const kAssetFoldersBeforeLanguage[] = {"Font", "Image", "Movie"};
const char* const kAssetFoldersAfterLanguage[] = {"Sound/Bgm", "Sound/Se", "Sound/Voice"};

bool isJapanese()
{
    return engine::Application::getCurrentLanguage() == engine::LanguageType::Japanese;
}

std::string languageFolder()
{
    // Each language other than Japanese gets the English folder.
    return isJapanese() ? "ja.lproj" : "en.lproj";
}

} // namespace

GameApp::~GameApp()
{
    // Runs the table from top to bottom, so its row order is the order of destruction.
    for (const STeardown& singleton : kTeardown)
        singleton.destroy();
}

const std::vector<std::string>& GameApp::teardownOrder()
{
    // Built from the same table on the first call, so it cannot drift from what the destructor
    // does. The returned reference stays valid between calls.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const STeardown& singleton : kTeardown)
            list.push_back(singleton.name);
        return list;
    }();
    return names;
}

bool GameApp::onLaunch()
{
    engine::Director* director = engine::Director::getInstance();
    // An existing view is kept; one has to be there before the design resolution is set on it
    // below.
    if (director->getView() == nullptr)
        director->setView(engine::View::create("My Game"));
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    director->setProjection(engine::Director::Projection::TwoD);

    // Comes before the player state is loaded and the first scene is created, so that files they
    // look for are found along these paths.
    setSearchPaths();
    director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);

    Playdata* playdata = Playdata::getInstance();
    playdata->load(); // a missing or damaged document leaves the defaults
    playdata->setDebugSetting();
    Localization::setCipher(atcConfiguredPassword(), kArchiveExtension);
    // Puts the materials in the order of the sort kind that the load has just restored, so it must
    // follow load().
    playdata->sortMaterial(playdata->getMaterialSortKind());
    // Volumes are stored as percentages and the sound player takes fractions: 80 becomes 0.8. The
    // cast to float keeps the division from dropping the fraction.
    Sound::getInstance()->setBgmVolume(static_cast<float>(playdata->getBgmVol()) / 100.0f);
    Sound::getInstance()->setSeVolume(static_cast<float>(playdata->getSeVol()) / 100.0f);
    playdata->setTimerVisible(false);

    director->runWithScene(velorin::SceneBoot::createScene(CmMenuNone, false));
    return true;
}

void GameApp::onEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    Sound::getInstance()->enterBackground();
    NetTime::getInstance()->stopTime();
    Playdata::getInstance()->saveDoIfFlag(); // a failed save keeps the state dirty for the next one
}

void GameApp::onEnterForeground()
{
    Sound::getInstance()->enterForeground();
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    engine::Scene* running = director->getRunningScene();
    // The application can come to the front while no scene is running; sound and animation have
    // been resumed by then.
    if (running == nullptr)
        return;
    // A screen may leave the scene while it is told; the copy holds every child until the end.
    std::vector<engine::RefPtr<engine::Node>> children;
    for (engine::Node* child : running->getChildren())
        children.emplace_back(child);
    for (const engine::RefPtr<engine::Node>& child : children) {
        auto* screen = dynamic_cast<velorin::SceneBase*>(child.get());
        // Children that are not a SceneBase are passed over. The timer setting is read anew for
        // each child, so a screen that switches it off also keeps the later ones from being told.
        // Launch sets it to false.
        if (screen != nullptr && Playdata::getInstance()->getTimerVisible())
            screen->onEnterForeground();
    }
}

// Earlier paths win, so a downloaded file replaces the bundled one of the same name. On a phone
// the root is the writable folder; elsewhere it is empty and the paths are relative. An English
// desktop searches the empty path, Package/ and its subfolders, Package/Localized/en.lproj, Font,
// Image, Movie, Localized/en.lproj and then the sound folders.
void GameApp::setSearchPaths()
{
    const engine::Platform platform = engine::Application::getTargetPlatform();
    const bool phone = platform == engine::Platform::Android || platform == engine::Platform::IPhone ||
                       platform == engine::Platform::IPad;
    const std::string root = phone ? engine::FileUtils::shared().getWritablePath() : std::string();

    std::vector<std::string> paths = {root};
    setSearchPathsPackage(paths, root + "Package/");
    for (const char* folder : kAssetFoldersBeforeLanguage)
        paths.emplace_back(folder);
    paths.push_back("Localized/" + languageFolder());
    for (const char* folder : kAssetFoldersAfterLanguage)
        paths.emplace_back(folder);
    engine::FileUtils::shared().setSearchPaths(paths);
}

void GameApp::setSearchPathsPackage(std::vector<std::string>& paths, const std::string& root)
{
    // Without a root the package folders would mix with the plain asset paths, so nothing is
    // added. The call above passes at least "Package/" and never stops here.
    if (root.empty())
        return;
    engine::Log::write("setSearchPathsPackage rootPath=%s\n", root.c_str());
    // Joined without a separator, so the root must end with a slash.
    for (const char* folder : kPackageFolders)
        paths.push_back(root + folder);
    paths.push_back(root + "Localized/" + languageFolder());
}
