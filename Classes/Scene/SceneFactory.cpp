#include "Scene/SceneFactory.h"

#include "Scene/HbdSceneBlacksmith.h"
#include "Scene/HbdSceneBoot.h"
#include "Scene/HbdSceneEdit.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/HbdSceneHome.h"
#include "Scene/HbdSceneMission.h"
#include "Scene/HbdSceneOther.h"
#include "Scene/HbdSceneShop.h"
#include "Scene/HbdSceneTitle.h"
#include "Scene/SceneStandIn.h"
#include "Tutorial/Scene/HbdScenePrologue.h"
#include "Tutorial/Scene/HbdSceneTutorialBar.h"
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"
#include "Tutorial/Scene/HbdSceneTutorialBlacksmith.h"
#include "Tutorial/Scene/HbdSceneTutorialHome.h"
#include "Tutorial/Scene/HbdSceneTutorialMission.h"
#include "Tutorial/Scene/HbdSceneTutorialResult.h"
#include "Tutorial/Scene/HbdSceneTutorialTown.h"
#include "Utility/kputil/KpLog.h"

namespace velorin {

namespace {

using Maker = engine::Scene* (*)(ECmMenu menu, bool fade);

struct ScreenRow {
    EScreen screen;
    const char* name;
    int saveType;
    Maker maker;          // null: a plain stand-in
    bool standIn = false; // a stand-in with a maker of its own (maker null is one anyway)
};

// One row per screen other code changes to. A screen that lands puts its createScene here.
const ScreenRow kScreens[] = {
    {EScreen::Boot, "SceneBoot", SaveTypeNone, &SceneBoot::createScene},
    {EScreen::Title, "SceneTitle", SaveTypeNone, &SceneTitle::createScene},
    {EScreen::Home, "SceneHome", SaveTypeHome, &SceneHome::createScene},
    {EScreen::Mission, "SceneMission", SaveTypeMission, &SceneMission::createScene},
    {EScreen::Bar, "SceneEdit", SaveTypeBar, &SceneEdit::createScene},
    {EScreen::Blacksmith, "SceneBlacksmith", SaveTypeBlacksmith, &SceneBlacksmith::createScene},
    {EScreen::Shop, "SceneShop", SaveTypeShop, &SceneShop::createScene},
    {EScreen::Other, "SceneOther", SaveTypeOther, &SceneOther::createScene},
    {EScreen::GameResult, "SceneGameResult", SaveTypeQuestResult, &SceneGameResult::createScene},
    {EScreen::GameBasic, "SceneGameBasic", SaveTypeNone, &SceneGameBasic::createScene},
    {EScreen::GameRetireResult, "SceneGameRetireResult", SaveTypeNone, &SceneGameRetireResult::createScene},
    {EScreen::Prologue, "ScenePrologue", SaveTypeNone, &ScenePrologue::createScene},
    {EScreen::TutorialHome, "SceneTutorialHome", SaveTypeHome, &SceneTutorialHome::createScene},
    {EScreen::TutorialMission, "SceneTutorialMission", SaveTypeMission, &SceneTutorialMission::createScene},
    {EScreen::TutorialBar, "SceneTutorialBar", SaveTypeBar, &SceneTutorialBar::createScene},
    {EScreen::TutorialBasic, "SceneTutorialBasic", SaveTypeFirstQuest, &SceneTutorialBasic::createScene},
    {EScreen::TutorialBlacksmith, "SceneTutorialBlacksmith", SaveTypeBlacksmith, &SceneTutorialBlacksmith::createScene},
    {EScreen::TutorialResult, "SceneTutorialResult", SaveTypeQuestResult, &SceneTutorialResult::createScene},
    {EScreen::TutorialTown, "SceneTutorialTown", SaveTypeNone, &SceneTutorialTown::createScene},
};

const ScreenRow& rowOf(EScreen screen)
{
    for (const ScreenRow& row : kScreens)
        if (row.screen == screen)
            return row;
    return kScreens[0];
}

} // namespace

bool SceneFactory::screenOf(ENextScene target, EScreen& screen)
{
    switch (target) {
    case NextSceneHome: screen = EScreen::Home; return true;
    case NextSceneBar: screen = EScreen::Bar; return true;
    case NextSceneBlacksmith: screen = EScreen::Blacksmith; return true;
    case NextSceneMission: screen = EScreen::Mission; return true;
    case NextSceneShop: screen = EScreen::Shop; return true;
    case NextSceneOther: screen = EScreen::Other; return true;
    default: return false;
    }
}

engine::Scene* SceneFactory::create(EScreen screen, ECmMenu menu, bool fade)
{
    const ScreenRow& row = rowOf(screen);
    if (row.maker != nullptr)
        return row.maker(menu, fade);
    return SceneStandIn::createScene(row.name, row.saveType, menu, fade);
}

engine::Scene* SceneFactory::create(ENextScene target, ECmMenu menu, bool fade)
{
    EScreen screen;
    return screenOf(target, screen) ? create(screen, menu, fade) : nullptr;
}

std::string SceneFactory::nameOf(EScreen screen)
{
    return rowOf(screen).name;
}

engine::Scene* SceneFactory::createRetireResult()
{
    if (engine::Scene* retire = create(EScreen::GameRetireResult, CmMenuMenu, false))
        return retire;
    // Without a quest record there is nothing to report: the player goes home.
    KPLOG("no retire result to show");
    return create(EScreen::Home, CmMenuMenu, false);
}

bool SceneFactory::isStandIn(EScreen screen)
{
    const ScreenRow& row = rowOf(screen);
    return row.maker == nullptr || row.standIn;
}

} // namespace velorin
