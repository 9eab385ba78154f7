/*
 * Shows a labelled placeholder screen whose footer tabs lead on to other screens. A tab calls
 * goTo(), which only stores the target and sets a flag; update() then runs the base class's scene
 * change step each frame, beginning at step 0.
 */
#include "Scene/SceneStandIn.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Label.h"

namespace velorin {

engine::Scene* SceneStandIn::createScene(const std::string& screenName, int saveType, ECmMenu menu, bool fade,
                                         int saveMode)
{
    auto* screen = new SceneStandIn();
    if (!screen->init(screenName, saveType, saveMode)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen->createSceneBase(menu, fade);
}

bool SceneStandIn::init(const std::string& screenName, int saveType, int saveMode)
{
    if (!SceneBase::init())
        return false;
    m_ScreenName = screenName;
    m_SaveType = saveType;
    m_SaveMode = saveMode;
    KPLOG("stand-in screen for %s", screenName.c_str());
    engine::Label* label = engine::Label::createWithSystemFont("stand-in: " + screenName, CmUtil::kFont, 30);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(320, 568);
    addChild(label, 0, kLabelTag);
    return true;
}

void SceneStandIn::goTo(int next)
{
    // The first tab wins: a second one would otherwise set the step back to 0 in the middle of the
    // change.
    if (m_Changing)
        return;
    m_NextScene = next;
    m_SeqStep = 0;
    m_Changing = true;
}

void SceneStandIn::update(float dt)
{
    SceneBase::update(dt);
    if (m_Changing)
        runSceneChangeStep();
}

} // namespace velorin
