/*
 * Brings process-wide state back to a fixed start in three steps: game, activity, engine.
 * Singletons are deleted, while settings and installed callbacks held outside the instances are
 * put back by calls of their own. The engine step also builds anew what a test needs to run: a
 * view on the director, the virtual clock, the random seeds and a capturing log.
 */
#include "support/FreshState.h"

#include "support/Harness.h"

#include "Platform/PifPost.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/HbdMovie.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/Network/NetTimeSource.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/BatchNodeMng.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Math.h"
#include "Utility/kputil/Util.h"
#include "Utility/kputil/XmlEditor.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"
#include "activity/Env.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "engine/BMFontConfiguration.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TMXMapInfo.h"
#include "engine/TextureCache.h"
#include "engine/TextureKey.h"
#include "engine/UserDefault.h"
#include "engine/View.h"
#include "engine/WebView.h"

namespace testing_support {
namespace {

// The game first: its singletons hold engine objects, HTTP requests and activity listeners.
void resetGame()
{
    QuestManager::deleteInstance();    // its figures and the game layer it holds
    TutorialManager::deleteInstance(); // the same for the tutorial's battle
    NetCom::deleteInstance();          // its requests in flight are cancelled with the HTTP client below
    Playdata::deleteInstance();
    // These are static and not tied to the instance deleted above, so each needs its own call; the
    // same goes for the other settings and seams below.
    Playdata::setSaveStorage({}, {});
    Playdata::setFriendListSource({});
    NetTime::deleteInstance();
    NetTime::setManualTicking(false);
    setNetTimeSource({});
    Movie::deleteInstance();
    Sound::deleteInstance();
    BatchNodeMng::deleteInstance();
    FlashConvert::deleteInstance();
    Math::deleteInstance();
    Util::deleteInstance();
    Localization::deleteInstance();
    Localization::resetSettings();
    XmlEditor::deleteInstance();
    velorinengine::VleIF::deleteInstance();
    velorinengine::VleManager::deleteInstance(); // with it the document loader
    velorinengine::VleManager::resetSettings();
    // A lookup or services object set up by one test must not be reachable from the next.
    MasterLookup::install(nullptr);
    BattleServices::setCurrent(nullptr);
}

void resetActivity()
{
    pif::PifPost::clearAll();
    activity::Env::shared().reset();
}

void resetEngine()
{
    engine::HttpClient::destroyInstance();
    engine::WebView::resetRegistry();
    engine::Director* director = engine::Director::getInstance();
    // Emptied before the new view goes in, so that the view set below is not undone by the reset.
    director->reset();
    engine::View::setDefaultFrameSize(engine::Size(640, 1136));
    engine::View* view = engine::View::create("My Game");
    // Frame and design size are equal, so the show-all scale is 640/640 = 1136/1136 = 1, with no
    // bars at the edges.
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    director->setView(view);
    engine::Application::setLanguageSetting("");
    engine::Application::setTargetPlatform(engine::Platform::Android);
    // Each test starts at the same virtual instant, 1,700,000,000 seconds, whatever the real time
    // is.
    engine::Clock::shared().useVirtual(Harness::kStartMicros);
    engine::Random::seedStreams(1);
    engine::MainQueue::shared().clear();
    engine::Log::setSink(engine::LogSink::Capture);
    // Cleared after the game and activity steps, so lines logged while those were torn down do not
    // show up in the next test's capture.
    engine::Log::clearCaptured();
    engine::SpriteFrameCache::getInstance()->reset();
    engine::TextureCache::getInstance()->reset();
    engine::BMFontConfiguration::purgeCache();
    engine::TMXMapInfo::purgeCache();
    engine::ParticleSystem::purgeCache();
    engine::TextureKey::reset();
    engine::AudioEngine::shared().reset();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::shared().reset();
    // Last, so that objects the steps above left in the pool are released as well.
    engine::AutoreleasePool::shared().drain();
}

} // namespace

// Has to work on state that is already fresh: in a fixture, the TearDown of one test is followed
// directly by the SetUp of the next, and many singletons were never created in between.
void resetEverything()
{
    resetGame();
    resetActivity();
    resetEngine();
}

} // namespace testing_support
