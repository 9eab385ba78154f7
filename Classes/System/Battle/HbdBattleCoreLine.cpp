// The party line (dead heroes to the end, rotation, reset) and the player's touches.

#include "System/Battle/HbdBattleCore.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/HbdHero.h"
#include "System/HbdQuestHost.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleEnums.h"

#include "engine/Actions.h"
#include "engine/Touch.h"

#include <algorithm>

// Gives back the references only. The nodes are not taken from their parents, so those that have
// one can stay on screen.
void BattleCore::forgetExtraNodes()
{
    for (engine::Node* node : m_ExtraNodes)
        node->release();
    m_ExtraNodes.clear();
}

// A hero who has just died is passed to the end by swaps with the neighbour, which keeps the order
// of the others. With B dead, A B C D becomes A C D B. The line number is always the index plus
// one, so it is set again for every hero that moved.
void BattleCore::deadHeroToEnd()
{
    for (size_t i = 0; i < m_pHeroes.size(); ++i) {
        Hero* hero = m_pHeroes[i];
        if (!hero->checkChangeStatusDead())
            continue;
        ++m_DeadHeroCount;
        KPLOG("DEAD Count Add Now:%d\n", m_DeadHeroCount);
        for (size_t d = i; d + 1 < m_pHeroes.size(); ++d) {
            std::swap(m_pHeroes[d], m_pHeroes[d + 1]);
            m_pHeroes[d]->setLine(static_cast<int>(d) + 1);
        }
        m_pHeroes.back()->setLine(static_cast<int>(m_pHeroes.size()));
        m_Perfect = false;
    }
}

// Rotates the first n heroes by one: with n = 3, A B C D becomes B C A D, and D keeps its place.
// It is refused while the front hero is busy or the last of the n is still changing place.
// Stopping the heroes and counterDefenceEnemy happen even then, but not without a front hero.
void BattleCore::sortHero()
{
    Hero* front = getHero(0);
    if (front == nullptr)
        return;
    static constexpr EHeroStatus kBusy[] = {HeroStatusSkillReady,  HeroStatusSkillAttack, HeroStatusAttackFront,
                                            HeroStatusAttackOther, HeroStatusGameClear,   HeroStatusWarp,
                                            HeroStatusWarpDead};
    const EHeroStatus status = front->getHeroData().status;
    const bool allowed = std::find(std::begin(kBusy), std::end(kBusy), status) == std::end(kBusy);
    const int n = getHeroLength();
    if (allowed && n >= 2 && n <= static_cast<int>(m_pHeroes.size())) {
        Hero* last = m_pHeroes[static_cast<size_t>(n - 1)];
        if (!last->isRowChange() && !last->isLineChange()) {
            // The leaving front hero's skill is stopped while he is still in front, before the
            // swaps change who stands there.
            if (front->getSkill() != nullptr)
                front->getSkill()->stopSkill(false, true);
            clearSkillUser();
            for (int i = 0; i + 1 < n; ++i) {
                std::swap(m_pHeroes[static_cast<size_t>(i)], m_pHeroes[static_cast<size_t>(i + 1)]);
                m_pHeroes[static_cast<size_t>(i)]->setLine(i + 1);
            }
            m_pHeroes[static_cast<size_t>(n - 1)]->setLine(n);
        }
    }
    for (Hero* hero : m_pHeroes)
        hero->stop();
    counterDefenceEnemy();
}

void BattleCore::resetLine()
{
    if (m_pHeroes.empty())
        return;
    const int k = m_pHeroes[0]->getHeroData().heroNo;
    KPLOG("topHeroDeckIndex = %d\n", k);
    const size_t size = m_pHeroes.size();
    size_t p = 1;
    int m = k;
    // Ends when the count comes back to the front hero's number, which must therefore lie in 1 to
    // 4.
    for (;;) {
        KPLOG("Finish Set Hero = %d\n", static_cast<int>(p));
        m = m >= 4 ? 1 : m + 1;
        if (m == k)
            break;
        KPLOG("Next target Deck index = %d\n", m);
        for (size_t j = p; j < size; ++j) {
            if (m_pHeroes[j]->getHeroData().heroNo != m)
                continue;
            KPLOG("Hit! DeckNo %d    m_pHeroes(lookCounter) = %d\n", m, static_cast<int>(j));
            if (j != p) {
                KPLOG("swap! m_pHeroes at(%d) <-> at(%d)\n", static_cast<int>(p), static_cast<int>(j));
                std::swap(m_pHeroes[p], m_pHeroes[j]);
                m_pHeroes[p]->setLine(static_cast<int>(p) + 1);
                m_pHeroes[j]->setLine(static_cast<int>(j) + 1);
            }
            ++p;
            break;
        }
    }
    KPLOG("Finish reset　Line!\n");
    for (size_t i = 0; i < size; ++i) {
        KPLOG("m_pHeroes.at(%d)   Line:%d   index:%d\n", static_cast<int>(i), m_pHeroes[i]->getLine(),
              static_cast<int>(i));
    }
}

bool BattleCore::onTouchBegan(engine::Touch* touch)
{
    if (getGuard(EBattleGuard::Touch) && !isGameOver() && m_DeadHeroCount != 4)
        for (Hero* hero : m_pHeroes)
            hero->touch(touch->getLocation());
    return true;
}

void BattleCore::onTouchMoved(engine::Touch* touch)
{
    if (m_DeadHeroCount == 4)
        return;
    const engine::Vec2 delta = touch->getDelta();
    // A swipe counts as vertical with less than 15 sideways in one step. A step of (5, 40) is an
    // upward swipe and (20, 10) moves the heroes, while (20, 40) does nothing.
    const bool straight = -15.0f < delta.x && delta.x < 15.0f;
    if (delta.y > 30.0f && straight) {
        if (!getGuard(EBattleGuard::SpArmed) || !getGuard(EBattleGuard::UpGesture))
            return;
        // One dead or dying hero is enough to block the special attack gesture.
        for (Hero* hero : m_pHeroes) {
            const EHeroStatus s = hero->getHeroData().status;
            if (s == HeroStatusDead || s == HeroStatusDeadAction || s == HeroStatusDeadEnd)
                return;
        }
        // If the attack is already armed, the heroes' skills are stopped and their fire flags
        // cleared before the button callback runs.
        if (host().isSpAtkArmed()) {
            for (Hero* hero : m_pHeroes) {
                if (hero->getSkill() != nullptr)
                    hero->getSkill()->stopSkill(false, false);
                hero->setIsSkillFire(false);
            }
        }
        host().spAtkButtonCb();
    } else if (delta.y < -30.0f && straight) {
        if (getGuard(EBattleGuard::DownSwipe) && getGuard(EBattleGuard::DownGesture)) {
            sortHero();
            lineRotatedBySwipe();
        }
    } else if (delta.y >= -30.0f && delta.y <= 30.0f) {
        if (getGuard(EBattleGuard::Touch) && !isGameOver())
            for (Hero* hero : m_pHeroes)
                hero->move(touch->getLocation());
    }
}

// Applies a hit point tile and returns 1 only when it hurt the character. Other tiles, healing and
// an invincible character give 0.
int BattleCore::procTileEvent(const velorinengine::SPhaseMapChip& rule, Character* c)
{
    if (rule.action != velorinengine::MapTipHp || c == nullptr)
        return 0;
    const float v = rule.value;
    int result = 0;
    if (v >= 0.0f) {
        services().playSe(SoundSeRevive);
    } else if (!c->getNowInvincibles()) {
        services().playSe(SoundSeTileHurt);
        // The tint goes to red and back twice, and each round ends by setting plain white, so no
        // rounding colour is left behind.
        auto blink = engine::Repeat::create(engine::Sequence::create(engine::TintBy::create(0.1f, 0, -255, -255),
                                                                     engine::TintBy::create(0.1f, 0, 255, 255),
                                                                     engine::TintTo::create(0.1f, 255, 255, 255)),
                                            2);
        blink->setTag(300);
        c->runAction(blink);
        c->showHitPointEffect(static_cast<int>(v), false);
        result = 1;
    }
    if (c->getNowHitPoint() != 1) {
        // A tile never takes the last hit point. With 30 left and a value of -50 the change passed
        // on is 1 - 30 = -29, which leaves 1. With 80 left the full -50 is passed on.
        if (static_cast<float>(c->getNowHitPoint()) + v <= 0.0f) {
            if (!c->getNowInvincibles())
                c->setNowHitPoint(1 - c->getNowHitPoint());
        } else if (v >= 0.0f || !c->getNowInvincibles()) {
            c->setNowHitPoint(static_cast<int>(v));
        }
    }
    return result;
}
