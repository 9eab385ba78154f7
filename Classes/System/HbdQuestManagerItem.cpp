// Items of the run: condition items offered during the battle, drops of dead enemies and their
// pick-up, treasure boxes.

#include "System/HbdQuestManager.h"

#include "System/Battle/HbdBattleHost.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdTreasureBox.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Label.h"

#include <algorithm>
#include <cstdint>

using namespace velorinengine;

namespace {
constexpr float kIconY = 782.0f;
constexpr float kIconWidth = 100.0f;

} // namespace

// --- condition items ---

void QuestManager::procConsumItem_AType()
{
    if (m_UseItemQueue.empty() && !m_IsShowUseItemIcon) {
        std::vector<const SConsumInfo*> candidates;
        if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest()) {
            for (const auto& [no, count] : quest->useItemConsum) {
                const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
                if (info == nullptr || info->itemType != ConsumCondition || count == 0) {
                    continue;
                }
                const bool holds = (no == kRevivalItem && checkUseConditionItemRevival()) ||
                                   (no == kRecoverItem && checkUseConditionItemRecover());
                if (holds) {
                    candidates.push_back(info);
                }
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const SConsumInfo* a, const SConsumInfo* b) { return a->priority > b->priority; });
        m_UseItemQueue.insert(m_UseItemQueue.end(), candidates.begin(), candidates.end());
    }
    if (m_UseItemQueue.empty()) {
        return;
    }
    KPLOG("m_UseItemQueue Size = %ld\n", static_cast<long>(m_UseItemQueue.size()));
    if (m_IsShowUseItemIcon) {
        return;
    }
    BattleHost::current().playSe(static_cast<ESoundSe>(18));
    showConditionIcon(*m_UseItemQueue.front());
    m_UseItemQueue.pop_front();
}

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
        if (m_pGameLayer != nullptr) {
            m_pGameLayer->addChild(timer, 6000, kConditionIconTag);
        }
        timer->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.5f), arrived, engine::DelayTime::create(5.0f), leave));
        return;
    }
    if (auto* button = dynamic_cast<engine::Button*>(icon)) {
        button->setZoomScale(0.1f);
        button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType type) {
            if (type == engine::Widget::TouchEventType::ENDED) {
                touchConsumConditionItemCb();
            }
        });
    }
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    icon->setPosition(640.0f + w, kIconY);
    if (Consum* picture = Consum::create(item)) {
        picture->setUpdateZorder(false);
        picture->setPosition(icon->getContentSize().width * 0.5f, icon->getContentSize().height * 0.5f);
        icon->addChild(picture, 0, kItemPictureTag);
    }
    if (engine::Node* label = makeCountLabel(Playdata::getInstance()->getValQuestUseItemConsum(item.no))) {
        label->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        label->setPosition(icon->getContentSize().width - 5.0f, 2.0f);
        icon->addChild(label, 1, kCountLabelTag);
    }
    m_pGameLayer->addChild(icon, 6000, kConditionIconTag);
    icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, engine::Vec2(640.0f - w, kIconY)), arrived,
                                             engine::DelayTime::create(5.0f), leave));
}

bool QuestManager::checkUseConditionItemRevival()
{
    if (m_IsUseItemRevival) {
        return false;
    }
    int& seen = m_ConditionCounts[kRevivalItem];
    if (m_DeadHeroCount != seen) {
        seen = m_DeadHeroCount;
        m_RevivalFrames = 0;
        return getDeadHeroNum() > 0;
    }
    if (getDeadHeroNum() > 0 && m_IsRevivalIconShown) {
        if (m_RevivalFrames++ >= 300) {
            m_RevivalFrames = 0;
            return true;
        }
    }
    return false;
}

bool QuestManager::checkUseConditionItemRecover()
{
    if (m_IsUseItemRecover) {
        return false;
    }
    int weak = 0;
    for (Hero* hero : m_pHeroes) {
        if (!hero->isDead() && hero->getMaxHitPoint() > 0 &&
            static_cast<float>(hero->getNowHitPoint()) / static_cast<float>(hero->getMaxHitPoint()) < 0.25f) {
            ++weak;
        }
    }
    if (weak == 0) {
        m_IsRecoverIconShown = false;
        m_RecoverFrames = 0;
    }
    int& seen = m_ConditionCounts[kRecoverItem];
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

void QuestManager::nextStepConditionCunsumItemSts()
{
    if (m_ItemIconSts != 2) {
        return;
    }
    const int no = m_OfferedItem != nullptr ? m_OfferedItem->no : 0;
    auto gone = [this, no] {
        if (m_pGameLayer != nullptr) {
            m_pGameLayer->removeChildByTag(kConditionIconTag);
        }
        m_ItemIconSts = 0;
        m_IsShowUseItemIcon = false;
        if (no == kRevivalItem) {
            m_IsRevivalIconShown = true;
        } else if (no == kRecoverItem) {
            m_IsRecoverIconShown = true;
        }
    };
    engine::Node* icon = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kConditionIconTag) : nullptr;
    if (icon == nullptr) {
        gone();
        return;
    }
    const float w = icon->getContentSize().width > 0.0f ? icon->getContentSize().width : kIconWidth;
    icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, engine::Vec2(640.0f + w, kIconY)),
                                             engine::CallFunc::create(gone)));
}

void QuestManager::touchConsumConditionItemCb()
{
    if (m_Status != QuestStsBattle || m_ItemIconSts != 2 || m_OfferedItem == nullptr) {
        return;
    }
    for (Hero* hero : m_pHeroes) {
        const EHeroStatus s = hero->getHeroData().status;
        if (s == HeroStatusDead || s == HeroStatusDeadAction) {
            return;
        }
    }
    engine::Node* icon = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kConditionIconTag) : nullptr;
    if (icon == nullptr) {
        return;
    }
    const int no = m_OfferedItem->no;
    KPLOG("touchButton = %d   event = %d\n", no, 2);
    icon->stopAllActions();
    Playdata* playdata = Playdata::getInstance();
    if (auto* label = dynamic_cast<engine::Label*>(icon->getChildByTag(kCountLabelTag))) {
        const int held = playdata->getValQuestUseItemConsum(no);
        label->setString(std::to_string(held > 0 ? held - 1 : 0));
    }
    addParticle(m_pGameLayer, "particle_kirakira_item.plist", icon->getPosition(), icon->getLocalZOrder() - 1,
                kSparkleTag);
    m_ItemIconSts = 4;
    if (no == kRevivalItem) {
        playdata->addValQuestUseItemConsum(no, -1);
        useConditionItemRevival();
    } else if (no == kRecoverItem) {
        playdata->addValQuestUseItemConsum(no, -1);
        useConditionItemRecover();
    }
    BattleHost::current().playSe(static_cast<ESoundSe>(1));
    icon->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this, no] {
                                                 for (Hero* hero : m_pHeroes) {
                                                     for (int tag : kHeroItemParticleTags) {
                                                         hero->removeChildByTag(tag);
                                                     }
                                                 }
                                                 if (m_pGameLayer != nullptr) {
                                                     m_pGameLayer->removeChildByTag(kConditionIconTag);
                                                     m_pGameLayer->removeChildByTag(kSparkleTag);
                                                 }
                                                 if (no == kRevivalItem) {
                                                     m_IsUseItemRevival = false;
                                                 } else if (no == kRecoverItem) {
                                                     m_IsUseItemRecover = false;
                                                 }
                                                 m_ItemIconSts = 0;
                                                 m_IsShowUseItemIcon = false;
                                             })));
}

void QuestManager::addItemParticles(const char* first, const char* second)
{
    for (Hero* hero : m_pHeroes) {
        const engine::Vec2 centre(hero->getContentSize().width * 0.5f, hero->getContentSize().height * 0.5f);
        addParticle(hero, first, centre, 0, kHeroItemParticleTags[0]);
        addParticle(hero, second, centre, 0, kHeroItemParticleTags[1]);
    }
}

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
        for (int id : hero->getBadStatusEffectKey()) {
            hero->delStatusEffect(id);
        }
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
    setEnableGuardFlag(GuardRotate, false);
    resetLine();
    m_DeadHeroCount = 0;
    KPLOG("DEAD Count Clear!\n");
    BattleHost::current().playSe(static_cast<ESoundSe>(38));
    m_IsUseItemRevival = true;
    m_ConditionCounts[kRevivalItem] = 0;
}

void QuestManager::useConditionItemRecover()
{
    addItemParticles("particle_revive_00.plist", "particle_revive_01.plist");
    for (Hero* hero : m_pHeroes) {
        if (!hero->isDead()) {
            hero->setNowHitPoint(hero->getMaxHitPoint() / 2);
        }
    }
    m_IsRecoverIconShown = false;
    m_RecoverFrames = 0;
    BattleHost::current().playSe(static_cast<ESoundSe>(37));
    m_IsUseItemRecover = true;
    m_ConditionCounts[kRecoverItem] = 0;
}

// --- drops ---

int QuestManager::coinPictureNumber(int coinValue)
{
    static constexpr std::pair<int, int> kNext[] = {{1, 3},  {2, 7},  {4, 8},   {5, 4},
                                                    {10, 5}, {20, 9}, {100, 6}, {200, 10}};
    for (size_t i = 0; i + 1 < std::size(kNext); ++i) {
        if (kNext[i].first == coinValue) {
            return kNext[i + 1].second;
        }
    }
    return -1; // the last denomination, or no coin: its own picture
}

void QuestManager::applyCoinPicture(engine::Sprite* picture, const SConsumInfo& info)
{
    if (picture == nullptr || !Playdata::getInstance()->getConsumItemAction(ConsumActionCoin2)) {
        return;
    }
    if (const int number = coinPictureNumber(info.basicCoin); number > 0) {
        picture->setSpriteFrame("consum_no" + std::to_string(number) + ".png");
    }
}

const SItemRate* QuestManager::getNormalEnemyItemRate(int enemyNo) const
{
    const SPhaseData* phase = getPhase();
    if (phase == nullptr) {
        return nullptr;
    }
    for (const SPhaseEnemyNormal& normal : phase->normals) {
        if (normal.no == enemyNo) {
            return &normal.drops;
        }
    }
    return nullptr;
}

const SItemRate* QuestManager::getBossEnemyItemRate(int enemyNo) const
{
    const SPhaseData* phase = getPhase();
    return phase != nullptr && phase->boss.no == enemyNo ? &phase->boss.drops : nullptr;
}

std::vector<Item*> QuestManager::createDropItem(float mapSpeed)
{
    std::vector<Item*> drops;
    if (m_DeadEnemies.empty()) {
        clearDeadEnemy();
        return drops;
    }
    for (Enemy* enemy : m_DeadEnemies) {
        const int no = enemy->getSEnemyParameter()->no;
        const SItemRate* rates = enemy->isBoss() ? getBossEnemyItemRate(no) : getNormalEnemyItemRate(no);
        if (rates == nullptr || (rates->consums.empty() && rates->materials.empty())) {
            rates = &enemy->getSEnemyParameter()->drops;
        }
        const auto [kind, itemNo] = enemy->getDeadItem(*rates);
        if (itemNo <= 0) {
            continue;
        }
        engine::Vec2 at = enemy->getPosition();
        Item* drop = nullptr;
        if (kind == 1) {
            const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(itemNo);
            if (info == nullptr || info->no == 0) {
                continue;
            }
            if (enemy->isBoss()) {
                at.y = std::max(at.y, 500.0f);
            }
            drop = Consum::create(*info);
            applyCoinPicture(drop, *info);
            if (drop != nullptr) {
                drop->retain();
                m_DropConsums.push_back(drop);
            }
        } else {
            const SMaterialInfo* info = VleIF::getInstance()->getMaterialInfo(itemNo);
            if (info == nullptr || info->no == 0) {
                continue;
            }
            drop = Material::create(*info);
            if (drop != nullptr) {
                drop->setSpriteFrame("quest_commnitem.png");
                drop->retain();
                m_DropMaterials.push_back(drop);
            }
        }
        if (drop != nullptr) {
            drop->setPosition(at);
            drop->setMoveSpeed(mapSpeed);
            drops.push_back(drop);
            ++m_DropTotal;
        }
    }
    for (Enemy* enemy : m_DeadEnemies) {
        enemy->release();
    }
    m_DeadEnemies.clear();
    // Where an enemy dies every frame the list is never empty when drops are made: the removed
    // enemies are looked at here as well, so they do not pile up.
    clearDeadEnemy();
    return drops;
}

namespace {
int touchedDrop(const std::vector<Hero*>& heroes, const std::vector<Item*>& drops)
{
    for (Hero* hero : heroes) {
        if (hero->isDead()) {
            continue;
        }
        const engine::Rect body = QuestManager::bodyRect(hero);
        for (size_t i = 0; i < drops.size(); ++i) {
            Item* drop = drops[i];
            if (drop->getIsGetEnable() &&
                Math::getInstance()->makeRect(drop, drop->getItemInfo()->collisionRate).intersectsRect(body)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}
} // namespace

int QuestManager::getConsumItemIndex() const
{
    return touchedDrop(m_pHeroes, m_DropConsums);
}

int QuestManager::getMaterialItemIndex() const
{
    return touchedDrop(m_pHeroes, m_DropMaterials);
}

Item* QuestManager::takeDrop(std::vector<Item*>& drops, int index)
{
    if (index < 0) {
        return nullptr;
    }
    Item* drop = drops[static_cast<size_t>(index)];
    drops.erase(drops.begin() + index);
    return drop;
}

void QuestManager::takeConsumable(const SConsumInfo& item)
{
    for (Hero* hero : m_pHeroes) {
        hero->showItemEffect(item.effect);
    }
    for (Hero* hero : m_pHeroes) {
        if (!hero->isDead() && item.basicHp != 0) {
            hero->setNowHitPoint(item.basicHp);
            hero->showHitPointEffect(item.basicHp, false);
        }
    }
    addSpGain(static_cast<float>(item.basicSpg));
    Playdata* playdata = Playdata::getInstance();
    playdata->addValQuestGold(item.basicGold);
    // Doubled without overflow.
    const int64_t coin =
        playdata->getConsumItemAction(ConsumActionCoin2) ? int64_t(item.basicCoin) * 2 : item.basicCoin;
    playdata->addValQuestCoin(static_cast<int>(std::clamp<int64_t>(coin, INT32_MIN, INT32_MAX)));
}

Item* QuestManager::getDropConsumItem()
{
    Item* drop = takeDrop(m_DropConsums, getConsumItemIndex());
    if (drop == nullptr) {
        return nullptr;
    }
    if (const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo()) {
        addSpGain(setting->addSpTreasure);
    }
    const auto& item = static_cast<const SConsumInfo&>(*drop->getItemInfo());
    takeConsumable(item);
    if (item.useSeNo > 0) {
        BattleHost::current().playSe(static_cast<ESoundSe>(item.useSeNo));
    }
    return drop; // the caller removes it and drops the list's reference
}

Item* QuestManager::getDropMaterialItem()
{
    Item* drop = takeDrop(m_DropMaterials, getMaterialItemIndex());
    if (drop == nullptr) {
        return nullptr;
    }
    for (Hero* hero : m_pHeroes) {
        hero->showItemEffect(drop->getItemInfo()->effect);
    }
    Playdata::getInstance()->addValQuestItemMaterial(drop->getItemInfo()->no, 1);
    BattleHost::current().playSe(static_cast<ESoundSe>(4));
    return drop;
}

void QuestManager::getDropConsumTreasure(const SConsumInfo& item)
{
    takeConsumable(item);
}

void QuestManager::cleaningItem()
{
    for (auto* list : {&m_DropConsums, &m_DropMaterials}) {
        for (size_t i = 0; i < list->size();) {
            Item* drop = (*list)[i];
            if (drop->getPositionY() < -drop->getBoundingBox().size.height) {
                drop->removeFromParent();
                drop->release();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}

void QuestManager::stopItemMove()
{
    for (auto* list : {&m_DropConsums, &m_DropMaterials}) {
        for (Item* drop : *list) {
            drop->setMoveSpeed(0.0f);
        }
    }
}

void QuestManager::resumeItemMove()
{
    for (auto* list : {&m_DropConsums, &m_DropMaterials}) {
        for (Item* drop : *list) {
            drop->setMoveSpeed(m_MapMoveSpeed);
        }
    }
}

// --- treasure ---

STreasureCreateInfo QuestManager::getTreasureCreateInfo()
{
    STreasureCreateInfo info;
    const SPhaseData* phase = getPhase();
    if (phase == nullptr || getMoveMeter(m_TreasureDistance) <= 4) {
        return info;
    }
    m_TreasureDistance = 0.0f;
    Math* math = Math::getInstance();
    if (math->getRandomValueIndex({phase->itemRate}) != 0) {
        return info;
    }
    std::vector<float> weights;
    for (const SItemDrop& drop : phase->items.consums) {
        weights.push_back(drop.rate);
    }
    for (const SItemDrop& drop : phase->items.materials) {
        weights.push_back(drop.rate);
    }
    // A roll past the weights brings no box.
    const int index = math->getRandomValueIndex(weights);
    if (index < 0) {
        return info;
    }
    const size_t i = static_cast<size_t>(index);
    if (i < phase->items.consums.size()) {
        info.consum = VleIF::getInstance()->getConsumInfo(phase->items.consums[i].no);
        info.kind = info.consum != nullptr && info.consum->no != 0 ? 1 : 0;
    } else {
        info.material =
            VleIF::getInstance()->getMaterialInfo(phase->items.materials[i - phase->items.consums.size()].no);
        info.kind = info.material != nullptr && info.material->no != 0 ? 2 : 0;
    }
    return info;
}

TreasureBox* QuestManager::createTreasureBox()
{
    if (getMoveMeter(m_MoveDistance) > 998) {
        return nullptr;
    }
    const STreasureCreateInfo info = getTreasureCreateInfo();
    if (info.kind == 0) {
        return nullptr;
    }
    TreasureBox* box = TreasureBox::create(info);
    if (box == nullptr) {
        return nullptr;
    }
    box->setPosition(Math::getInstance()->getRandomFloat(0.0f, 640.0f), 1188.0f);
    box->setMoveSpeed(m_MapMoveSpeed);
    box->retain();
    m_TreasureBoxes.push_back(box);
    ++m_TreasureTotal;
    return box;
}

void QuestManager::getTreasureBox()
{
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    Hero* front = getHero(0);
    for (Hero* hero : m_pHeroes) {
        if (hero->getHeroData().status != HeroStatusNormal) {
            continue;
        }
        const engine::Rect body = bodyRect(hero);
        for (TreasureBox* box : m_TreasureBoxes) {
            if (box->getTreasureStatus() == TreasureBox::Closed) {
                if (Math::getInstance()->makeRect(box).intersectsRect(body)) {
                    box->knockBack(front != nullptr ? front->getHeadPos().y : hero->getPositionY());
                    // The content goes into the quest record, reported with the result.
                    const STreasureCreateInfo& info = box->getTreasureCreateInfo();
                    if (info.kind == 2 && info.material != nullptr) {
                        Playdata::getInstance()->addValQuestItemMaterial(info.material->no, 1);
                    }
                    if (setting != nullptr) {
                        addSpGain(setting->addSpTreasure);
                    }
                }
            } else if (box->getTreasureEffectSts() == TreasureEffectShown &&
                       box->getTreasureCreateInfo().consum != nullptr) {
                getDropConsumTreasure(*box->getTreasureCreateInfo().consum);
                box->setTreasureEffectSts(TreasureEffectApplied);
            }
        }
    }
}

void QuestManager::cleaningTreasures()
{
    for (size_t i = 0; i < m_TreasureBoxes.size();) {
        TreasureBox* box = m_TreasureBoxes[i];
        if (box->getPositionY() < -box->getBoundingBox().size.height) {
            box->removeFromParent();
            box->release();
            m_TreasureBoxes.erase(m_TreasureBoxes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void QuestManager::stopTreasureMove()
{
    for (TreasureBox* box : m_TreasureBoxes) {
        box->setMoveSpeed(0.0f);
    }
}

void QuestManager::resumeTreasureMove()
{
    for (TreasureBox* box : m_TreasureBoxes) {
        box->setMoveSpeed(m_MapMoveSpeed);
    }
}
