// The windows of the clear result: what each shows and the buttons that move the sequences on.

#include "Scene/HbdSceneGameResult.h"

#include "Layer/HbdLayerResultMission.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/SceneFactory.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"

#include <algorithm>
#include <sstream>

namespace velorin {

namespace {

constexpr float kWindowW = 600;
constexpr float kWindowH = 760;
constexpr int kTouchSkipZ = 1000;
constexpr int kWindowZ = 10;

std::string formatDouble(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

void playSe(int se)
{
    Sound::getInstance()->playSe(static_cast<ESoundSe>(se));
}

} // namespace

engine::Node* SceneGameResult::makeWindow(int tag, const std::string& title)
{
    removeWindow(tag);
    engine::LayerColor* window = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160), kWindowW, kWindowH);
    window->setPosition(20, 200);
    addChild(window, kWindowZ, tag);
    addText(window, title, 30, kWindowH - 40, 30);
    return window;
}

void SceneGameResult::removeWindow(int tag)
{
    if (engine::Node* window = getChildByTag(tag))
        window->removeFromParentAndCleanup(true);
}

engine::Node* SceneGameResult::addNextButton(engine::Node* window, const std::function<void()>& onTap)
{
    return addButton(window, "quest_button_next", kWindowW / 2, 50, TagNextButton, onTap);
}

void SceneGameResult::addTouchSkip(const std::function<void()>& onTap)
{
    engine::Node* overlay = getOverlayLayer();
    if (overlay == nullptr || overlay->getChildByTag(TagTouchSkip) != nullptr)
        return;
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this, onTap](engine::Touch*, engine::Event*) {
        removeTouchSkip();
        if (onTap)
            onTap();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    overlay->addChild(layer, kTouchSkipZ, TagTouchSkip);
}

void SceneGameResult::removeTouchSkip()
{
    engine::Node* overlay = getOverlayLayer();
    while (overlay != nullptr && overlay->getChildByTag(TagTouchSkip) != nullptr)
        overlay->removeChildByTag(TagTouchSkip, true);
}

void SceneGameResult::showMissionWindow()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    LayerResultMission* popup = LayerResultMission::create(
        quest, MasterLookup::current().quest(quest->questId), ResultMissionKindQuest, {[this] {
            if (!m_Check.rewards.empty()) {
                m_SeqStep = 3;
                return;
            }
            engine::Node* mission = getChildByTag(TagMissionWindow);
            if (mission == nullptr)
                return;
            addButton(mission, "quest_button_next", mission->getContentSize().width / 2, 300, TagNextButton, [this] {
                if (m_SeqStep != 2)
                    return;
                playSe(1);
                m_SeqStep = 5;
            });
        }},
        "title_result", SuccessAnimeSlide);
    if (popup != nullptr)
        addChild(popup, 0, TagMissionWindow);
}

void SceneGameResult::showRewardWindow()
{
    if (m_RewardIndex >= m_Check.rewards.size()) {
        m_SeqStep = 5;
        return;
    }
    const size_t index = m_RewardIndex++;
    const velorinengine::SMissionReward& reward = m_Check.rewards[index];
    ResultRules::creditReward(*Playdata::getInstance(), reward);
    engine::Node* window = makeWindow(TagRewardWindow, m_Check.rewardMain[index] ? "Main reward" : "Reward");
    const std::string amount = reward.type == "material"
                                   ? "Material " + std::to_string(reward.no) + " x" + std::to_string(reward.value)
                                   : std::to_string(reward.value) + " gold";
    addText(window, amount, 40, kWindowH - 240);
    addButton(window, "quest_button_next", kWindowW / 2, 50, TagNextButton, [this] {
        playSe(1);
        if (m_PopupClosing)
            return;
        removeWindow(TagRewardWindow);
        m_SeqStep = m_RewardIndex < m_Check.rewards.size() ? 3 : 5;
    });
}

void SceneGameResult::showLevelupWindow()
{
    removeWindow(TagMissionWindow);
    Playdata* pd = Playdata::getInstance();
    engine::Node* window = makeWindow(TagLevelUpWindow, "Hero status");
    addText(window, "EXP", 40, kWindowH - 115, 30);
    addText(window, "0", kWindowW / 2, kWindowH - 115, 30, TagExpCounter);
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* hero = pd->getDataPartyHero(slot);
        if (hero == nullptr)
            continue;
        const float y = kWindowH - 200 - 160 * static_cast<float>(slot);
        addText(window, "LV : " + std::to_string(m_Growth[static_cast<size_t>(slot)].level), 230, y, 18,
                TagHeroLevel + slot);
        addText(window, std::to_string(m_Growth[static_cast<size_t>(slot)].needed) + " EXP", 420, y, 25,
                TagHeroNeeded + slot);
    }
    engine::Node* next = addNextButton(window, [this] {
        if (m_SeqStep != 4)
            return;
        playSe(1);
        m_SeqStep = 7;
    });
    if (next != nullptr)
        next->setVisible(false);
}

void SceneGameResult::showExpGrowUpWindow()
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    const double step = std::max(1.0, static_cast<double>(static_cast<int>(m_ExpMax / 50.0)));
    const bool settle = m_ExpShown + step > m_ExpMax;
    m_ExpShown = settle ? m_ExpMax : m_ExpShown + step;
    if (!settle)
        playSe(11);
    for (size_t slot = 0; slot < 3; ++slot) {
        const double give = settle ? m_ExpOwed[slot] : std::min(step, m_ExpOwed[slot]);
        m_ExpOwed[slot] -= give;
        ResultRules::addGrowth(m_Growth[slot], static_cast<uint32_t>(give));
        if (window == nullptr)
            continue;
        if (auto* level = dynamic_cast<engine::Label*>(window->getChildByTag(TagHeroLevel + static_cast<int>(slot))))
            level->setString("LV : " + std::to_string(m_Growth[slot].level));
        if (auto* needed = dynamic_cast<engine::Label*>(window->getChildByTag(TagHeroNeeded + static_cast<int>(slot))))
            needed->setString(std::to_string(m_Growth[slot].needed) + " EXP");
    }
    if (window != nullptr) {
        if (auto* counter = dynamic_cast<engine::Label*>(window->getChildByTag(TagExpCounter)))
            counter->setString(formatDouble(m_ExpShown));
    }
    if (std::all_of(m_ExpOwed.begin(), m_ExpOwed.end(), [](double owed) { return owed <= 0; })) {
        removeTouchSkip();
        if (window != nullptr) {
            if (engine::Node* next = window->getChildByTag(TagNextButton))
                next->setVisible(true);
        }
        m_SeqStep = 4;
    }
}

void SceneGameResult::showMaterialWindow()
{
    removeWindow(TagLevelUpWindow);
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    m_MaterialNum = ResultRules::materialTotal(*quest);
    engine::Node* window = makeWindow(TagMaterialWindow, "Materials");
    addText(window, "Materials: " + std::to_string(m_MaterialNum), 40, kWindowH - 115, 30);
    float y = kWindowH - 180;
    for (const auto& [no, count] : quest->itemMaterial) {
        addText(window, "Material " + std::to_string(no) + " x" + std::to_string(count), 40, y);
        y -= 50;
    }
    engine::Node* next = addNextButton(window, [this] { materialNext(); });
    if (next != nullptr)
        next->setVisible(false);
}

void SceneGameResult::showScoreWindow()
{
    removeWindow(TagMaterialWindow);
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    // Counted here and not by the material window, which a return from the blacksmith skips.
    m_MaterialNum = ResultRules::materialTotal(*quest);
    const int32_t kills = ResultRules::killTotal(*quest);
    const float distance = pd->getQuestDistance();
    m_Gold = ResultRules::scoreGold(distance, quest->coin, kills, m_MaterialNum, ResultRules::perfect(*quest));
    engine::Node* window = makeWindow(TagScoreWindow, "Result");
    addText(window, "Distance: " + formatDouble(distance), 40, 550);
    addText(window, "Coins: " + std::to_string(quest->coin), 40, 495);
    addText(window, "Enemies: " + std::to_string(kills), 40, 440);
    addText(window, "Materials: " + std::to_string(m_MaterialNum), 40, 385);
    addText(window, "Total:", 40, 165, 26);
    addText(window, "0 gold", 380, 165, 26, TagTotalLabel);
}

void SceneGameResult::setTotalLabel(int32_t gold)
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (auto* total = window != nullptr ? dynamic_cast<engine::Label*>(window->getChildByTag(TagTotalLabel)) : nullptr)
        total->setString(std::to_string(gold) + " gold");
}

void SceneGameResult::showPointsWindow(const std::string& text, const std::function<void()>& onYes)
{
    engine::Node* overlay = getOverlayLayer();
    if (overlay == nullptr)
        return;
    engine::LayerColor* window = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 560, 300);
    window->setPosition(40, 420);
    CmUtil::touchEnableThisOnly(window);
    addText(window, text, 30, 220, 25);
    addButton(window, "commn_button_yes", 280, 70, NodeTagDialogButton, [this, onYes] {
        playSe(1);
        if (engine::Node* overlayNow = getOverlayLayer())
            overlayNow->removeChildByTag(TagPointsWindow, true);
        if (onYes)
            onYes();
    });
    overlay->addChild(window, 5000, TagPointsWindow);
}

void SceneGameResult::showFriendReqest()
{
    engine::Node* window = makeWindow(TagFriendReqWindow, "Friend request");
    addText(window, "Send a friend request to " + m_Friend.name + "?", 30, kWindowH / 2);
    LayerYesNo* question = LayerYesNo::create(
        [this] {
            playSe(2);
            removeWindow(TagFriendReqWindow);
            m_SeqStep = 5;
        },
        [this] {
            removeWindow(TagFriendReqWindow);
            m_SeqStep = 6;
        },
        NodeTagYesNoWindow);
    if (question != nullptr && getOverlayLayer() != nullptr)
        getOverlayLayer()->addChild(question, 0, NodeTagYesNoWindow);
}

void SceneGameResult::showTotalWindow()
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (window == nullptr) {
        window = makeWindow(TagScoreWindow, "Result");
        addText(window, std::to_string(m_Gold) + " gold", 380, 165, 26, TagTotalLabel);
    }
    addExitButtons(window, !Playdata::getInstance()->getQuestClear(), 4, 5);
}

} // namespace velorin
