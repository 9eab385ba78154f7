// The condition items offered during a quest's battle: when each holds, the icon that offers
// it, its use.

#include "System/HbdQuestManager.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdTreasureBox.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Label.h"

#include <algorithm>
#include <cstdint>

using namespace velorinengine;

namespace {
// Height at which the icon slides in and out, and the width assumed when the icon is missing or
// reports none.
constexpr float kIconY = 782.0f;
constexpr float kIconWidth = 100.0f;

} // namespace

// --- condition items ---

void QuestManager::procConsumItem_AType()
{
    // New offers are looked for only while none is queued or shown. The checks change their own
    // counters, so their waiting times stand still as long as an icon is up.
    if (m_UseItemQueue.empty() && !m_IsShowUseItemIcon) {
        std::vector<const SConsumInfo*> candidates;
        if (const SPlaydataQuest* quest = services().questRecord()) {
            for (const auto& [no, count] : quest->useItemConsum) {
                const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
                if (info == nullptr || info->itemType != ConsumCondition || count == 0)
                    continue;
                // The item number is compared first, so a check runs, and moves its counters, only
                // for an item the player still holds.
                const bool holds = (no == kRevivalItem && checkUseConditionItemRevival()) ||
                                   (no == kRecoverItem && checkUseConditionItemRecover());
                if (holds)
                    candidates.push_back(info);
            }
        }
        // The highest priority is offered first, and equal ones keep the order of the record. If
        // both hold in one frame with priorities 5 and 9, the 9 is shown and the 5 waits in the
        // queue.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const SConsumInfo* a, const SConsumInfo* b) { return a->priority > b->priority; });
        m_UseItemQueue.insert(m_UseItemQueue.end(), candidates.begin(), candidates.end());
    }
    if (m_UseItemQueue.empty())
        return;
    KPLOG("m_UseItemQueue Size = %ld\n", static_cast<long>(m_UseItemQueue.size()));
    // One icon at a time: a queued offer waits until the current one has gone or its use has
    // finished.
    if (m_IsShowUseItemIcon)
        return;
    services().playSe(SoundSePoints);
    showConditionIcon(*m_UseItemQueue.front());
    m_UseItemQueue.pop_front();
}

// Status 1 means sliding in, 2 open to a touch, 4 in use and 0 no icon. The offer stays open for 5
// seconds after the icon arrives, then leaves by itself.
void QuestManager::showConditionIcon(const SConsumInfo& item)
{
    m_OfferedItem = &item;
    m_IsShowUseItemIcon = true;
    m_ItemIconSts = 1;
    engine::Node* icon = engine::Button::create("commn_green_bg_00.png", "commn_green_bg_00.png",
                                                "commn_green_bg_00.png", engine::TextureResType::PLIST);
    const float w = icon != nullptr && icon->getContentSize().width > 0.0f ? icon->getContentSize().width : kIconWidth;
    auto arrived = engine::CallFunc::create([this] { m_ItemIconSts = 2; });
    auto leave = engine::CallFunc::create([this] { nextStepConditionCunsumItemSts(); });
    if (icon == nullptr || m_pGameLayer == nullptr) {
        // No screen to show it on: the offer runs on the run's own timer node.
        engine::Node* timer = engine::Node::create();
        // Under the icon's own tag, the timer is found and removed by the same code as a real
        // icon.
        if (m_pGameLayer != nullptr)
            m_pGameLayer->addChild(timer, 6000, kConditionIconTag);
        timer->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.5f), arrived, engine::DelayTime::create(5.0f), leave));
        return;
    }
    if (auto* button = dynamic_cast<engine::Button*>(icon)) {
        button->setZoomScale(0.1f);
        button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType type) {
            if (type == engine::Widget::TouchEventType::ENDED)
                touchConsumConditionItemCb();
        });
    }
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The icon starts fully beyond the right edge at 640. With a width of 100 its centre moves
    // from 740 to 540.
    icon->setPosition(640.0f + w, kIconY);
    if (Consum* picture = Consum::create(item)) {
        picture->setUpdateZorder(false);
        picture->setPosition(icon->getContentSize().width * 0.5f, icon->getContentSize().height * 0.5f);
        icon->addChild(picture, 0, kItemPictureTag);
    }
    if (engine::Node* label = makeCountLabel(services().getQuestItemCount(item.no))) {
        label->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        label->setPosition(icon->getContentSize().width - 5.0f, 2.0f);
        icon->addChild(label, 1, kCountLabelTag);
    }
    m_pGameLayer->addChild(icon, 6000, kConditionIconTag);
    // The arrival has to run before the leaving step, which does nothing unless the status is 2.
    icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, engine::Vec2(640.0f - w, kIconY)), arrived,
                                             engine::DelayTime::create(5.0f), leave));
}

// Offers revival at once when the death count has changed and a hero is dead. If that offer passed
// unused, it is repeated after a wait for as long as someone stays dead.
bool QuestManager::checkUseConditionItemRevival()
{
    if (m_IsUseItemRevival)
        return false;
    int& seen = m_ConditionCounts[kRevivalItem];
    // Any difference counts, not only a rise, and it restarts the wait. A count going from 0 to 1
    // is offered in the same frame.
    if (m_DeadHeroCount != seen) {
        seen = m_DeadHeroCount;
        m_RevivalFrames = 0;
        return getDeadHeroNum() > 0;
    }
    if (getDeadHeroNum() > 0 && m_IsRevivalIconShown) {
        // The old value is compared before it is raised, so calls with 0 to 299 wait and the 301st
        // call offers again.
        if (m_RevivalFrames++ >= 300) {
            m_RevivalFrames = 0;
            return true;
        }
    }
    return false;
}

// Offers recovery when the number of weak heroes changes to another value above zero, and repeats
// an unused offer after a wait.
bool QuestManager::checkUseConditionItemRecover()
{
    if (m_IsUseItemRecover)
        return false;
    int weak = 0;
    // Weak means alive and strictly below a quarter: 24 of 100 counts, 25 does not. The test of
    // the maximum keeps the division from meeting zero.
    for (Hero* hero : m_pHeroes)
        if (!hero->isDead() && hero->getMaxHitPoint() > 0 &&
            static_cast<float>(hero->getNowHitPoint()) / static_cast<float>(hero->getMaxHitPoint()) < 0.25f)
            ++weak;
    // Nobody is weak any more, so the reminder ends and a later one starts its wait from zero.
    if (weak == 0) {
        m_IsRecoverIconShown = false;
        m_RecoverFrames = 0;
    }
    int& seen = m_ConditionCounts[kRecoverItem];
    // A drop from 2 weak heroes to 1 is a change too and brings an offer; a change to 0 is only
    // remembered.
    if (weak != seen) {
        seen = weak;
        return weak > 0;
    }
    if (m_IsRecoverIconShown) {
        if (m_RecoverFrames++ > 299) {
            m_RecoverFrames = 0;
            return true;
        }
    }
    return false;
}

// Sends an unused offer away. Any status other than 2 is left alone, so an icon that is sliding in
// or being used cannot be dismissed here.
void QuestManager::nextStepConditionCunsumItemSts()
{
    if (m_ItemIconSts != 2)
        return;
    // The number is copied because the closing step runs half a second later and must not depend
    // on the offer still being set.
    const int no = m_OfferedItem != nullptr ? m_OfferedItem->no : 0;
    auto gone = [this, no] {
        if (m_pGameLayer != nullptr)
            m_pGameLayer->removeChildByTag(kConditionIconTag);
        m_ItemIconSts = 0;
        m_IsShowUseItemIcon = false;
        // The offer went by unused: from now on the matching check may repeat it after its wait.
        if (no == kRevivalItem)
            m_IsRevivalIconShown = true;
        else if (no == kRecoverItem)
            m_IsRecoverIconShown = true;
    };
    engine::Node* icon = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kConditionIconTag) : nullptr;
    // Without an icon to animate, the offer is closed directly. Otherwise the shown flag would
    // stay set and block later offers.
    if (icon == nullptr) {
        gone();
        return;
    }
    const float w = icon->getContentSize().width > 0.0f ? icon->getContentSize().width : kIconWidth;
    icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, engine::Vec2(640.0f + w, kIconY)),
                                             engine::CallFunc::create(gone)));
}

// Uses the offered item. The tests come before anything is changed, so a refused touch costs no
// item and leaves the icon running.
void QuestManager::touchConsumConditionItemCb()
{
    if (m_Status != QuestStsBattle || m_ItemIconSts != 2 || m_OfferedItem == nullptr)
        return;
    for (Hero* hero : m_pHeroes) {
        const EHeroStatus s = hero->getHeroData().status;
        if (s == HeroStatusDead || s == HeroStatusDeadAction)
            return;
    }
    engine::Node* icon = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kConditionIconTag) : nullptr;
    if (icon == nullptr)
        return;
    const int no = m_OfferedItem->no;
    KPLOG("touchButton = %d   event = %d\n", no, 2);
    // Cancels the pending departure, which would otherwise take the icon away during the use.
    icon->stopAllActions();
    BattleServices& record = services();
    if (auto* label = dynamic_cast<engine::Label*>(icon->getChildByTag(kCountLabelTag))) {
        // Read before the record is lowered: with 3 held the label shows 2, and it never goes
        // below 0.
        const int held = record.getQuestItemCount(no);
        label->setString(std::to_string(held > 0 ? held - 1 : 0));
    }
    addParticle(m_pGameLayer, "particle_kirakira_item.plist", icon->getPosition(), icon->getLocalZOrder() - 1,
                kSparkleTag);
    // Leaving status 2 makes further taps on the same icon do nothing, so one offer spends one
    // item.
    m_ItemIconSts = 4;
    if (no == kRevivalItem) {
        record.addQuestItemCount(no, -1);
        useConditionItemRevival();
    } else if (no == kRecoverItem) {
        record.addQuestItemCount(no, -1);
        useConditionItemRecover();
    }
    record.playSe(SoundSeDecide);
    // The effects stay for 2 seconds. Until this step clears the use flag and the shown flag, the
    // item's check answers false and no other icon appears.
    icon->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this, no] {
                                                 for (Hero* hero : m_pHeroes)
                                                     for (int tag : kHeroItemParticleTags)
                                                         hero->removeChildByTag(tag);
                                                 if (m_pGameLayer != nullptr) {
                                                     m_pGameLayer->removeChildByTag(kConditionIconTag);
                                                     m_pGameLayer->removeChildByTag(kSparkleTag);
                                                 }
                                                 if (no == kRevivalItem)
                                                     m_IsUseItemRevival = false;
                                                 else if (no == kRecoverItem)
                                                     m_IsUseItemRecover = false;
                                                 m_ItemIconSts = 0;
                                                 m_IsShowUseItemIcon = false;
                                             })));
}

// Living and dead heroes alike get both particles at their centre. The two fixed tags are what the
// clean-up after a use looks for.
void QuestManager::addItemParticles(const char* first, const char* second)
{
    for (Hero* hero : m_pHeroes) {
        const engine::Vec2 centre(hero->getContentSize().width * 0.5f, hero->getContentSize().height * 0.5f);
        addParticle(hero, first, centre, 0, kHeroItemParticleTags[0]);
        addParticle(hero, second, centre, 0, kHeroItemParticleTags[1]);
    }
}

// Brings dead heroes back with full hit points; living ones keep theirs. Bad effects, queued
// damage and the invincible effect are handled for the whole party.
void QuestManager::useConditionItemRevival()
{
    addItemParticles("particle_healing_00.plist", "particle_healing_01.plist");
    for (Hero* hero : m_pHeroes) {
        if (hero->isDead()) {
            hero->setNowHitPoint(hero->getMaxHitPoint());
            hero->setStatus(HeroStatusNormal);
            hero->setLastStatus(HeroStatusNormal);
            hero->startAnime();
            hero->setIsSkillFire(true);
        }
        for (int id : hero->getBadStatusEffectKey())
            hero->delStatusEffect(id);
        hero->freeDamageQueue();
        QuestUtility::setStatusEffectInvincible(hero, 3);
        if (hero->getLine() == 1) {
            hero->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([this] {
                                                         setEnableGuardFlag(GuardRotate, true);
                                                     })));
        }
    }
    m_IsRevivalIconShown = false;
    m_RevivalFrames = 0;
    // The flag goes off at once; the timer started above turns it on again.
    setEnableGuardFlag(GuardRotate, false);
    resetLine();
    // This count and the seen count below return to 0 together. If only one did, the next check
    // would take the difference for a new death.
    m_DeadHeroCount = 0;
    KPLOG("DEAD Count Clear!\n");
    services().playSe(SoundSeReviveEnd);
    m_IsUseItemRevival = true;
    m_ConditionCounts[kRevivalItem] = 0;
}

void QuestManager::useConditionItemRecover()
{
    addItemParticles("particle_revive_00.plist", "particle_revive_01.plist");
    for (Hero* hero : m_pHeroes)
        if (!hero->isDead())
            hero->setNowHitPoint(hero->getMaxHitPoint() / 2);
    m_IsRecoverIconShown = false;
    m_RecoverFrames = 0;
    services().playSe(SoundSeRevive);
    // Holds the recover check off until the clean-up 2 seconds later.
    m_IsUseItemRecover = true;
    // With the seen count at 0, the next hero to become weak is a change and is offered without
    // the 300-frame wait.
    m_ConditionCounts[kRecoverItem] = 0;
}
