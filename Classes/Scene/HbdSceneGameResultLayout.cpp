// The mission, reward, material and score windows of the clear result, and the pieces every
// window of the screen shares (the large and popup windows, the "next" button, the skip layer).

#include "Scene/HbdSceneGameResult.h"

#include "Layer/HbdLayerResultMission.h"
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

namespace velorin {

namespace {

// Tag of the title node inside the large window. makeLargeWindow looks it up among the window's
// own children, so it does not collide with the tags of the screen.
constexpr int kTitleTag = 1000;
// The popup's 131 lies above the large window's 100, so a reward popup covers a large window that
// is still open. The skip layer's 1000 counts within the overlay layer, not against these two.
constexpr float kLargeWindowZ = 100;
constexpr float kPopupWindowZ = 131;
constexpr int kTouchSkipZ = 1000;
constexpr float kSlideIn = 640;
// Distance, coins, kills and materials. The gold labels take the tags TagScoreGold + 0 to + 3,
// that is 3000078 to 3000081, which stay below TagPerfectStamp at 3000083.
constexpr int kScoreLines = 4;

std::string text(const std::string& key)
{
    return WindowLabels::localized(key);
}

// The sparkle of the perfect stamp, below it in the window.
void addPerfectParticle(engine::Node* window, engine::Node* stamp, int z)
{
    // A particle file that does not load costs the sparkle and nothing else. The position is in
    // the window's coordinates, a third of the stamp's content height below its own position, so
    // the stamp's scale does not move it.
    if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_ui_effect_03.plist")) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(stamp->getPositionX(), stamp->getPositionY() - stamp->getContentSize().height / 3);
        window->addChild(particle, z);
    }
}

std::string materialName(int id)
{
    // An id the master data does not have gives an empty name, so callers can put the result in a
    // label without a check.
    const velorinengine::SMaterialInfo* info = MasterLookup::current().material(id);
    return info != nullptr ? text(info->name) : "";
}

} // namespace

// ---- Shared pieces ----

engine::Node* SceneGameResult::makeLargeWindow(int tag, const std::string& title)
{
    // A window still carrying the tag goes first, so that later lookups by tag can only find the
    // new one. A window on its way out is not touched here, because slideOutAndRemove has already
    // taken its tag away.
    removeChildByTag(tag, true);
    engine::Node* window = CmUtil::makeCmWindowL(this, tag, nullptr, kLargeWindowZ);
    if (window == nullptr)
        return nullptr;
    // When the window has no title node the title label is put on the window itself. The cast is
    // separate because the title node may exist without being a sprite; then only the bar's
    // picture is left as it is.
    engine::Node* titleNode = window->getChildByTag(kTitleTag);
    if (auto* titleSprite = dynamic_cast<engine::Sprite*>(titleNode))
        titleSprite->setSpriteFrame("quest_titlebg_00.png");
    // The title stands in its bar, centred on the bar's height.
    CmUtil::setWindowTitleLabel(titleNode != nullptr ? titleNode : window, title, false);
    CmUtil::runSideInWindowAction(window, nullptr, static_cast<int>(kSlideIn));
    return window;
}

engine::Node* SceneGameResult::makePopupWindow(int tag)
{
    // addSwfLayout hands nothing back here, so the new window is fetched by its tag below. An old
    // window with the same tag has to be gone before that, or the lookup could return it.
    removeChildByTag(tag, true);
    SSwfLayout layout;
    layout.name = "mission_window_04";
    layout.x = 100;
    layout.y = 360;
    layout.z = kPopupWindowZ;
    layout.tag = tag;
    FlashConvert::getInstance()->addSwfLayout(&layout, 1, this);
    engine::Node* window = getChildByTag(tag);
    if (window == nullptr)
        return nullptr;
    // Bound to the window by scene graph priority, the listener follows the window's drawing order
    // and ends with the window, so nobody has to remove it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        CmUtil::getSimpleTouchListener(window), window);
    return window;
}

void SceneGameResult::slideOutAndRemove(int tag)
{
    engine::Node* window = getChildByTag(tag);
    if (window == nullptr)
        return;
    window->setTag(-1); // the next window of the same kind may come before this one is gone
    // Holds the window until this call returns, even if the action ends at once. While it slides,
    // its parent owns it, which is why the callback can do with the plain pointer.
    engine::RefPtr<engine::Node> keep(window);
    CmUtil::runSideOutWindowAction(window, [window] { window->removeFromParentAndCleanup(true); });
}

// The tag TagNextButton is shared by the windows, so a button has to be looked up in its own
// window and not on the screen. The caller picks the disabled picture; the pictures for normal and
// pressed are fixed.
engine::Node* SceneGameResult::addNextButton(engine::Node* parent, float x, float y, const std::string& disabled,
                                             const std::function<void()>& onTap)
{
    return addButton(parent, {"quest_button_next_off.png", "quest_button_next_on.png", disabled}, x, y, TagNextButton,
                     onTap);
}

void SceneGameResult::showNextButton(engine::Node* window)
{
    // A missing window or a window without the button is passed over, so callers need not check
    // first.
    if (engine::Node* next = window != nullptr ? window->getChildByTag(TagNextButton) : nullptr)
        next->setVisible(true);
}

void SceneGameResult::addTouchSkip(const std::function<void()>& onTap)
{
    // One skip layer at a time: a second call while a layer is up is ignored and its onTap is
    // dropped. To change the action, call removeTouchSkip first.
    engine::Node* overlay = getOverlayLayer();
    if (overlay == nullptr || overlay->getChildByTag(TagTouchSkip) != nullptr)
        return;
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing works together with onTouchBegan returning true: the fully transparent layer
    // claims each touch that reaches it, so the buttons beneath get none until the layer is gone.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this, onTap](engine::Touch*, engine::Event*) {
        // The layer goes before onTap runs. This way a tap counts once, and onTap may put up a new
        // skip layer, which addTouchSkip would refuse while the old one is still there.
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
    while (engine::Node* layer = overlay != nullptr ? overlay->getChildByTag(TagTouchSkip) : nullptr) {
        // The layer may be the one whose touch brought us here.
        engine::RefPtr<engine::Node> keep(layer);
        layer->removeFromParentAndCleanup(true);
    }
}

// ---- Missions and rewards ----

void SceneGameResult::questFinishConfShow()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    LayerResultMission* popup = LayerResultMission::create(
        quest, MasterLookup::current().quest(quest->questId), ResultMissionKindQuest, {[this] {
            // The steps of this sequence are plain numbers: 2 waits for the mission popup, 3
            // belongs to a reward window, 4 asks for the next reward and 5 ends the rewards. A
            // call that comes after step 2 does nothing.
            if (m_SeqStep != 2)
                return;
            if (!m_Check.rewards.empty()) {
                setStep(3);
                return;
            }
            // Without rewards the step stays at 2, so the step check alone would let a repeated
            // call through. Looking for the button keeps a second one from being added.
            engine::Node* mission = getChildByTag(TagMissionWindow);
            if (mission == nullptr || mission->getChildByTag(TagNextButton) != nullptr)
                return;
            engine::Node* next =
                addNextButton(mission, mission->getContentSize().width / 2, 300, "quest_button_next_off.png", [this] {
                    // The first tap moves the step to 5, so a second tap stops here before the
                    // sound and the step change.
                    if (m_SeqStep != 2)
                        return;
                    playSe(SoundSeDecide);
                    setStep(5);
                    // Looked up anew instead of captured, since the step change just above may
                    // have replaced or removed the popup.
                    if (engine::Node* popupNow = getChildByTag(TagMissionWindow)) {
                        if (auto* button = dynamic_cast<engine::Button*>(popupNow->getChildByTag(TagNextButton)))
                            button->setEnabled(false);
                    }
                });
            if (next != nullptr)
                next->setLocalZOrder(10000);
        }},
        "title_result", SuccessAnimeSlide);
    if (popup != nullptr)
        addChild(popup, 0, TagMissionWindow);
}

void SceneGameResult::showRewardWindow()
{
    // Covers both an empty reward list and a list that has been shown to its end.
    if (m_RewardIndex >= m_Check.rewards.size()) {
        setStep(5);
        return;
    }
    const bool first = m_RewardIndex == 0;
    // Each call takes the next reward and moves the index on before crediting, so no reward is
    // credited twice. With two rewards the calls use index 0 and then 1; rewardGetCb sees 1 < 2
    // and goes on to step 4, then 2 < 2 fails and it goes to step 5.
    const size_t index = m_RewardIndex++;
    const velorinengine::SMissionReward& reward = m_Check.rewards[index];
    const bool material = reward.type == "material";
    // The credit happens when the reward is shown, not when the player taps "next". A type other
    // than "material" and "gold" credits nothing.
    if (material) {
        m_RewardMaterialNum += ResultRules::creditReward(*Playdata::getInstance(), reward);
    } else if (reward.type == "gold") {
        m_RewardGold = reward.value;
        ResultRules::creditReward(*Playdata::getInstance(), reward);
    }
    engine::Node* window = makePopupWindow(TagRewardWindow);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    if (engine::Sprite* back = addSprite(window, "commn_green_bg_00.png", size.width / 2, size.height - 170)) {
        const engine::Size backSize = back->getContentSize();
        addSprite(back, material ? "material_no" + std::to_string(reward.no) + ".png" : "commn_icon_mile_s.png",
                  backSize.width / 2, backSize.height / 2, -1, 100);
    }
    const std::string amount = material ? materialName(reward.no) + "×" + std::to_string(reward.value)
                                        : std::to_string(reward.value) + text("word_gold");
    addLabel(window, amount, 25, engine::Vec2(0.5f, 0.5f), size.width / 2, size.height - 240);
    // rewardMain runs parallel to rewards, so both are read with the same index. The label stays
    // empty for a reward that is not marked there.
    addLabel(window, m_Check.rewardMain[index] ? text("word_quest_reward") : "", 25, engine::Vec2(0.5f, 0.5f),
             size.width / 2, size.height - 40);
    addNextButton(window, size.width / 2, 50, "quest_button_next_on.png", [this] { rewardGetCb(); });
    // The first window pops open and the following ones slide in. rewardGetCb matches this: it
    // slides a window out when another follows and closes the last one as a popup.
    if (first)
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    else
        CmUtil::runSideInWindowAction(window, nullptr, static_cast<int>(kSlideIn));
}

void SceneGameResult::rewardGetCb()
{
    playSe(SoundSeDecide);
    // The step is still 3 while the window animates away, so m_PopupClosing is what stops a second
    // tap in that time. Ignored taps still make the sound.
    if (m_PopupClosing || m_SeqStep != 3)
        return;
    engine::Node* window = getChildByTag(TagRewardWindow);
    if (window == nullptr)
        return;
    m_PopupClosing = true;
    window->setTag(-1);
    engine::RefPtr<engine::Node> keep(window);
    const bool more = m_RewardIndex < m_Check.rewards.size();
    // The step changes only after the old window is gone and the closing flag is cleared, so the
    // next reward window starts with its button working.
    auto done = [this, window, more] {
        window->removeFromParentAndCleanup(true);
        m_PopupClosing = false;
        setStep(more ? 4 : 5);
    };
    if (more)
        CmUtil::runSideOutWindowAction(window, done);
    else
        CmUtil::runClosePopupWindowAction(window, done);
}

// ---- Materials ----

void SceneGameResult::showMaterialWindow()
{
    slideOutAndRemove(TagLevelUpWindow);
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    m_MaterialNum = ResultRules::materialTotal(*quest);
    engine::Node* window = makeLargeWindow(TagMaterialWindow, "入手素材");
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    addLabel(window, text("word_get_material") + "：" + std::to_string(m_MaterialNum) + text("unit_item"), 30,
             engine::Vec2(0.5f, 0.5f), size.width / 2, size.height - 115);

    // This sprite is never added to the window; it only measures the height of a row. Without the
    // picture the height counts as 0.
    engine::Sprite* rowPicture = CmUtil::getSprite("mission_window_10.png");
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 0;
    const engine::Size viewSize(size.width - 40, size.height - 250);
    const float inner = static_cast<float>(quest->itemMaterial.size()) * rowHeight;
    engine::ScrollView* list = engine::ScrollView::create();
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setTouchEnabled(true);
    list->setBounceEnabled(false);
    list->setContentSize(viewSize);
    // The inner area is at least as high as the view, which keeps a short list at the top. With
    // rows 100 high and a view of 500, three rows give an inner height of 500 and centres at 450,
    // 350 and 250; six rows give 600 and start at 550.
    list->setInnerContainerSize(engine::Size(viewSize.width, std::max(inner, viewSize.height)));
    list->setPosition(15, 110);
    // The nodes are looked up at each event, because the bar exists only when the rows are higher
    // than the view and the window may already be gone.
    list->addEventListener([this](engine::Ref*, engine::ScrollView::EventType) {
        engine::Node* windowNow = getChildByTag(TagMaterialWindow);
        auto* bar = windowNow != nullptr ? dynamic_cast<ScrollBar*>(windowNow->getChildByTag(TagScrollBar)) : nullptr;
        auto* view = windowNow != nullptr ? dynamic_cast<engine::ScrollView*>(windowNow->getChildByTag(TagMaterialList))
                                          : nullptr;
        if (bar != nullptr && view != nullptr)
            bar->updateBar(view);
    });
    window->addChild(list, 1, TagMaterialList);
    if (inner > viewSize.height)
        window->addChild(ScrollBar::create(viewSize.height, inner, engine::Vec2(size.width - 23, 110), -1), 2,
                         TagScrollBar);

    const float top = std::max(inner, viewSize.height);
    int row = 0;
    // The row number is the position in itemMaterial, and revealMaterials finds the rows by
    // counting through the same container. So the number goes up even when a row's picture fails
    // to load, and the container must not change between the two.
    for (const auto& [id, count] : quest->itemMaterial) {
        const float y = top - rowHeight / 2 - static_cast<float>(row) * rowHeight;
        engine::Sprite* block =
            addSprite(list, "mission_window_10.png", viewSize.width / 2, y, TagMaterialRow + row, 1);
        if (block == nullptr) {
            ++row;
            continue;
        }
        if (engine::Sprite* back = CmUtil::getSprite("commn_green_bg_00.png")) {
            back->setAnchorPoint(engine::Vec2(0, 0.5f));
            back->setScale(0.8f);
            back->setPosition(10, rowHeight / 2);
            block->addChild(back, 1, TagMaterialBack + row);
            // Asked before revealMaterials adds the quest's materials. A material the player did
            // not have yet therefore starts with the unknown picture and name, and is uncovered
            // later.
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
            // The button is a child of the list and not of the row, so it is placed with the row's
            // y. It stays hidden until it is looked up by TagMaterialButton + row and shown.
            detail->setVisible(false);
            // Copies for the callback: structured bindings cannot be captured portably, and the
            // button must not depend on the container's entry.
            const int materialId = id;
            const int materialRow = row;
            detail->addTouchEventListener(
                [this, materialId, materialRow](engine::Ref* sender, engine::Widget::TouchEventType type) {
                    if (type != engine::Widget::TouchEventType::ENDED)
                        return;
                    CmUtil::buttonLockFree(sender, 0.5f);
                    materialDetailCb(materialId, materialRow);
                });
            list->addChild(detail, 100, TagMaterialButton + row);
        }
        ++row;
    }
    engine::Node* next =
        addNextButton(window, size.width / 2, 50, "quest_button_next_off.png", [this] { materialCb(); });
    if (next != nullptr)
        next->setVisible(false);
}

void SceneGameResult::revealMaterials()
{
    Playdata* pd = Playdata::getInstance();
    const auto& got = pd->getDataQuest()->itemMaterial;
    // The flag lets the materials be added once per screen, however often the step is entered. An
    // empty list goes straight to idle without the wait.
    if (m_MaterialsApplied || got.empty()) {
        setStep(MaterialIdle);
        return;
    }
    m_MaterialsApplied = true;
    engine::Node* window = getChildByTag(TagMaterialWindow);
    auto* list = window != nullptr ? window->getChildByTag<engine::ScrollView*>(TagMaterialList) : nullptr;
    int row = 0;
    int fresh = 0;
    for (const auto& [id, count] : got) {
        // Has to come before addValItemMaterial below, so that the answer is about the player's
        // stock before this quest.
        if (!pd->isGetMaterial(id)) {
            engine::Node* block = list != nullptr ? list->getChildByTag(TagMaterialRow + row) : nullptr;
            engine::Node* back = block != nullptr ? block->getChildByTag(TagMaterialBack + row) : nullptr;
            engine::Node* picture = back != nullptr ? back->getChildByTag(TagMaterialPicture + row) : nullptr;
            if (picture != nullptr) {
                const int materialRow = row;
                const int materialId = id;
                // New materials are uncovered one second apart. Three of them turn over after 1, 2
                // and 3 seconds, each with its second sound half a second later, and the step
                // changes after 4 seconds. With nothing new the wait is 1 second.
                picture->runAction(engine::Sequence::create(
                    engine::DelayTime::create(static_cast<float>(fresh + 1)),
                    engine::CallFunc::create(
                        [this, materialRow, materialId] { updateMaterialCb(materialRow, materialId); }),
                    engine::DelayTime::create(0.5f), engine::CallFunc::create([] { playSe(SoundSeMaterialDone); })));
            }
            ++fresh;
        }
        // Added at once and not when the picture turns, so the stock does not depend on the
        // animation running to its end.
        pd->addValItemMaterial(id, count);
        ++row;
    }
    runStepWait(static_cast<float>(fresh + 1), [this] { setStep(MaterialIdle); });
}

void SceneGameResult::updateMaterialCb(int row, int id)
{
    playSe(SoundSeMaterial);
    // Runs seconds after it was scheduled, so the nodes are looked up again from the window down.
    // A found background implies a found row, which is why block is used below without a check of
    // its own.
    engine::Node* window = getChildByTag(TagMaterialWindow);
    auto* list = window != nullptr ? window->getChildByTag<engine::ScrollView*>(TagMaterialList) : nullptr;
    engine::Node* block = list != nullptr ? list->getChildByTag(TagMaterialRow + row) : nullptr;
    engine::Node* back = block != nullptr ? block->getChildByTag(TagMaterialBack + row) : nullptr;
    if (back == nullptr)
        return;
    auto* picture = dynamic_cast<engine::Sprite*>(back->getChildByTag(TagMaterialPicture + row));
    if (const velorinengine::SMaterialInfo* info = MasterLookup::current().material(id)) {
        // The figure is made only to borrow its sprite frame; it is not added to the scene.
        if (Material* figure = Material::create(*info); figure != nullptr && picture != nullptr)
            picture->setSpriteFrame(figure->getSpriteFrame());
    }
    if (auto* name = dynamic_cast<engine::Label*>(block->getChildByTag(TagMaterialName + row)))
        name->setString(materialName(id));
    if (engine::Sprite* mark = addSprite(block, "commn_new.png", back->getPositionX() + 90, back->getPositionY(),
                                         TagMaterialNew + row, 200)) {
        CmUtil::runFatAction(mark);
        // A material whose details the player has already read gets no visible mark.
        // materialDetailCb hides the mark and records the reading.
        mark->setVisible(!Playdata::getInstance()->isReadMaterial(id));
    }
}

void SceneGameResult::materialCb()
{
    if (m_SeqStep != MaterialIdle)
        return;
    playSe(SoundSeDecide);
    Playdata* pd = Playdata::getInstance();
    // The reveal has already added this quest's materials, so they count here. A box filled
    // exactly to its limit passes: with room for 100, 100 goes on and 101 leads to the message.
    if (pd->getItemMaterialNum() > static_cast<unsigned>(pd->getValStockMaterial())) {
        // -1 is none of the material steps, so taps on "next" and on the detail buttons are
        // ignored while the message is up.
        m_SeqStep = -1;
        showMessage(this, "comment_result_material_msg", {}, [this] { materialSellCb(); });
        return;
    }
    m_NextStep = MaterialNext;
    setStep(MaterialNext);
    // The window is fetched after the step change and may be gone by then; if it is still there,
    // its button is disabled.
    if (engine::Node* window = getChildByTag(TagMaterialWindow)) {
        if (auto* next = dynamic_cast<engine::Button*>(window->getChildByTag(TagNextButton)))
            next->setEnabled(false);
    }
}

void SceneGameResult::materialDetailCb(int id, int row)
{
    if (m_SeqStep != MaterialIdle)
        return;
    engine::Node* window = getChildByTag(TagMaterialWindow);
    auto* list = window != nullptr ? window->getChildByTag<engine::ScrollView*>(TagMaterialList) : nullptr;
    engine::Node* block = list != nullptr ? list->getChildByTag(TagMaterialRow + row) : nullptr;
    if (engine::Node* mark = block != nullptr ? block->getChildByTag(TagMaterialNew + row) : nullptr)
        mark->setVisible(false);
    Playdata::getInstance()->readMaterial(id);
    // Stored before the step changes, so the chosen id is in place when the detail step begins.
    m_SelectMaterial = id;
    playSe(SoundSeDecide);
    setStep(MaterialDetail);
}

// ---- Score ----

void SceneGameResult::showScoreWindow()
{
    slideOutAndRemove(TagMaterialWindow);
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    // Counted here as well: a return from the blacksmith starts at this window.
    m_MaterialNum = ResultRules::materialTotal(*quest);
    const int32_t kills = ResultRules::killTotal(*quest);
    const float distance = pd->getQuestDistance();
    // This is the amount that counts; the lines below are for display and are worked out
    // separately. 1234.7 metres, 50 coins, 20 kills and 3 materials show as 1234, 500, 200 and 30.
    m_Gold = ResultRules::scoreGold(distance, quest->coin, kills, m_MaterialNum, m_Perfect);
    engine::Node* window = makeLargeWindow(TagScoreWindow, "リザルト");
    if (window == nullptr)
        return;
    const std::string unit = " " + text("unit_gold");
    struct Line {
        const char* key;
        std::string value;
        int64_t gold;
    };
    // The distance's gold is what is credited: the metres truncated.
    const std::array<Line, kScoreLines> lines{{
        {"word_run_distance", formatNumber(distance), static_cast<int64_t>(0.0f + distance)},
        {"word_get_coin", std::to_string(quest->coin), static_cast<int64_t>(quest->coin) * 10},
        {"word_defeat_enemy", std::to_string(kills), static_cast<int64_t>(kills) * 10},
        {"word_get_material", std::to_string(m_MaterialNum), static_cast<int64_t>(m_MaterialNum) * 10},
    }};
    // The lines stand at y 550, 495, 440 and 385. Their gold is widened to 64 bits before the
    // multiplication, so 300000000 coins show 3000000000, which would not fit in 32 bits. The gold
    // labels stay hidden until the reveal or the skip shows them.
    for (int i = 0; i < kScoreLines; ++i) {
        const float y = 550 - 55 * static_cast<float>(i);
        const Line& line = lines[static_cast<size_t>(i)];
        addLabel(window, text(line.key), 26, engine::Vec2(0, 0.5f), 40, y);
        addLabel(window, "：" + line.value, 26, engine::Vec2(0, 0.5f), 260, y);
        addLabel(window, std::to_string(line.gold) + unit, 26, engine::Vec2(1, 0.5f), 580, y, TagScoreGold + i)
            ->setVisible(false);
    }
    // The stamp is made for every result and left hidden; m_Perfect decides later whether it
    // appears. It starts at 1.5 so that the reveal can shrink it to 1, as if stamped on.
    if (engine::Sprite* stamp =
            addSprite(window, "quest_perfectbonus.png", window->getContentSize().width / 2, 245, TagPerfectStamp, 2)) {
        stamp->setScale(1.5f);
        stamp->setVisible(false);
    }
    engine::Label* title =
        addLabel(window, text("word_total") + "：", 26, engine::Vec2(0.5f, 0.5f), 270, 165, TagTotalTitle);
    title->setScale(1.4f);
    title->setVisible(false);
    engine::Label* total = addLabel(window, "0" + unit, 26, engine::Vec2(1, 0.5f), 580, 165, TagTotalLabel);
    total->setScale(1.4f);
    total->setVisible(false);
}

void SceneGameResult::updateScoreWindow()
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    // Without a window there is nothing to reveal, so the sequence moves on instead of waiting for
    // actions that would never run.
    if (window == nullptr) {
        setStep(ScoreCountUp);
        return;
    }
    // The four gold labels appear after 1, 2, 3 and 4 seconds, each with a sound.
    for (int i = 0; i < kScoreLines; ++i) {
        if (engine::Node* gold = window->getChildByTag(TagScoreGold + i))
            gold->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i + 1)),
                                                     engine::Show::create(),
                                                     engine::CallFunc::create([] { playSe(SoundSePurchase); })));
    }
    // The reveal runs on the window, so that the skip stops it with the window's own actions.
    auto totals = engine::CallFunc::create([this] { showTotalLabels(); });
    // The step check keeps a late call from bringing the count-up back after showScoreResult has
    // set the step to -1.
    auto countUp = engine::CallFunc::create([this] {
        if (m_SeqStep == ScoreReveal)
            setStep(ScoreCountUp);
    });
    engine::Node* stamp = window->getChildByTag(TagPerfectStamp);
    // Without the bonus the total appears after 5 seconds and the count-up starts at 5.5. With it
    // the stamp shows at 6, lands at 6.1, and the total follows at 7.1 and the count-up at 7.6.
    if (!m_Perfect || stamp == nullptr) {
        window->runAction(
            engine::Sequence::create(engine::DelayTime::create(5), totals, engine::DelayTime::create(0.5f), countUp));
        return;
    }
    stamp->runAction(
        engine::Sequence::create(engine::DelayTime::create(6), engine::Show::create(),
                                 engine::CallFunc::create([this] { m_PerfectShown = true; }),
                                 engine::ScaleTo::create(0.1f, 1), engine::CallFunc::create([window, stamp] {
                                     playSe(SoundSeCelebrate);
                                     addPerfectParticle(window, stamp, 0);
                                 }),
                                 engine::DelayTime::create(1), totals, engine::DelayTime::create(0.5f), countUp));
}

void SceneGameResult::showTotalLabels()
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    for (int tag : {TagTotalTitle, TagTotalLabel}) {
        if (engine::Node* node = window != nullptr ? window->getChildByTag(tag) : nullptr)
            node->setVisible(true);
    }
}

void SceneGameResult::showScoreResult()
{
    // Leaves ScoreReveal first, so that the reveal's callbacks and step checks no longer match.
    // From here the window is put into its final state directly, whichever part of the reveal had
    // been reached.
    m_SeqStep = -1;
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (window != nullptr) {
        // Only the score's own reveal stops: the chrome, the talk and other windows run on.
        window->stopAllActions();
        // The gold labels and the stamp run their own actions, which stopping the window's does
        // not end. Any left running would show, scale or sound again over the final state.
        for (engine::Node* child : window->getChildren())
            child->stopAllActions();
        for (int i = 0; i < kScoreLines; ++i) {
            if (engine::Node* gold = window->getChildByTag(TagScoreGold + i))
                gold->setVisible(true);
        }
        engine::Node* stamp = window->getChildByTag(TagPerfectStamp);
        if (m_Perfect && stamp != nullptr) {
            stamp->setScale(1);
            stamp->setVisible(true);
            // If the reveal already showed the stamp, its celebration is not played a second time.
            if (!m_PerfectShown) {
                m_PerfectShown = true;
                playSe(SoundSeCelebrate);
                addPerfectParticle(window, stamp, 10);
            }
        }
        showTotalLabels();
        setTotalLabel(m_Gold);
        // Started after the stop above, or it would be stopped with the rest.
        window->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                   engine::CallFunc::create([] { playSe(SoundSeCountEnd); })));
    }
    playSe(SoundSePurchase);
    // Outside the window check, so the sequence reaches the user's points after 3 seconds even
    // when there is no window.
    runStepWait(3, [this] { setStep(ScoreUserPoints); });
}

// Changes only the text. m_Gold and the player's gold are not touched, so it can be called with
// intermediate amounts.
void SceneGameResult::setTotalLabel(int32_t gold)
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (auto* total = window != nullptr ? dynamic_cast<engine::Label*>(window->getChildByTag(TagTotalLabel)) : nullptr)
        total->setString(std::to_string(gold) + " " + text("unit_gold"));
}

} // namespace velorin
