/*
 * Runs the quest's start items from the banner to their effect. They are counted first, because
 * the count decides whether the banner carries buttons and how far apart these stand. Taps then
 * only edit a list of chosen numbers, and the recorded counts go down when that list is applied.
 * The banner's animations and the item tutorial drive the shared sub-step: 6 asks for the
 * tutorial, 7 waits for it, and 3 is set once the banner has slid away.
 */
#include "System/HbdQuestManager.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdHero.h"
#include "System/HbdConsum.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdQuestHost.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Label.h"

#include <algorithm>

using namespace velorinengine;

namespace {
QuestManager* s_instance = nullptr;

// An item the player may choose under the start banner.
bool isStartItem(const SConsumInfo* info, int count)
{
    // Any count other than zero passes, and an unknown item number (null info) is refused.
    return info != nullptr && count != 0 && (info->itemType == ConsumStart || info->itemType == ConsumPhase);
}
} // namespace

// Created on the first call and kept until deleteInstance(); a call after that builds a fresh
// manager, so a pointer must not be held across the deletion.
QuestManager* QuestManager::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new QuestManager();
    return s_instance;
}

void QuestManager::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

QuestManager::QuestManager() : BattleCore(kQuestBattle)
{
    // The counts hold what each condition check saw last. Starting from 0 makes the first change
    // in battle count as news.
    m_ConditionCounts = {{kRevivalItem, 0}, {kRecoverItem, 0}, {kAbnormalItem, 0}};
}

QuestManager::~QuestManager()
{
    m_SetItems.clear();
    m_ConditionCounts.clear();
}

void QuestManager::allInitialize()
{
    // The base resets its own state first, then the item state follows. The button count must
    // return to 0 here, since counting the start items adds to it.
    BattleCore::allInitialize();
    m_SetItems.clear();
    m_IsShowItemButtons = false;
    m_ItemButtonCount = 0;
    m_IsUseItemRevival = m_IsUseItemRecover = m_IsUseItemAbnormal = false;
    m_ConditionCounts = {{kRevivalItem, 0}, {kRecoverItem, 0}, {kAbnormalItem, 0}};
    m_UseItemQueue.clear();
    m_IsShowUseItemIcon = false;
    m_ItemIconSts = 0;
    m_OfferedItem = nullptr;
    m_RevivalFrames = m_RecoverFrames = 0;
    m_IsRevivalIconShown = m_IsRecoverIconShown = false;
}

void QuestManager::clear()
{
    // Only the chosen items and the seen counts are emptied here; the icon, queue and timer fields
    // are reset by allInitialize().
    BattleCore::clear();
    m_SetItems.clear();
    m_ConditionCounts.clear();
}

// --- start items ---

void QuestManager::countStartItems()
{
    // Without a quest record nothing is counted, and the banner then runs without buttons.
    if (const SPlaydataQuest* quest = services().questRecord()) {
        for (const auto& [no, count] : quest->useItemConsum) {
            if (isStartItem(VleIF::getInstance()->getConsumInfo(no), count)) {
                m_IsShowItemButtons = true;
                ++m_ItemButtonCount;
            }
        }
    }
}

bool QuestManager::runStartItemBanner(engine::Node* banner)
{
    // False leaves the banner untouched: no action is started and the sub-step stays as it was.
    if (!m_IsShowItemButtons)
        return false;
    // A new action is made on each call because the sequence needs two separate slides, one in and
    // one out, of 640 to the left each.
    auto slide = [] { return engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)); };
    auto step = [this](int next) { return engine::CallFunc::create([this, next] { m_SubStep = next; }); };
    BattleServices& record = services();
    // Once the tutorial is done the banner slides in, stays 3 seconds, slides out and sets
    // sub-step 3. The first time it stops after sliding in and sets 6 instead; itemTutorialCb()
    // later sends it out.
    if (record.isTutorialDone(kItemTutorialStep)) {
        banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(3.0f), slide(), step(3)));
    } else {
        record.setTutorialDone(kItemTutorialStep);
        record.runQuestTutorial();
        banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(1.5f), step(6)));
    }
    addItemButtons(banner);
    return true;
}

void QuestManager::updateStartItemStep()
{
    // Moving on to 7 before the call makes the tutorial open once, though this runs again in later
    // frames. It also has to come first because a host without a screen answers at once, and that
    // answer may set the sub-step to 3.
    if (m_SubStep == 6) {
        m_SubStep = 7;
        host().showItemTutorial([this] { itemTutorialCb(); });
    }
}

// One button per usable item under the banner, in the order of the recorded consumables; they
// leave with the banner.
void QuestManager::addItemButtons(engine::Node* banner)
{
    const SPlaydataQuest* quest = services().questRecord();
    if (quest == nullptr)
        return;
    const engine::Size size = banner->getContentSize();
    // One more gap than buttons spreads them evenly: a width of 640 with two items gives 213, so
    // they stand at 213 and 426. The test below must match the one used for counting, or the
    // spacing no longer fits.
    const int slot = static_cast<int>(size.width / static_cast<float>(m_ItemButtonCount + 1));
    int n = 0;
    for (const auto& [no, count] : quest->useItemConsum) {
        const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
        if (!isStartItem(info, count))
            continue;
        ++n;
        engine::Button* button = engine::Button::create("quest_item_button_off.png", "quest_item_button_on.png", "",
                                                        engine::TextureResType::PLIST);
        button->setPressedActionEnabled(true);
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // A negative y puts the row below the banner's lower edge, and as children the buttons
        // slide along with it.
        button->setPosition(static_cast<float>(n * slot), -(size.height + 50.0f));
        const int itemNo = no;
        button->addTouchEventListener([this, button, itemNo](engine::Ref*, engine::Widget::TouchEventType type) {
            KPLOG("touchButton = %d   event = %d\n", itemNo, static_cast<int>(type));
            if (type == engine::Widget::TouchEventType::ENDED)
                touchConsumItemCb(button, itemNo);
        });
        const engine::Size buttonSize = button->getContentSize();
        if (Consum* picture = Consum::create(*info)) {
            picture->setUpdateZorder(false);
            picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            picture->setPosition(buttonSize.width * 0.5f, buttonSize.height * 0.5f + 20.0f);
            button->addChild(picture, 0, kItemPictureTag);
        }
        if (engine::Node* label = makeCountLabel(count)) {
            label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            label->setPosition(buttonSize.width * 0.5f, 7.0f);
            button->addChild(label, 1, kCountLabelTag);
        }
        banner->addChild(button);
    }
}

void QuestManager::touchConsumItemCb(engine::Node* button, int itemNo)
{
    // The selection is switched first, so the lookup after it sees the new state.
    touchConsumItem(itemNo);
    const bool chosen = std::find(m_SetItems.begin(), m_SetItems.end(), itemNo) != m_SetItems.end();
    // The record is not lowered yet. With 3 held, choosing shows 2 and taking the item back shows
    // 3 again.
    const int count = services().getQuestItemCount(itemNo);
    if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kCountLabelTag)))
        label->setString(std::to_string(chosen ? count - 1 : count));
    button->setColor(chosen ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
    if (auto* widget = dynamic_cast<engine::Button*>(button)) {
        widget->loadTextureNormal(chosen ? "quest_item_button_on.png" : "quest_item_button_off.png",
                                  engine::TextureResType::PLIST);
    }
}

void QuestManager::itemTutorialCb()
{
    // A second tap while the popup closes does nothing.
    if (m_IsItemTutorial)
        return;
    m_IsItemTutorial = true;
    // The host decides when this runs: at once without a screen, otherwise after the closing
    // animation. The guard flag is released only then.
    host().closeItemTutorial([this] {
        m_IsItemTutorial = false;
        engine::Node* banner = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kStartBannerTag) : nullptr;
        // With no banner to slide out, the sub-step moves on directly; otherwise the start would
        // wait for an animation that never runs.
        if (banner == nullptr) {
            m_SubStep = 3;
            return;
        }
        banner->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f),
                                                   engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)),
                                                   engine::CallFunc::create([this] { m_SubStep = 3; })));
    });
    services().playSe(SoundSeDecide);
}

void QuestManager::applySetItems()
{
    struct Mark {
        int action;
        const char* picture;
        float x;
        int tag;
    };
    // Action, picture, x position and node tag of each mark; the pictures stand 60 apart in one
    // row.
    static constexpr Mark kMarks[] = {{ConsumActionSp2, "quest_setitem_01", 8, 2500007},
                                      {ConsumActionCoin2, "quest_setitem_02", 68, 2500009},
                                      {ConsumActionExp2, "quest_setitem_03", 128, 2500008}};
    // A sorted copy fixes the order in which items are applied while m_SetItems keeps the order of
    // the taps.
    std::vector<int> items = m_SetItems;
    std::sort(items.begin(), items.end());
    BattleServices& record = services();
    for (int no : items) {
        const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
        if (info == nullptr)
            continue;
        for (const Mark& mark : kMarks) {
            if (info->action != mark.action)
                continue;
            // The effect and the cost go together, and neither depends on the layer: without a
            // screen only the picture is left out.
            record.setItemActionOn(mark.action, true);
            record.addQuestItemCount(no, -1);
            if (m_pGameLayer != nullptr) {
                const SSwfLayout record{mark.picture, mark.x, 248.0f, 6000.0f, 1.0f, 1.0f, mark.tag};
                FlashConvert::getInstance()->addSwfLayout(&record, 1, m_pGameLayer);
            }
        }
    }
}

void QuestManager::touchConsumItem(int itemNo)
{
    // A number is in the list at most once, so a second tap removes it and a third adds it again
    // at the end.
    auto it = std::find(m_SetItems.begin(), m_SetItems.end(), itemNo);
    if (it != m_SetItems.end())
        m_SetItems.erase(it);
    else
        m_SetItems.push_back(itemNo);
}
