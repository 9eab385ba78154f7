#include "System/HbdQuestPlayFrame.h"

#include "System/Character/HbdHero.h"
#include "System/HbdQuestManager.h"
#include "Utility/kputil/KpLog.h"

#include "engine/TMXTiledMap.h"

bool QuestPlayFrame::play()
{
    QuestManager* run = QuestManager::getInstance();
    run->saveDistance();
    if (m_Map != nullptr && m_Pieces != nullptr) {
        for (int i = 0; i < 4; ++i) {
            m_Map->setMapPostion(i, *m_Pieces);
        }
        run->setMapMoveSpeed(m_Map->getMapSpeed());
    }
    bool hurt = false;
    Hero* front = run->getHero(0);
    const bool checkTiles = ++m_TileFrames >= kTileCheckFrames && run->getStatus() != QuestStsWarp;
    if (m_TileFrames >= kTileCheckFrames) {
        m_TileFrames = 0;
    }
    for (Hero* hero : run->getHeros()) {
        if (front != nullptr) {
            hero->setHeadPos(front->getHeadPos(), front->getPosition());
        }
        if (checkTiles && !hero->isDead() && !hero->isSpAttack() && checkTileMap(hero) == 1) {
            hurt = true;
        }
    }
    run->updateQuestManager();
    run->cleaningItem();
    run->cleaningEnemy();
    run->cleaningTreasures();
    return hurt;
}

int QuestPlayFrame::checkTileMap(Character* c)
{
    if (m_Pieces == nullptr) {
        return 0;
    }
    const int index = TiledMap::getMapNummber(*m_Pieces, c->getPosition());
    if (index == -1) {
        KPLOG("Outside map!!\n");
        return 0;
    }
    const engine::TMXTiledMap* piece = (*m_Pieces)[static_cast<size_t>(index)];
    const int chip = TiledMap::getTileProperty(piece, TiledMap::getTilePosition(piece, c->getPosition()));
    const velorinengine::SPhaseData* phase = QuestManager::getInstance()->getPhase();
    if (phase == nullptr || chip < 0) {
        return 0;
    }
    for (const velorinengine::SPhaseMapChip& rule : phase->mapChips) {
        if (rule.no == chip) {
            const int result = QuestManager::getInstance()->procTileEvent(rule, c);
            return rule.action != 0 && result != 0 ? rule.action : 0;
        }
    }
    return 0;
}
