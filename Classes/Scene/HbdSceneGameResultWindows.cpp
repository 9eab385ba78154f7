// The windows of a cleared quest's result (the clear result's and the tutorial's): the common
// pieces, rewards, materials, score, the helper and the message boxes.

#include "Scene/HbdSceneGameResultWindows.h"

#include "Scene/HbdSceneBase.h"
#include "Scene/SceneResultBase.h"
#include "System/Character/HbdCharacter.h"
#include "System/Dialog/HbdDialog.h"
#include "System/FigurePictures.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/ScrollBar.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

// Builds each result window under a host node and finds it again by tag, so no window pointer is
// kept between calls and a missing window makes most calls do nothing. A caller makes a window,
// starts its timed reveal, and then either lets the actions run to their callback or cuts them
// short. Closing takes the tag off first and removes the node only when the closing animation
// ends, so a successor can use the tag meanwhile. Player data changes in two places here: as a
// reward is shown, and as the materials are revealed.
constexpr int kTitleTag = 1000;
constexpr float kLargeWindowZ = 100;
// Higher than kLargeWindowZ, so a popup is drawn over a large window under the same host.
constexpr float kPopupWindowZ = 131;
constexpr int kTouchSkipZ = 1000;
constexpr float kSlideIn = 640;
constexpr int kScoreLines = 4;
constexpr int kMessageZ = 99999999;

std::string text(const std::string& key)
{
    return WindowLabels::localized(key);
}

engine::Label* addLabel(engine::Node* parent, const std::string& value, float size, const engine::Vec2& anchor, float x,
                        float y, int tag = -1, int z = 1)
{
    return SceneResultBase::addLabel(parent, value, size, anchor, x, y, tag, z);
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& name, float x, float y, int tag = -1, int z = 1)
{
    return SceneResultBase::addSprite(parent, name, x, y, tag, z);
}

// The sparkle of the perfect stamp, below it in the window.
void addPerfectParticle(engine::Node* window, engine::Node* stamp, int z)
{
    if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_ui_effect_03.plist")) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(stamp->getPositionX(), stamp->getPositionY() - stamp->getContentSize().height / 3);
        window->addChild(particle, z);
    }
}

// An id without master data gives an empty name, so callers can put the result in a label
// unchecked.
std::string materialName(int id)
{
    const velorinengine::SMaterialInfo* info = MasterLookup::current().material(id);
    return info != nullptr ? text(info->name) : "";
}

engine::ScrollView* materialList(engine::Node* host)
{
    engine::Node* window = host->getChildByTag(ResultTags::TagMaterialWindow);
    return window != nullptr ? window->getChildByTag<engine::ScrollView*>(ResultTags::TagMaterialList) : nullptr;
}

// Rows are found by their number, not by the material's id. The number is the entry's position in
// quest.itemMaterial, as makeMaterialWindow counted it, so other loops over the materials must
// count the same way.
engine::Node* materialRow(engine::Node* host, int row)
{
    engine::ScrollView* list = materialList(host);
    return list != nullptr ? list->getChildByTag(ResultTags::TagMaterialRow + row) : nullptr;
}

// The null test sits inside the loop's condition, so a null window is accepted and simply shows
// nothing.
void showTotalLabels(engine::Node* window)
{
    for (int tag : {ResultTags::TagTotalTitle, ResultTags::TagTotalLabel})
        if (engine::Node* node = window != nullptr ? window->getChildByTag(tag) : nullptr)
            node->setVisible(true);
}

// The material's picture and name in its row, with the "new" mark.
void updateMaterialCb(engine::Node* host, int row, int id)
{
    playSe(SoundSeMaterial);
    engine::Node* block = materialRow(host, row);
    engine::Node* back = block != nullptr ? block->getChildByTag(ResultTags::TagMaterialBack + row) : nullptr;
    // A back that was found also proves that block is not null, which the lines below rely on.
    if (back == nullptr)
        return;
    auto* picture = dynamic_cast<engine::Sprite*>(back->getChildByTag(ResultTags::TagMaterialPicture + row));
    if (const velorinengine::SMaterialInfo* info = MasterLookup::current().material(id)) {
        if (Material* figure = Material::create(*info); figure != nullptr && picture != nullptr)
            picture->setSpriteFrame(figure->getSpriteFrame());
    }
    if (auto* name = dynamic_cast<engine::Label*>(block->getChildByTag(ResultTags::TagMaterialName + row)))
        name->setString(materialName(id));
    // The back is anchored at its left edge at x 10, so the mark comes to stand at x 100 in the
    // row. Its z of 200 keeps it above the back, which has 1.
    if (engine::Sprite* mark = addSprite(block, "commn_new.png", back->getPositionX() + 90, back->getPositionY(),
                                         ResultTags::TagMaterialNew + row, 200)) {
        CmUtil::runFatAction(mark);
        // The mark is created in either case and only hidden for a material already read, so
        // hideNewMark can find it by tag.
        mark->setVisible(!Playdata::getInstance()->isReadMaterial(id));
    }
}

} // namespace

// ---- Shared pieces ----

engine::Node* ResultWindows::makeLargeWindow(engine::Node* host, int tag, const std::string& title)
{
    host->removeChildByTag(tag, true);
    engine::Node* window = CmUtil::makeCmWindowL(host, tag, nullptr, kLargeWindowZ);
    if (window == nullptr)
        return nullptr;
    engine::Node* titleNode = window->getChildByTag(kTitleTag);
    if (auto* titleSprite = dynamic_cast<engine::Sprite*>(titleNode))
        titleSprite->setSpriteFrame("quest_titlebg_00.png");
    // The title stands in its bar, centred on the bar's height.
    CmUtil::setWindowTitleLabel(titleNode != nullptr ? titleNode : window, title, false);
    CmUtil::runSideInWindowAction(window, nullptr, static_cast<int>(kSlideIn));
    return window;
}

// The layout is added to the host by its tag and fetched back through the same tag, as
// addSwfLayout's result is not used. The earlier holder of the tag therefore has to go first, or
// the lookup could return it. Callers get null when the layout yields no node.
engine::Node* ResultWindows::makePopupWindow(engine::Node* host, int tag)
{
    host->removeChildByTag(tag, true);
    SSwfLayout layout;
    layout.name = "mission_window_04";
    layout.x = 100;
    layout.y = 360;
    layout.z = kPopupWindowZ;
    layout.tag = tag;
    FlashConvert::getInstance()->addSwfLayout(&layout, 1, host);
    engine::Node* window = host->getChildByTag(tag);
    if (window == nullptr)
        return nullptr;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        CmUtil::getSimpleTouchListener(window), window);
    return window;
}

void ResultWindows::slideOutAndRemove(engine::Node* host, int tag)
{
    engine::Node* window = host->getChildByTag(tag);
    if (window == nullptr)
        return;
    window->setTag(-1); // the next window of the same kind may come before this one is gone
    // Holds the window until this call returns, even if the action should drop it early. The
    // callback itself has only the raw pointer.
    engine::RefPtr<engine::Node> keep(window);
    CmUtil::runSideOutWindowAction(window, [window] { window->removeFromParentAndCleanup(true); });
}

// The third picture is the one for the disabled state. Every window uses the same tag for its
// button, so showNextButton and disableNextButton need the window that holds it, not the host.
engine::Node* ResultWindows::addNextButton(engine::Node* parent, float x, float y, const std::string& disabled,
                                           const std::function<void()>& onTap)
{
    return SceneResultBase::addButton(parent, {"quest_button_next_off.png", "quest_button_next_on.png", disabled}, x, y,
                                      TagNextButton, onTap);
}

void ResultWindows::showNextButton(engine::Node* window)
{
    if (engine::Node* next = window != nullptr ? window->getChildByTag(TagNextButton) : nullptr)
        next->setVisible(true);
}

void ResultWindows::disableNextButton(engine::Node* window)
{
    if (auto* next = window != nullptr ? dynamic_cast<engine::Button*>(window->getChildByTag(TagNextButton)) : nullptr)
        next->setEnabled(false);
}

// Lays an invisible layer over the scene that takes the next touch as a skip. While one is present
// a second call does nothing, and the first call's onTap stays in force.
void ResultWindows::addTouchSkip(SceneBase* host, const std::function<void()>& onTap)
{
    engine::Node* overlay = host->getOverlayLayer();
    if (overlay == nullptr || overlay->getChildByTag(TagTouchSkip) != nullptr)
        return;
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing, together with onTouchBegan returning true, keeps a touch the layer has claimed
    // from also reaching the listeners behind it.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [host, onTap](engine::Touch*, engine::Event*) {
        // The layer goes before onTap runs. If it were still there, an addTouchSkip called from
        // onTap would find the tag taken and return without adding anything.
        removeTouchSkip(host);
        if (onTap)
            onTap();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    overlay->addChild(layer, kTouchSkipZ, TagTouchSkip);
}

void ResultWindows::removeTouchSkip(SceneBase* host)
{
    engine::Node* overlay = host->getOverlayLayer();
    // Loops until no layer with the tag is left, so the overlay is free of skips afterwards; a
    // missing overlay ends it at once.
    while (engine::Node* layer = overlay != nullptr ? overlay->getChildByTag(TagTouchSkip) : nullptr) {
        // The layer may be the one whose touch brought us here.
        engine::RefPtr<engine::Node> keep(layer);
        layer->removeFromParentAndCleanup(true);
    }
}

// ---- Rewards ----

engine::Node* ResultWindows::showRewardWindow(engine::Node* host, const velorinengine::SMissionReward& reward,
                                              bool main, bool first, const std::function<void()>& onNext)
{
    engine::Node* window = makePopupWindow(host, TagRewardWindow);
    if (window == nullptr)
        return nullptr;
    // Any other type is shown as gold, with the mile icon and the gold word after the value.
    const bool material = reward.type == "material";
    const engine::Size size = window->getContentSize();
    if (engine::Sprite* back = addSprite(window, "commn_green_bg_00.png", size.width / 2, size.height - 170)) {
        const engine::Size backSize = back->getContentSize();
        addSprite(back, material ? "material_no" + std::to_string(reward.no) + ".png" : "commn_icon_mile_s.png",
                  backSize.width / 2, backSize.height / 2, -1, 100);
    }
    // A material with value 3 reads as its name followed by "×3"; a gold reward of 500 reads "500"
    // followed by the gold word.
    const std::string amount = material ? materialName(reward.no) + "×" + std::to_string(reward.value)
                                        : std::to_string(reward.value) + text("word_gold");
    addLabel(window, amount, 25, engine::Vec2(0.5f, 0.5f), size.width / 2, size.height - 240);
    // A reward that is not a main one gets an empty heading.
    addLabel(window, main ? text("word_quest_reward") : "", 25, engine::Vec2(0.5f, 0.5f), size.width / 2,
             size.height - 40);
    addNextButton(window, size.width / 2, 50, "quest_button_next_on.png", onNext);
    if (first)
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    else
        CmUtil::runSideInWindowAction(window, nullptr, static_cast<int>(kSlideIn));
    return window;
}

// Returns false, without calling done, when there is no window to close. That is also the answer
// to a second call during the animation, because the tag is taken off at the start. With more set
// the window slides out, otherwise it closes as a popup; done runs after the window has been
// removed.
bool ResultWindows::closeRewardWindow(engine::Node* host, bool more, const std::function<void()>& done)
{
    engine::Node* window = host->getChildByTag(TagRewardWindow);
    if (window == nullptr)
        return false;
    window->setTag(-1);
    engine::RefPtr<engine::Node> keep(window);
    auto gone = [window, done] {
        window->removeFromParentAndCleanup(true);
        if (done)
            done();
    };
    if (more)
        CmUtil::runSideOutWindowAction(window, gone);
    else
        CmUtil::runClosePopupWindowAction(window, gone);
    return true;
}

// Takes the rewards in order, one per call, and returns false once they are used up. The reward is
// credited when it is shown, not when the player taps on, so each call that returns true has paid
// out one reward, even if its window could not be made.
bool ResultRewards::showNext(engine::Node* host, const SMissionCheck& check, const std::function<void()>& onNext)
{
    if (m_Index >= check.rewards.size())
        return false;
    const bool first = m_Index == 0;
    // Moving on before anything else means that m_Index counts the rewards already handed out,
    // which is what next() compares with the size.
    const size_t index = m_Index++;
    const velorinengine::SMissionReward& reward = check.rewards[index];
    ResultRules::creditReward(*Playdata::getInstance(), reward);
    // rewardMain is read with the same index as rewards, so it must have an entry for each reward.
    ResultWindows::showRewardWindow(host, reward, check.rewardMain[index], first, onNext);
    return true;
}

// Closes the current reward window and reports whether another reward waits. The caller owns
// closing, and it must outlive the animation, because the callback clears it through a pointer.
// While it is true further taps are ignored.
void ResultRewards::next(engine::Node* host, const SMissionCheck& check, bool& closing,
                         const std::function<void(bool more)>& done)
{
    if (closing)
        return;
    // The window on screen is already counted. With two rewards, m_Index is 1 while the first is
    // shown, so more is true; it is 2 during the second, so more is false and the window closes as
    // a popup.
    const bool more = m_Index < check.rewards.size();
    bool* guard = &closing;
    // Without a window closeRewardWindow returns false, so the guard stays open and done is not
    // called.
    closing = ResultWindows::closeRewardWindow(host, more, [guard, more, done] {
        *guard = false;
        // The guard is cleared first, so done may show the next reward and have its tap accepted.
        if (done)
            done(more);
    });
}

// ---- Materials ----

engine::Node* ResultWindows::makeMaterialWindow(engine::Node* host, const std::string& title,
                                                const SPlaydataQuest& quest,
                                                const std::function<void(int id, int row)>& onDetail,
                                                const std::function<void()>& onNext)
{
    Playdata* pd = Playdata::getInstance();
    engine::Node* window = makeLargeWindow(host, TagMaterialWindow, title);
    if (window == nullptr)
        return nullptr;
    const engine::Size size = window->getContentSize();
    addLabel(window,
             text("word_get_material") + "：" + std::to_string(ResultRules::materialTotal(quest)) + text("unit_item"),
             30, engine::Vec2(0.5f, 0.5f), size.width / 2, size.height - 115);

    // Used here only to measure a row's height; each row gets a sprite of its own below.
    engine::Sprite* rowPicture = CmUtil::getSprite("mission_window_10.png");
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 0;
    const engine::Size viewSize(size.width - 40, size.height - 250);
    const float inner = static_cast<float>(quest.itemMaterial.size()) * rowHeight;
    engine::ScrollView* list = engine::ScrollView::create();
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setTouchEnabled(true);
    list->setBounceEnabled(false);
    list->setContentSize(viewSize);
    // The inner container is never smaller than the view, so a short list starts at the view's top
    // edge instead of its bottom.
    list->setInnerContainerSize(engine::Size(viewSize.width, std::max(inner, viewSize.height)));
    list->setPosition(15, 110);
    // Looks up both nodes at each event, since the bar exists only for a list taller than the
    // view.
    list->addEventListener([window](engine::Ref*, engine::ScrollView::EventType) {
        auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(TagScrollBar));
        auto* view = dynamic_cast<engine::ScrollView*>(window->getChildByTag(TagMaterialList));
        if (bar != nullptr && view != nullptr)
            bar->updateBar(view);
    });
    window->addChild(list, 1, TagMaterialList);
    if (inner > viewSize.height)
        window->addChild(ScrollBar::create(viewSize.height, inner, engine::Vec2(size.width - 23, 110), -1), 2,
                         TagScrollBar);

    // Rows are placed downwards from the top while y grows upwards. With a view 500 high and three
    // rows of 100, top is 500 and the rows are centred at 450, 350 and 250.
    const float top = std::max(inner, viewSize.height);
    int row = 0;
    for (const auto& [id, count] : quest.itemMaterial) {
        const float y = top - rowHeight / 2 - static_cast<float>(row) * rowHeight;
        engine::Sprite* block =
            addSprite(list, "mission_window_10.png", viewSize.width / 2, y, TagMaterialRow + row, 1);
        if (block == nullptr) {
            // A row that failed still uses up its number, so the tags of the later rows keep
            // matching the count in revealMaterials.
            ++row;
            continue;
        }
        if (engine::Sprite* back = CmUtil::getSprite("commn_green_bg_00.png")) {
            back->setAnchorPoint(engine::Vec2(0, 0.5f));
            back->setScale(0.8f);
            back->setPosition(10, rowHeight / 2);
            block->addChild(back, 1, TagMaterialBack + row);
            // The player's data decides the look: material 7 shows "material_no7.png" and its name
            // if it has been obtained before, otherwise the unknown picture and word, which
            // updateMaterialCb replaces later.
            const bool known = pd->isGetMaterial(id);
            engine::Sprite* picture = addSprite(
                back, known ? "material_no" + std::to_string(id) + ".png" : "commn_unknown_bg.png",
                back->getContentSize().width / 2, back->getContentSize().height / 2, TagMaterialPicture + row, 100);
            if (picture != nullptr)
                picture->setScale(0.8f);
            addLabel(block, known ? materialName(id) : text("word_unknow"), 25, engine::Vec2(0, 0.5f), 170,
                     rowHeight / 2 + 10, TagMaterialName + row);
        }
        addLabel(block, "×" + std::to_string(count), 25, engine::Vec2(0, 0.5f), 170, rowHeight / 2 - 18);
        engine::Button* detail = engine::Button::create(
            "commn_button_detailinfo_off.png", "commn_button_detailinfo_on.png", "commn_button_detailinfo_off.png");
        if (detail != nullptr) {
            detail->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            detail->setPosition(viewSize.width - 70, y);
            detail->setVisible(false);
            // Before C++20 a lambda cannot capture id directly, as it is a structured binding, so
            // the handler gets plain copies.
            const int materialId = id;
            const int materialRow = row;
            detail->addTouchEventListener(
                [onDetail, materialId, materialRow](engine::Ref* sender, engine::Widget::TouchEventType type) {
                    if (type != engine::Widget::TouchEventType::ENDED)
                        return;
                    CmUtil::buttonLockFree(sender, 0.5f);
                    if (onDetail)
                        onDetail(materialId, materialRow);
                });
            // The button is a child of the list and not of the row's sprite, hence the row's y in
            // its position. Row and button tags thus share one parent, and the number of rows must
            // stay below the gap between the two base tags.
            list->addChild(detail, 100, TagMaterialButton + row);
        }
        ++row;
    }
    engine::Node* next = addNextButton(window, size.width / 2, 50, "quest_button_next_off.png", onNext);
    if (next != nullptr)
        next->setVisible(false);
    return window;
}

// Called when the reveal is over. Row numbers without a button are passed over, so rows may be
// larger than the number of buttons that exist.
void ResultWindows::showMaterialButtons(engine::Node* host, size_t rows)
{
    engine::Node* window = host->getChildByTag(TagMaterialWindow);
    if (window == nullptr)
        return;
    showNextButton(window);
    if (engine::ScrollView* list = materialList(host)) {
        for (size_t row = 0; row < rows; ++row)
            if (engine::Node* button = list->getChildByTag(TagMaterialButton + static_cast<int>(row)))
                button->setVisible(true);
    }
}

// Credits every material of the quest and schedules the uncovering of the new ones, one second
// apart. It adds the counts on each call, so it must run once per result. The return value is the
// number of new materials, from which the caller can tell how long the reveal lasts.
int ResultWindows::revealMaterials(engine::Node* host, const SPlaydataQuest& quest)
{
    Playdata* pd = Playdata::getInstance();
    int row = 0;
    int fresh = 0;
    for (const auto& [id, count] : quest.itemMaterial) {
        // Must be asked before addValItemMaterial below adds this same material to the player's
        // data.
        if (!pd->isGetMaterial(id)) {
            engine::Node* block = materialRow(host, row);
            engine::Node* back = block != nullptr ? block->getChildByTag(TagMaterialBack + row) : nullptr;
            engine::Node* picture = back != nullptr ? back->getChildByTag(TagMaterialPicture + row) : nullptr;
            if (picture != nullptr) {
                const int materialRow = row;
                const int materialId = id;
                picture->runAction(engine::Sequence::create(
                    engine::DelayTime::create(static_cast<float>(fresh + 1)),
                    engine::CallFunc::create(
                        [host, materialRow, materialId] { updateMaterialCb(host, materialRow, materialId); }),
                    engine::DelayTime::create(0.5f), engine::CallFunc::create([] { playSe(SoundSeMaterialDone); })));
            }
            // Counts a new material even if its picture was not found, so the result depends on
            // the data and not on the window.
            ++fresh;
        }
        pd->addValItemMaterial(id, count);
        ++row;
    }
    return fresh;
}

// Only hides the mark in the window; the player's data is not touched here.
void ResultWindows::hideNewMark(engine::Node* host, int row)
{
    engine::Node* block = materialRow(host, row);
    if (engine::Node* mark = block != nullptr ? block->getChildByTag(TagMaterialNew + row) : nullptr)
        mark->setVisible(false);
}

// ---- Score ----

ResultWindows::SScore ResultWindows::scoreOf(const SPlaydataQuest& quest)
{
    return {Playdata::getInstance()->getQuestDistance(), quest.coin, ResultRules::killTotal(quest),
            ResultRules::materialTotal(quest)};
}

// Lays out the complete score with the gold amounts, the stamp and the total still hidden.
// revealScore shows them over time, showScoreAtOnce immediately; both find them by the tags given
// here.
engine::Node* ResultWindows::makeScoreWindow(engine::Node* host, const std::string& title, const SScore& score)
{
    engine::Node* window = makeLargeWindow(host, TagScoreWindow, title);
    if (window == nullptr)
        return nullptr;
    const std::string unit = " " + text("unit_gold");
    struct Line {
        const char* key;
        std::string value;
        int64_t gold;
    };
    // The distance's gold is what is credited: the metres truncated.
    const std::array<Line, kScoreLines> lines{{
        {"word_run_distance", SceneResultBase::formatNumber(score.distance),
         static_cast<int64_t>(0.0f + score.distance)},
        {"word_get_coin", std::to_string(score.coin), static_cast<int64_t>(score.coin) * 10},
        {"word_defeat_enemy", std::to_string(score.kills), static_cast<int64_t>(score.kills) * 10},
        {"word_get_material", std::to_string(score.materials), static_cast<int64_t>(score.materials) * 10},
    }};
    for (int i = 0; i < kScoreLines; ++i) {
        // The four lines stand at y 550, 495, 440 and 385.
        const float y = 550 - 55 * static_cast<float>(i);
        const Line& line = lines[static_cast<size_t>(i)];
        addLabel(window, text(line.key), 26, engine::Vec2(0, 0.5f), 40, y);
        addLabel(window, "：" + line.value, 26, engine::Vec2(0, 0.5f), 260, y);
        addLabel(window, std::to_string(line.gold) + unit, 26, engine::Vec2(1, 0.5f), 580, y, TagScoreGold + i)
            ->setVisible(false);
    }
    if (engine::Sprite* stamp =
            addSprite(window, "quest_perfectbonus.png", window->getContentSize().width / 2, 245, TagPerfectStamp, 2)) {
        // Starts enlarged, so that the reveal can shrink it to 1 like a stamp coming down.
        stamp->setScale(1.5f);
        stamp->setVisible(false);
    }
    engine::Label* total =
        addLabel(window, text("word_total") + "：", 26, engine::Vec2(0.5f, 0.5f), 270, 165, TagTotalTitle);
    total->setScale(1.4f);
    total->setVisible(false);
    // Stays at 0 until setTotalLabel is called; the total is not worked out in this window.
    engine::Label* gold = addLabel(window, "0" + unit, 26, engine::Vec2(1, 0.5f), 580, 165, TagTotalLabel);
    gold->setScale(1.4f);
    gold->setVisible(false);
    return window;
}

// The four gold amounts appear at 1, 2, 3 and 4 seconds. Without the stamp the totals follow at 5
// seconds and done at 5.5. With it the stamp comes at 6, the sparkle at 6.1, the totals at 7.1 and
// done at 7.6. If there is no window, done is called at once so the caller's flow goes on.
void ResultWindows::revealScore(engine::Node* host, bool perfect, const std::function<void()>& perfectShown,
                                const std::function<void()>& done)
{
    engine::Node* window = host->getChildByTag(TagScoreWindow);
    if (window == nullptr) {
        if (done)
            done();
        return;
    }
    for (int i = 0; i < kScoreLines; ++i) {
        if (engine::Node* gold = window->getChildByTag(TagScoreGold + i))
            gold->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i + 1)),
                                                     engine::Show::create(),
                                                     engine::CallFunc::create([] { playSe(SoundSePurchase); })));
    }
    // The reveal runs on the window, so that the skip stops it with the window's own actions.
    auto totals = engine::CallFunc::create([window] { showTotalLabels(window); });
    auto countUp = engine::CallFunc::create([done] {
        if (done)
            done();
    });
    engine::Node* stamp = window->getChildByTag(TagPerfectStamp);
    if (!perfect || stamp == nullptr) {
        window->runAction(
            engine::Sequence::create(engine::DelayTime::create(5), totals, engine::DelayTime::create(0.5f), countUp));
        return;
    }
    // This sequence runs on the stamp rather than the window, which is why showScoreAtOnce has to
    // stop the children's actions too.
    stamp->runAction(engine::Sequence::create(
        engine::DelayTime::create(6), engine::Show::create(), engine::CallFunc::create([perfectShown] {
            // Lets the caller remember that the stamp has been shown, for the perfectShown
            // argument of showScoreAtOnce.
            if (perfectShown)
                perfectShown();
        }),
        engine::ScaleTo::create(0.1f, 1), engine::CallFunc::create([window, stamp] {
            playSe(SoundSeCelebrate);
            addPerfectParticle(window, stamp, 0);
        }),
        engine::DelayTime::create(1), totals, engine::DelayTime::create(0.5f), countUp));
}

// Jumps to the end state of revealScore. Stopping the actions also drops the pending done
// callback, so the caller has to continue the flow itself. The gold passed in is the final total.
void ResultWindows::showScoreAtOnce(engine::Node* host, bool perfect, bool perfectShown, int32_t gold)
{
    engine::Node* window = host->getChildByTag(TagScoreWindow);
    if (window == nullptr)
        return;
    // Only the score's own reveal stops: the chrome, the talk and other windows run on.
    window->stopAllActions();
    for (engine::Node* child : window->getChildren())
        child->stopAllActions();
    for (int i = 0; i < kScoreLines; ++i)
        if (engine::Node* line = window->getChildByTag(TagScoreGold + i))
            line->setVisible(true);
    engine::Node* stamp = window->getChildByTag(TagPerfectStamp);
    if (perfect && stamp != nullptr) {
        // The reveal may have been stopped before or during the shrinking, with the scale anywhere
        // from 1.5 to 1.
        stamp->setScale(1);
        stamp->setVisible(true);
        // If the reveal had already reached the stamp, its sound and sparkle are not started a
        // second time.
        if (!perfectShown) {
            playSe(SoundSeCelebrate);
            addPerfectParticle(window, stamp, 10);
        }
    }
    showTotalLabels(window);
    setTotalLabel(host, gold);
    window->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                               engine::CallFunc::create([] { playSe(SoundSeCountEnd); })));
}

// Changes only the text, so it can be called repeatedly for a count-up; showing the label is left
// to showTotalLabels.
void ResultWindows::setTotalLabel(engine::Node* host, int32_t gold)
{
    engine::Node* window = host->getChildByTag(TagScoreWindow);
    if (auto* total = window != nullptr ? dynamic_cast<engine::Label*>(window->getChildByTag(TagTotalLabel)) : nullptr)
        total->setString(std::to_string(gold) + " " + text("unit_gold"));
}

// ---- The helper ----

engine::Node* ResultWindows::makeHelperWindow(engine::Node* host, int tag, int heroNo, const std::string& value)
{
    engine::Node* window = makePopupWindow(host, tag);
    if (window == nullptr)
        return nullptr;
    const engine::Size size = window->getContentSize();
    const std::string face = FigurePictures::faceFileName(CharKindHero, heroNo);
    // The face and the portrait stand equally far from the middle: at a width of 640 their x is
    // 200 and 440. Either is left out when it is not available, and the text still appears.
    if (!face.empty())
        addSprite(window, face, 0.3125f * size.width, size.height - 130);
    if (Character* figure = FigurePictures::makePortrait(CharKindHero, heroNo)) {
        figure->setPosition(0.6875f * size.width, size.height - 130);
        window->addChild(figure, 1);
    }
    addLabel(window, value, 26, engine::Vec2(0.5f, 0.5f), size.width / 2, size.height / 2 - 50);
    return window;
}

// Closes one window per call, the thank-you window before the friend request. The then callback
// runs in either case: at once when neither is open, otherwise it is handed to the closing action.
void ResultWindows::closeHelperWindow(engine::Node* host, const std::function<void()>& then)
{
    engine::Node* window = host->getChildByTag(TagThankYouWindow);
    if (window == nullptr)
        window = host->getChildByTag(TagFriendReqWindow);
    if (window == nullptr) {
        if (then)
            then();
        return;
    }
    window->setTag(-1);
    engine::RefPtr<engine::Node> keep(window);
    CmUtil::runClosePopupWindowAction(
        window, [window] { window->removeFromParentAndCleanup(true); }, then);
}

void ResultWindows::closeYesNo(engine::Node* host)
{
    engine::Node* question = host->getChildByTag(TagYesNo);
    if (question == nullptr)
        return;
    question->setTag(-1); // gone for the next question at once
    engine::RefPtr<engine::Node> keep(question);
    CmUtil::runClosePopupWindowAction(question, [question] { question->removeFromParentAndCleanup(true); });
}

// ---- Messages ----

Dialog* ResultWindows::showMessage(engine::Node* parent, const std::string& key, const std::vector<int32_t>& numbers,
                                   const std::function<void()>& onYes)
{
    if (parent == nullptr)
        return nullptr;
    parent->removeChildByTag(TagMessage, true);
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        key,
        [onYes](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            if (onYes)
                onYes();
        },
        numbers.empty() ? nullptr : &numbers);
    if (dialog != nullptr)
        parent->addChild(dialog, kMessageZ, TagMessage);
    return dialog;
}

// Without an open message then is called at once, so a caller can chain its next step without
// checking first.
void ResultWindows::closeMessage(engine::Node* parent, const std::function<void()>& then)
{
    auto* dialog = parent != nullptr ? dynamic_cast<Dialog*>(parent->getChildByTag(TagMessage)) : nullptr;
    if (dialog == nullptr) {
        if (then)
            then();
        return;
    }
    // With the tag gone, a showMessage during the closing does not remove this dialog before it
    // has finished.
    dialog->setTag(-1);
    dialog->popupClose(then);
}

} // namespace velorin
