/*
 * Takes a freshly launched game from boot through the title to the first screen after it. play()
 * chains launch, toTitle, pressStart and toArrival with &&, so the first step that fails stops the
 * rest and becomes the result. The steps keep no state but the driver, and each expects the screen
 * its predecessor left.
 */
#include "driver/RoadOne.h"

#include "Scene/HbdSceneBoot.h"
#include "Scene/HbdSceneTitle.h"
#include "System/Network/HbdNetCom.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/UserDefault.h"

namespace driver {

bool RoadOne::launch(std::unique_ptr<GameApp>& app, const std::string& serverUrl)
{
    // The old application is destroyed before the singletons are dropped, and the new one is built
    // only once the fresh NetCom has its server address.
    app.reset();
    // What the application's teardown leaves, a new process has not either.
    NetCom::deleteInstance();
    engine::UserDefault::destroyInstance();
    NetCom::getInstance()->setServerUrl(serverUrl);
    engine::HttpClient::getInstance()->setSynchronousDelivery(true);
    app = std::make_unique<GameApp>();
    return m_Driver.launch(*app);
}

bool RoadOne::toTitle()
{
    using velorin::SceneBoot;
    using velorin::SceneTitle;
    return m_Driver.waitFor<SceneBoot>(SceneBoot::SeqWarning, 2, kBootFrames) &&
           m_Driver.tapNode(m_Driver.screen(), "the caution screen") &&
           m_Driver.waitFor<SceneTitle>(SceneTitle::SeqPushStart, -1, kBootFrames);
}

bool RoadOne::pressStart()
{
    using velorin::SceneTitle;
    return m_Driver.tap({velorin::SceneBase::kScreenLayerTag, SceneTitle::kStartMenuTag, SceneTitle::kStartMenuTag});
}

bool RoadOne::toArrival(int maxFrames)
{
    // A new screen name alone is not enough: the transition must have ended too.
    return m_Driver.runUntil(
        [this] {
            return !engine::Director::getInstance()->isTransitionRunning() && m_Driver.screenName() != "SceneTitle";
        },
        maxFrames, "the screen after the title");
}

bool RoadOne::play(std::unique_ptr<GameApp>& app, const std::string& serverUrl)
{
    return launch(app, serverUrl) && toTitle() && pressStart() && toArrival();
}

} // namespace driver
