/*
 * Turns a screen id or a footer target into a new scene through one table that pairs each screen
 * with its name and its createScene function. A footer target is first mapped to a screen by
 * screenOf() and then takes the same path as a direct request: rowOf() finds the row and the row's
 * maker is called. Nothing is cached, so each request runs the maker again, and a null from the
 * maker is passed on to the caller.
 */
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

// The makers share one signature, so plain function pointers can stand in the table; a screen that
// needs other arguments cannot be listed as it is.
struct ScreenRow {
    EScreen screen;
    const char* name;
    Maker maker;
};

// One row per screen other code changes to.
const ScreenRow kScreens[] = {
    {EScreen::Boot, "SceneBoot", &SceneBoot::createScene},
    {EScreen::Title, "SceneTitle", &SceneTitle::createScene},
    {EScreen::Home, "SceneHome", &SceneHome::createScene},
    {EScreen::Mission, "SceneMission", &SceneMission::createScene},
    {EScreen::Bar, "SceneEdit", &SceneEdit::createScene},
    {EScreen::Blacksmith, "SceneBlacksmith", &SceneBlacksmith::createScene},
    {EScreen::Shop, "SceneShop", &SceneShop::createScene},
    {EScreen::Other, "SceneOther", &SceneOther::createScene},
    {EScreen::GameResult, "SceneGameResult", &SceneGameResult::createScene},
    {EScreen::GameBasic, "SceneGameBasic", &SceneGameBasic::createScene},
    {EScreen::GameRetireResult, "SceneGameRetireResult", &SceneGameRetireResult::createScene},
    {EScreen::Prologue, "ScenePrologue", &ScenePrologue::createScene},
    {EScreen::TutorialHome, "SceneTutorialHome", &SceneTutorialHome::createScene},
    {EScreen::TutorialMission, "SceneTutorialMission", &SceneTutorialMission::createScene},
    {EScreen::TutorialBar, "SceneTutorialBar", &SceneTutorialBar::createScene},
    {EScreen::TutorialBasic, "SceneTutorialBasic", &SceneTutorialBasic::createScene},
    {EScreen::TutorialBlacksmith, "SceneTutorialBlacksmith", &SceneTutorialBlacksmith::createScene},
    {EScreen::TutorialResult, "SceneTutorialResult", &SceneTutorialResult::createScene},
    {EScreen::TutorialTown, "SceneTutorialTown", &SceneTutorialTown::createScene},
};

// The first match wins, and a screen without a row falls back to the first row, which is Boot;
// keep Boot at the top when adding rows. The reference stays valid because the table is static.
const ScreenRow& rowOf(EScreen screen)
{
    for (const ScreenRow& row : kScreens)
        if (row.screen == screen)
            return row;
    return kScreens[0];
}

} // namespace

// On false the out parameter is left untouched, so callers must look at the result before they
// read screen.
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
    return rowOf(screen).maker(menu, fade);
}

engine::Scene* SceneFactory::create(ENextScene target, ECmMenu menu, bool fade)
{
    EScreen screen;
    // screen has no value until screenOf() succeeds; the conditional keeps it from being read
    // otherwise.
    return screenOf(target, screen) ? create(screen, menu, fade) : nullptr;
}

std::string SceneFactory::nameOf(EScreen screen)
{
    // For Bar this gives "SceneEdit": the names follow the classes, not the enum.
    return rowOf(screen).name;
}

// Can still return null, when the home screen cannot be made either.
engine::Scene* SceneFactory::createRetireResult()
{
    if (engine::Scene* retire = create(EScreen::GameRetireResult, CmMenuMenu, false))
        return retire;
    // Without a quest record there is nothing to report: the player goes home.
    KPLOG("no retire result to show");
    return create(EScreen::Home, CmMenuMenu, false);
}

} // namespace velorin
