// The game over of a tutorial quest: the battle goes on under the game-over popup, whose free
// revival continues the script at the step it stood at.

#include "Tutorial/Scene/HbdSceneTutorialBasic.h"

#include "Layer/HbdLayerGameOver.h"
#include "Scene/SceneFactory.h"
#include "System/Battle/HbdBattleField.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/KpLog.h"

namespace velorin {

void SceneTutorialBasic::seqGameOver()
{
    TutorialManager& run = runner();
    run.procEnemy();
    run.procBattle();
    if (m_GameOverCount != 0)
        return;
    LayerGameOver* popup = LayerGameOver::create(
        {[this] { continueQuest(); }}, [](const SPaymentInfo&) { KPLOG("購入通知受信.\n"); },
        [] { return SceneFactory::createRetireResult(); });
    if (popup == nullptr) {
        KPLOG("the game-over popup cannot be shown");
        return;
    }
    m_OverlayLayer->addChild(popup, kHelpZ, kGameOverPopupTag);
    popup->setHeroes(run.getHeros());
    ++m_GameOverCount;
}

void SceneTutorialBasic::continueQuest()
{
    m_BattleField->continueBattle();
    runner().setState(TutorialStsBattle);
    m_GameOverCount = 0;
    m_OverlayLayer->removeChildByTag(kGameOverPopupTag);
}

} // namespace velorin
