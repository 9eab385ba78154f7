// Drops of dead enemies and their pick-up, treasure boxes.

#include "System/Battle/HbdBattleCore.h"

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

// --- drops ---

int BattleCore::coinPictureNumber(int coinValue)
{
    // The pairs hold a coin value and its picture number, in rising order of value. The result is
    // the picture number of the pair after the match, so a coin of 1 gives 7 and a coin of 100
    // gives 10. New pairs must keep the rising order, because the position in the row decides the
    // answer.
    static constexpr std::pair<int, int> kNext[] = {{1, 3},  {2, 7},  {4, 8},   {5, 4},
                                                    {10, 5}, {20, 9}, {100, 6}, {200, 10}};
    for (size_t i = 0; i + 1 < std::size(kNext); ++i)
        if (kNext[i].first == coinValue)
            return kNext[i + 1].second;
    return -1; // the last denomination, or no coin: its own picture
}

// Shows a coin drop with the picture of the next higher denomination while ConsumActionCoin2 is
// on, the same action that makes takeConsumable double the coins. A result of -1 leaves the
// existing picture in place. A null picture is accepted, so createDropItem may call this ahead of
// its own null check.
void BattleCore::applyCoinPicture(engine::Sprite* picture, const SConsumInfo& info, BattleServices& services)
{
    if (picture == nullptr || !services.isItemActionOn(ConsumActionCoin2))
        return;
    if (const int number = coinPictureNumber(info.basicCoin); number > 0)
        picture->setSpriteFrame("consum_no" + std::to_string(number) + ".png");
}

// Null means that there is no current phase or that its list lacks this enemy; createDropItem then
// uses the enemy's own table. If a number is listed twice, the first entry wins. The pointer
// refers into the phase data and is not a copy.
const SItemRate* BattleCore::getNormalEnemyItemRate(int enemyNo) const
{
    const SPhaseData* phase = getPhase();
    if (phase == nullptr)
        return nullptr;
    for (const SPhaseEnemyNormal& normal : phase->normals)
        if (normal.no == enemyNo)
            return &normal.drops;
    return nullptr;
}

const SItemRate* BattleCore::getBossEnemyItemRate(int enemyNo) const
{
    const SPhaseData* phase = getPhase();
    return phase != nullptr && phase->boss.no == enemyNo ? &phase->boss.drops : nullptr;
}

// Rolls one item for each enemy that addDeadEnemy collected, then empties that list. The returned
// pointers carry no extra reference: the references belong to m_DropConsums and m_DropMaterials.
std::vector<Item*> BattleCore::createDropItem(float mapSpeed)
{
    std::vector<Item*> drops;
    if (m_DeadEnemies.empty()) {
        clearDeadEnemy();
        return drops;
    }
    for (Enemy* enemy : m_DeadEnemies) {
        const int no = enemy->getSEnemyParameter()->no;
        const SItemRate* rates = enemy->isBoss() ? getBossEnemyItemRate(no) : getNormalEnemyItemRate(no);
        // A phase entry counts once it lists at least one consumable or material. With no entry,
        // or an empty one, the roll uses the drops from the enemy's own parameters.
        if (rates == nullptr || (rates->consums.empty() && rates->materials.empty()))
            rates = &enemy->getSEnemyParameter()->drops;
        const auto [kind, itemNo] = enemy->getDeadItem(*rates);
        // Skipping here loses no reference, because the dead enemies are released in a loop of
        // their own further down.
        if (itemNo <= 0)
            continue;
        engine::Vec2 at = enemy->getPosition();
        Item* drop = nullptr;
        if (kind == 1) {
            const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(itemNo);
            if (info == nullptr || info->no == 0)
                continue;
            // Lifts a boss drop that would lie too low: with a minimum of 300, a boss at y 120
            // drops at 300, while one at 450 keeps its height. Materials are not lifted.
            if (enemy->isBoss() && m_Rules.bossDropMinY.has_value())
                at.y = std::max(at.y, *m_Rules.bossDropMinY);
            drop = Consum::create(*info);
            if (m_Rules.coinPictureSwap)
                applyCoinPicture(drop, *info, services());
            if (drop != nullptr) {
                // This reference belongs to the list and keeps the drop valid whatever its parent
                // does. It is given back in cleaningItem or handed on by takeDrop.
                drop->retain();
                m_DropConsums.push_back(drop);
            }
        } else {
            const SMaterialInfo* info = VleIF::getInstance()->getMaterialInfo(itemNo);
            if (info == nullptr || info->no == 0)
                continue;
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
    // The loop above reads position, parameters and boss flag, so the references go back only
    // after it. addDeadEnemy took a separate reference for the removed list.
    for (Enemy* enemy : m_DeadEnemies)
        enemy->release();
    m_DeadEnemies.clear();
    // Where an enemy dies every frame the list is never empty when drops are made: the removed
    // enemies are looked at here as well, so they do not pile up.
    clearDeadEnemy();
    return drops;
}

namespace {
// Goes through the heroes in line order and returns the index of the first collectable drop that
// overlaps one, or -1. With two drops touched at once, the hero nearer the front decides, then the
// lower index. The index holds only until the list changes.
int touchedDrop(const std::vector<Hero*>& heroes, const std::vector<Item*>& drops)
{
    for (Hero* hero : heroes) {
        if (hero->isDead())
            continue;
        const engine::Rect body = BattleCore::bodyRect(hero);
        for (size_t i = 0; i < drops.size(); ++i) {
            Item* drop = drops[i];
            if (drop->getIsGetEnable() &&
                Math::getInstance()->makeRect(drop, drop->getItemInfo()->collisionRate).intersectsRect(body))
                return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

int BattleCore::getConsumItemIndex() const
{
    return touchedDrop(m_pHeroes, m_DropConsums);
}

int BattleCore::getMaterialItemIndex() const
{
    return touchedDrop(m_pHeroes, m_DropMaterials);
}

// Moves the list's reference to the caller without releasing it. The index must be the -1 of
// touchedDrop or a valid position in this same list.
Item* BattleCore::takeDrop(std::vector<Item*>& drops, int index)
{
    if (index < 0)
        return nullptr;
    Item* drop = drops[static_cast<size_t>(index)];
    drops.erase(drops.begin() + index);
    return drop;
}

// Common path for picked-up consumables and treasure contents. The item's effect is shown on the
// whole line, but hit points change only for heroes who are not dead, and each of them gets the
// full amount, not a share.
void BattleCore::takeConsumable(const SConsumInfo& item)
{
    for (Hero* hero : m_pHeroes)
        hero->showItemEffect(item.effect);
    for (Hero* hero : m_pHeroes) {
        if (!hero->isDead() && item.basicHp != 0) {
            hero->setNowHitPoint(item.basicHp);
            hero->showHitPointEffect(item.basicHp, false);
        }
    }
    addSpGain(static_cast<float>(item.basicSpg));
    BattleServices& record = services();
    record.addQuestGold(item.basicGold);
    // Doubled without overflow.
    const int64_t coin = record.isItemActionOn(ConsumActionCoin2) ? int64_t(item.basicCoin) * 2 : item.basicCoin;
    // A coin value of 1,500,000,000 doubles to 3,000,000,000, which no int can hold, so the record
    // gets 2,147,483,647 instead of a wrapped negative number.
    record.addQuestCoin(static_cast<int>(std::clamp<int64_t>(coin, INT32_MIN, INT32_MAX)));
}

// Takes at most one drop per call, so a hero standing on several needs several calls. Null means
// nothing was touched and nothing changed.
Item* BattleCore::getDropConsumItem()
{
    Item* drop = takeDrop(m_DropConsums, getConsumItemIndex());
    if (drop == nullptr)
        return nullptr;
    if (const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo())
        addSpGain(setting->addSpTreasure);
    // The cast relies on m_DropConsums being filled from Consum::create alone. The reference stays
    // usable below because takeDrop has not released the drop.
    const auto& item = static_cast<const SConsumInfo&>(*drop->getItemInfo());
    takeConsumable(item);
    if (item.useSeNo > 0)
        services().playSe(static_cast<ESoundSe>(item.useSeNo));
    return drop; // the caller removes it and drops the list's reference
}

// A material has no effect on the heroes' values; one piece of it is added to the quest record.
// The returned drop carries the list's reference, as in getDropConsumItem.
Item* BattleCore::getDropMaterialItem()
{
    Item* drop = takeDrop(m_DropMaterials, getMaterialItemIndex());
    if (drop == nullptr)
        return nullptr;
    for (Hero* hero : m_pHeroes)
        hero->showItemEffect(drop->getItemInfo()->effect);
    services().addQuestMaterial(drop->getItemInfo()->no, 1);
    services().playSe(SoundSePickUp);
    return drop;
}

// Applies the content without the setting's extra SP and without the item's sound. getTreasureBox
// has already added that SP when the box was touched.
void BattleCore::getDropConsumTreasure(const SConsumInfo& item)
{
    takeConsumable(item);
}

// Lets go of drops that have sunk below the screen by more than their own height: one 40 high goes
// at y -41 but stays at -40. After an erase the next drop sits at the same index, so i advances
// only when a drop stays.
void BattleCore::cleaningItem()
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

void BattleCore::stopItemMove()
{
    for (auto* list : {&m_DropConsums, &m_DropMaterials})
        for (Item* drop : *list)
            drop->setMoveSpeed(0.0f);
}

// Drops get the map speed valid now, which may differ from the one they were created with.
void BattleCore::resumeItemMove()
{
    for (auto* list : {&m_DropConsums, &m_DropMaterials})
        for (Item* drop : *list)
            drop->setMoveSpeed(m_MapMoveSpeed);
}

// --- treasure ---

STreasureCreateInfo BattleCore::getTreasureCreateInfo()
{
    STreasureCreateInfo info;
    const SPhaseData* phase = getPhase();
    // The early returns rely on a fresh info having kind 0, which createTreasureBox takes as no
    // box.
    if (phase == nullptr || getMoveMeter(m_TreasureDistance) <= 4)
        return info;
    // The distance starts again before the roll, so a failed roll also costs the walk to the next
    // chance.
    m_TreasureDistance = 0.0f;
    Math* math = Math::getInstance();
    if (math->getRandomValueIndex({phase->itemRate}) != 0)
        return info;
    std::vector<float> weights;
    for (const SItemDrop& drop : phase->items.consums)
        weights.push_back(drop.rate);
    // Materials follow the consumables in one row of weights. With 3 consumables and 2 materials,
    // index 4 means materials[1]. Without the rule the row ends at the consumables, so the
    // material branch below is not reached.
    if (m_Rules.treasureMaterials)
        for (const SItemDrop& drop : phase->items.materials)
            weights.push_back(drop.rate);
    // A roll past the weights brings no box.
    const int index = math->getRandomValueIndex(weights);
    if (index < 0)
        return info;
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

// The limit on the walked distance is tested first, so past it neither the treasure distance nor
// the random rolls are touched.
TreasureBox* BattleCore::createTreasureBox()
{
    if (getMoveMeter(m_MoveDistance) > 998)
        return nullptr;
    const STreasureCreateInfo info = getTreasureCreateInfo();
    if (info.kind == 0)
        return nullptr;
    TreasureBox* box = TreasureBox::create(info, m_Rules.coinPictureSwap);
    if (box == nullptr)
        return nullptr;
    box->setPosition(Math::getInstance()->getRandomFloat(0.0f, 640.0f), m_Rules.treasureY);
    box->setMoveSpeed(m_MapMoveSpeed);
    // This reference belongs to m_TreasureBoxes and is given back by cleaningTreasures.
    box->retain();
    m_TreasureBoxes.push_back(box);
    ++m_TreasureTotal;
    return box;
}

void BattleCore::getTreasureBox()
{
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    Hero* front = getHero(0);
    for (Hero* hero : m_pHeroes) {
        if (hero->getHeroData().status != HeroStatusNormal)
            continue;
        const engine::Rect body = bodyRect(hero);
        for (TreasureBox* box : m_TreasureBoxes) {
            // A box pays out in two stages. Touching it while closed knocks it back, records a
            // material and adds SP. A consumable waits until the opening effect has been shown,
            // and that stage needs no contact with a hero.
            if (box->getTreasureStatus() == TreasureBox::Closed) {
                if (Math::getInstance()->makeRect(box).intersectsRect(body)) {
                    box->knockBack(front != nullptr ? front->getHeadPos().y : hero->getPositionY());
                    // The content goes into the quest record, reported with the result.
                    const STreasureCreateInfo& info = box->getTreasureCreateInfo();
                    if (info.kind == 2 && info.material != nullptr)
                        services().addQuestMaterial(info.material->no, 1);
                    if (setting != nullptr)
                        addSpGain(setting->addSpTreasure);
                }
            } else if (box->getTreasureEffectSts() == TreasureEffectShown &&
                       box->getTreasureCreateInfo().consum != nullptr) {
                getDropConsumTreasure(*box->getTreasureCreateInfo().consum);
                // Marking the effect as applied stops the next hero in this loop, or the next
                // call, from using the same content again.
                box->setTreasureEffectSts(TreasureEffectApplied);
            }
        }
    }
}

// Without the rule, boxes that left the screen stay in the list and keep their reference.
void BattleCore::cleaningTreasures()
{
    if (!m_Rules.cleanTreasures)
        return;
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

void BattleCore::stopTreasureMove()
{
    for (TreasureBox* box : m_TreasureBoxes)
        box->setMoveSpeed(0.0f);
}

void BattleCore::resumeTreasureMove()
{
    for (TreasureBox* box : m_TreasureBoxes)
        box->setMoveSpeed(m_MapMoveSpeed);
}
