/*
 * Plays one quest frame around the battle core: the map scrolls first, so the tile checks read the
 * pieces where they now stand, and the core updates after both. The checks share one frame counter
 * for the whole party and reach the core through the phase's chip rules.
 */
#include "System/HbdQuestPlayFrame.h"

#include "System/Battle/HbdBattleCore.h"
#include "System/Character/HbdHero.h"
#include "Utility/kputil/KpLog.h"

#include "engine/TMXTiledMap.h"

bool QuestPlayFrame::play()
{
    BattleCore* run = &m_Core;
    run->saveDistance();
    scroll();
    bool hurt = false;
    Hero* front = run->getHero(0);
    // The counter runs on during a warp, so a check due then is dropped and the next falls due 30
    // frames later.
    const bool checkTiles = ++m_TileFrames >= kTileCheckFrames && run->getStatus() != QuestStsWarp;
    if (m_TileFrames >= kTileCheckFrames)
        m_TileFrames = 0;
    for (Hero* hero : run->getHeros()) {
        if (front != nullptr)
            hero->setHeadPos(front->getHeadPos(), front->getPosition());
        if (checkTiles && !hero->isDead() && !hero->isSpAttack() && checkTileMap(hero) == 1)
            hurt = true;
    }
    run->update();
    run->cleaningItem();
    run->cleaningEnemy();
    run->cleaningTreasures();
    return hurt;
}

void QuestPlayFrame::scroll()
{
    if (m_Map != nullptr && m_Pieces != nullptr) {
        for (int i = 0; i < 4; ++i)
            m_Map->setMapPostion(i, *m_Pieces);
        m_Core.setMapMoveSpeed(m_Map->getMapSpeed());
    }
}

int QuestPlayFrame::checkTileMap(Character* c)
{
    if (m_Pieces == nullptr)
        return 0;
    const int index = TiledMap::getMapNummber(*m_Pieces, c->getPosition());
    if (index == -1) {
        KPLOG("Outside map!!\n");
        return 0;
    }
    const engine::TMXTiledMap* piece = (*m_Pieces)[static_cast<size_t>(index)];
    const int chip = TiledMap::getTileProperty(piece, TiledMap::getTilePosition(piece, c->getPosition()));
    const velorinengine::SPhaseData* phase = m_Core.getPhase();
    if (phase == nullptr || chip < 0)
        return 0;
    for (const velorinengine::SPhaseMapChip& rule : phase->mapChips) {
        if (rule.no == chip) {
            const int result = m_Core.procTileEvent(rule, c);
            // The first rule with the chip's number decides. Its event runs before the action is
            // looked at, so a rule with action 0 still reaches the core but reports 0.
            return rule.action != 0 && result != 0 ? rule.action : 0;
        }
    }
    return 0;
}
