/*
 * Runs a popup in which one owned hero's weapon or armour is raised to its next number. The main
 * window opens a check window for one kind, which stores the cost it shows, and a yes there only
 * calls the opener's callback. When the opener calls startSynthesis, a flag is raised and the
 * per-frame update walks a small state machine that pays the stored cost, rebuilds the main window
 * and ends in a success dialog. Windows are found again by tag, not by pointer, so the code also
 * uses a tag's presence to tell whether a window is open.
 */
#include "Layer/HbdLayerSynthesis.h"

#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "Layer/PopupLabel.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdArmor.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdMaterial.h"
#include "System/HbdParticleNode.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/HbdWeapon.h"
#include "System/MasterLookup.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/MoveTo.h"
#include "engine/ScaleTo.h"
#include "engine/Spawn.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kHeroPositionRental = 3;
const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 200, 0, 255);
const engine::Color4B kGrey(128, 128, 128, 255);

// The picture of a weapon or armour record, or null.
engine::Node* equipmentPicture(int kind, int no)
{
    auto* master = velorinengine::VleIF::getInstance();
    if (kind == SynthItemWeapon) {
        // A record numbered 0 is treated like a missing one, so callers must be ready for a null
        // picture.
        const velorinengine::SWeaponInfo* record = master->getWeaponInfo(no);
        return record != nullptr && record->no > 0 ? Weapon::create(*record) : nullptr;
    }
    const velorinengine::SArmorInfo* record = master->getArmorInfo(no);
    return record != nullptr && record->no > 0 ? Armor::create(*record) : nullptr;
}

// Both record types are viewed as SItemCm so that one expression can read the name of either. An
// unknown number gives an empty string, which leaves the label blank.
std::string equipmentName(int kind, int no)
{
    auto* master = velorinengine::VleIF::getInstance();
    const velorinengine::SItemCm* record = kind == SynthItemWeapon
                                               ? static_cast<const velorinengine::SItemCm*>(master->getWeaponInfo(no))
                                               : static_cast<const velorinengine::SItemCm*>(master->getArmorInfo(no));
    return record != nullptr ? popupText(record->name) : std::string();
}

// Places the node as a layout record at a design point (top-left, screen coordinates) of a
// window anchored at its centre would be placed.
void placeAt(engine::Node* window, engine::Node* node, float x, float y, int z, int tag = -1)
{
    if (node == nullptr)
        return;
    auto* flash = FlashConvert::getInstance();
    // Turns the screen point into an offset from the window's position. Screen y grows downwards
    // and node y upwards, hence the subtraction from 1136: for a window at (320, 568), the point
    // (65, 580) becomes (-255, 12).
    const float rx = x - window->getPositionX();
    const float ry = y - (1136.0f - window->getPositionY());
    flash->convertSwfToNode(node, window->getContentSize().height, rx, ry, 1, 1);
    window->addChild(node, z, tag);
    flash->changeAnchorPointCenterPut(node, window);
}

// Coordinates here are the parent's own, measured from its bottom, unlike the top-left screen
// points that placeAt takes. The label is returned so that callers can add a colour or a tag.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& anchor, float x, float y)
{
    return addPopupLabel(parent, text, 25, anchor, engine::Vec2(x, y));
}

} // namespace

// A failed init is followed by a plain delete because the layer has not yet been given to the
// autorelease pool. After success the caller has to add it to a parent or retain it, or the pool
// releases it.
LayerSynthesis* LayerSynthesis::create(int heroIndex, const SynthCallback& synthCallback,
                                       const CloseCallback& closeCallback, engine::Node* naviLayer, int tag,
                                       const SSynthesisOptions& options)
{
    auto* layer = new LayerSynthesis();
    if (!layer->init(heroIndex, synthCallback, closeCallback, naviLayer, tag, options)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSynthesis::init(int heroIndex, const SynthCallback& synthCallback, const CloseCallback& closeCallback,
                          engine::Node* naviLayer, int tag, const SSynthesisOptions& options)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // A negative index yields a valid but bare layer: no window, tag or callback is set, and
    // m_HeroIndex stays -1.
    if (heroIndex < 0)
        return true;
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(heroIndex);
    if (hero == nullptr) {
        KPLOG("no owned hero %d to power up", heroIndex);
        return false;
    }
    // The index and the options have to be stored before makeSynthWindow, which reads both through
    // costOf to decide whether each power-up button stays enabled.
    m_HeroIndex = heroIndex;
    m_SynthCallback = synthCallback;
    m_CloseCallback = closeCallback;
    m_NaviLayer = naviLayer;
    m_Options = options;
    setTag(tag);
    velorinengine::VleManager::getInstance()->loadTexture("ui_custom");
    makeSynthWindow();
    CmUtil::runOpenPopupWindowAction(getChildByTag(kMainWindowTag), nullptr, nullptr);
    if (m_NaviLayer != nullptr) {
        if (hero->position == kHeroPositionRental) {
            talk("comment_custom_navi_synth_ng");
            engine::Node* window = getChildByTag(kMainWindowTag);
            CmUtil::disableSwfConvBtn(window, kWeaponButtonTag);
            CmUtil::disableSwfConvBtn(window, kArmorButtonTag);
        } else {
            talk("comment_custom_navi_synth_ok");
        }
    }
    CmUtil::touchEnableThisOnly(this);
    return true;
}

// A cost function in the options takes precedence over synthesisCostOf. The cost is worked out
// anew on each call from the hero record as it is now, so after a step the rebuilt window asks
// about the new equipment. A missing hero gives a default cost.
SSynthesisCost LayerSynthesis::costOf(int kind) const
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_HeroIndex);
    if (hero == nullptr)
        return {};
    return m_Options.cost ? m_Options.cost(*hero, kind) : synthesisCostOf(*hero, kind);
}

void LayerSynthesis::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

// Updates stop while the layer is off stage, but the step and frame counters are kept, so a
// running sequence goes on from the same point when the layer enters again.
void LayerSynthesis::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

// The elapsed time is ignored: the sequence counts frames, so its length follows the frame rate.
void LayerSynthesis::update(float)
{
    if (m_IsSynthRun)
        seqStartSynth();
}

// Shows one line of navigator speech, taking the previous one away first so that lines don't pile
// up under the same tag. The dialog is a child of the navigator layer and not of this popup, so
// closing the popup has to remove it separately. Without a navigator layer nothing is said.
void LayerSynthesis::talk(const std::string& key, const std::vector<int32_t>* values)
{
    if (m_NaviLayer == nullptr)
        return;
    m_NaviLayer->removeChildByTag(kTalkTag);
    SDialogInfo info;
    DialogBuilder::getInstance()->makeNavigator(info, nullptr, key, false, 3, values, CharKindPeople);
    if (Dialog* dialog = Dialog::create(info, dialogtag::kDialog))
        m_NaviLayer->addChild(dialog, 1, kTalkTag);
}

// ---- Main window ----

void LayerSynthesis::makeSynthWindow()
{
    // Runs from init and again in the middle of the result sequence, so everything shown is read
    // afresh from the player data and nothing is carried over from the earlier window.
    Playdata* pd = Playdata::getInstance();
    const SPlaydataHero* hero = pd->getDataHero(m_HeroIndex);
    const velorinengine::SHeroInfo* heroInfo = velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId);
    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_06", 10, 195, 0, 1, 1, kMainWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    engine::Node* window = getChildByTag(kMainWindowTag);
    if (window == nullptr)
        return;
    CmUtil::getSimpleTouchListener(window);
    const float h = window->getContentSize().height;
    SSwfLayout bar{"custom_titlebg_00", 25, 212, 0, 1, 1, kTitleBarTag};
    flash->addSwfLayoutPut(&bar, 1, window);
    addLabel(window, popupText("title_synth_check"), engine::Vec2(0, 0.5f), 100, h - 48)
        ->setTextColor(engine::Color4B::BLACK);
    // The handler gets the tag of the window it belongs to, which lets backButtonCb serve both
    // windows and tell closing the check window from closing the whole popup.
    SSwfLayout back{
        "commn_button_back", 455, 210, 0, 1, 1, kBackTag, [this](engine::Ref* s) { backButtonCb(s, kMainWindowTag); }};
    flash->addSwfLayoutMenuSwitchPut(&back, 1, window, 10, true);

    if (heroInfo != nullptr) {
        addLabel(window, popupText(heroInfo->name), engine::Vec2(0, 0.5f), 395, h - 125);
        const float y1 = h - 230;
        const int lv = hero->lv;
        auto& master = MasterLookup::current();
        // Kinds 1, 2 and 3 are hit points, attack and defence, the same order as the word list in
        // the check window. The figures take in the hero's level and both pieces of equipment.
        const auto status = [&](int kind) {
            return std::to_string(master.heroStatusMax(kind, *heroInfo, lv, hero->weaponId, hero->armorId));
        };
        addLabel(window, popupText("word_level") + " : " + std::to_string(lv), engine::Vec2(0, 0.5f), 65, y1);
        addLabel(window, popupText("word_hitpoint") + " : " + status(1), engine::Vec2(0, 0.5f), 349, y1);
        addLabel(window,
                 popupText("word_class") + " : " + popupText("hero_class_no" + std::to_string(heroInfo->classNo)),
                 engine::Vec2(0, 0.5f), 65, y1 - 30);
        addLabel(window, popupText("word_attack") + " : " + status(2), engine::Vec2(0, 0.5f), 349, y1 - 30);
        addLabel(window, popupText("word_type") + " : " + popupText("hero_type_no" + std::to_string(heroInfo->typeNo)),
                 engine::Vec2(0, 0.5f), 65, y1 - 60);
        addLabel(window, popupText("word_defense") + " : " + status(3), engine::Vec2(0, 0.5f), 349, y1 - 60);
        addEquipment(window, SynthItemWeapon, y1);
        addEquipment(window, SynthItemArmor, y1);
    }
}

// Builds one equipment row using two coordinate systems. Picture and button take screen points
// from the top, while the labels hang from y1 in window coordinates. The armour labels therefore
// sit 149 below the weapon labels (305.5 against 156.5) while its picture point is 145 further
// down (725 against 580); moving a row means changing both sets.
void LayerSynthesis::addEquipment(engine::Node* window, int kind, float y1)
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_HeroIndex);
    const bool weapon = kind == SynthItemWeapon;
    const int no = weapon ? hero->weaponId : hero->armorId;
    const float top = weapon ? 580 : 725;
    const float rowY = weapon ? y1 - 156.5f : y1 - 305.5f;
    engine::Node* picture = equipmentPicture(kind, no);
    placeAt(window, picture, 65, top, 1, weapon ? kWeaponPictureTag : kArmorPictureTag);
    addLabel(window, popupText(weapon ? "word_weapon" : "word_armor"), engine::Vec2(0, 0.5f), 180, rowY);
    addLabel(window, equipmentName(kind, no), engine::Vec2(0, 0.5f), 180, rowY - 30);
    const int buttonTag = weapon ? kWeaponButtonTag : kArmorButtonTag;
    SSwfLayout button{"custom_button_powerup",
                      weapon ? 439.05f : 439.6f,
                      weapon ? 593.95f : 739.2f,
                      0,
                      1,
                      1,
                      buttonTag,
                      [this, kind](engine::Ref* s) { showItemPowerUpWindowCb(s, kind); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&button, 1, window, 10, true);
    // With no further step the button is disabled even if there is no picture. The mark is a child
    // of the picture, so it is centred on the picture's own size and goes away with it.
    if (!costOf(kind).hasNext()) {
        CmUtil::disableSwfConvBtn(window, buttonTag);
        if (engine::Sprite* mark = CmUtil::getSprite("custom_max.png"); mark != nullptr && picture != nullptr) {
            mark->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
            picture->addChild(mark, 100, kMaxMarkTag);
        }
    }
}

// ---- Check window ----

void LayerSynthesis::showItemPowerUpWindowCb(engine::Ref* sender, int kind)
{
    // One check window at a time, and none during the sequence: opening one overwrites the kind,
    // the cost and the next number that the sequence still reads.
    if (m_IsSynthRun || getChildByTag(kCheckWindowTag) != nullptr)
        return;
    playSe(SoundSeDecide);
    CmUtil::buttonLockFree(sender, 0.5f);
    // Has to be set before the window is built, since makeSynthCheckWindow takes the kind from
    // this member and not from an argument.
    m_SynthKind = static_cast<ESynthItemKind>(kind);
    makeSynthCheckWindow();
    CmUtil::runOpenPopupWindowAction(getChildByTag(kCheckWindowTag), nullptr, nullptr);
}

// Besides drawing the window, this fills m_Cost, m_NextItemNo and m_SynthGold, which the
// confirmation and the result later use without working them out again.
void LayerSynthesis::makeSynthCheckWindow()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataHero* hero = pd->getDataHero(m_HeroIndex);
    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_06", 10, 195, 1, 1, 1, kCheckWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    engine::Node* window = getChildByTag(kCheckWindowTag);
    if (window == nullptr)
        return;
    const float w = window->getContentSize().width;
    const float h = window->getContentSize().height;
    SSwfLayout bar{"custom_titlebg_00", 25, 212, 0, 1, 1, kTitleBarTag};
    flash->addSwfLayoutPut(&bar, 1, window);
    addLabel(window, popupText("title_synth_powerup"), engine::Vec2(0, 0.5f), 100, h - 48)
        ->setTextColor(engine::Color4B::BLACK);
    SSwfLayout back{"commn_button_back",
                    455,
                    210,
                    51,
                    1,
                    1,
                    kBackTag,
                    [this](engine::Ref* s) { backButtonCb(s, kCheckWindowTag); }};
    flash->addSwfLayoutMenuSwitchPut(&back, 1, window, 10, true);
    SSwfLayout frames[] = {
        {"custom_item_bg_00", 120, 470, 0, 1, 1, 0},  {"custom_item_bg_00", 420, 470, 0, 1, 1, 0},
        {"commn_green_bg_00", 45, 655, 0, 1, 1, 0},   {"commn_green_bg_00", 245, 655, 0, 1, 1, 0},
        {"commn_ingitem_coin", 430, 670, 0, 1, 1, 0},
    };
    flash->addSwfLayoutMenuPut(frames, 5, window, 1);

    // The copy taken here is what applySynthesis spends, so the amounts paid are the amounts shown
    // even if costOf would answer differently by then.
    m_Cost = costOf(m_SynthKind);
    m_NextItemNo = m_Cost.nextItemNo;
    const bool weapon = m_SynthKind == SynthItemWeapon;
    const int current = weapon ? hero->weaponId : hero->armorId;
    placeAt(window, equipmentPicture(m_SynthKind, current), 120, 470, 100);
    // A number below 1 means there is no next equipment: the right-hand frame and its name stay
    // empty, and the status below compares the current equipment with itself.
    if (m_NextItemNo > 0)
        placeAt(window, equipmentPicture(m_SynthKind, m_NextItemNo), 420, 470, 100);

    // The status before and after: the next number in place of the current one of this kind.
    const velorinengine::SHeroInfo* heroInfo = velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId);
    const float y0 = h - 120;
    if (heroInfo != nullptr) {
        auto& master = MasterLookup::current();
        // Only the chosen kind is swapped. For weapon 101, armour 201 and next weapon 102, the
        // figures before use 101 and 201, and those after use 102 and 201.
        const int nextWeapon = weapon && m_NextItemNo > 0 ? m_NextItemNo : hero->weaponId;
        const int nextArmor = !weapon && m_NextItemNo > 0 ? m_NextItemNo : hero->armorId;
        const char* words[] = {"word_hitpoint", "word_attack", "word_defense"};
        for (int kind = 1; kind <= 3; ++kind) {
            const float y = y0 - 40 * (kind - 1);
            const int before = master.heroStatusMax(kind, *heroInfo, hero->lv, hero->weaponId, hero->armorId);
            const int after = master.heroStatusMax(kind, *heroInfo, hero->lv, nextWeapon, nextArmor);
            addLabel(window, popupText(words[kind - 1]), engine::Vec2(0, 0.5f), 150, y);
            addLabel(window, ":", engine::Vec2(0.5f, 0.5f), 250, y);
            addLabel(window, std::to_string(before), engine::Vec2(1, 0.5f), 330, y);
            addLabel(window, "\xE2\x87\x92", engine::Vec2(0.5f, 0.5f), 350, y)->setTextColor(kGrey);
            engine::Label* value = addLabel(window, std::to_string(after), engine::Vec2(0, 0.5f), 370, y);
            // Only a rise is coloured; an equal or lower figure keeps the label's normal colour.
            if (after > before)
                value->setTextColor(kGreen);
        }
    }
    // The three status rows end at y0 - 80, so the names start 50 below the last one.
    const float y3 = y0 - 130;
    addLabel(window, equipmentName(m_SynthKind, current), engine::Vec2(0.5f, 0.5f), 155, y3);
    if (m_NextItemNo > 0)
        addLabel(window, equipmentName(m_SynthKind, m_NextItemNo), engine::Vec2(0.5f, 0.5f), 455, y3);
    if (engine::Sprite* arrow = CmUtil::getSprite("custom_arrowmark.png")) {
        arrow->setPosition(w / 2, y3 - 80);
        window->addChild(arrow, 1);
        CmUtil::runSideLoopAction(arrow);
    }
    addLabel(window, popupText("comment_custom_synth_material"), engine::Vec2(0.5f, 0.5f), w / 2, y3 - 180);

    // A cost below 1 counts as free. The clamp also matters for the comparison with the held gold:
    // cast to unsigned, -1 would become a huge number and the price would show as too high.
    m_SynthGold = m_Cost.gold < 1 ? 0 : m_Cost.gold;
    engine::Label* gold = addLabel(window, std::to_string(m_SynthGold), engine::Vec2(0, 0.5f), 495, y3 - 260);
    gold->setTag(kGoldLabelTag);
    if (pd->getValGold() < static_cast<unsigned>(m_SynthGold))
        gold->setTextColor(kRed);

    // Every material of the step: the first in the left slot, every later one in the right slot,
    // each with its held and required counts and a detail button.
    auto* master = velorinengine::VleIF::getInstance();
    for (size_t i = 0; i < m_Cost.materials.size(); ++i) {
        const auto [id, required] = m_Cost.materials[i];
        const bool first = i == 0;
        const float slotX = first ? 45 : 245;
        const velorinengine::SMaterialInfo* record = master->getMaterialInfo(id);
        if (record != nullptr && record->no > 0)
            placeAt(window, Material::create(*record), slotX, 655, 100);
        const int held = pd->getValItemMaterial(id);
        const float x = first ? 70 : 270;
        // The first two materials share the row at y3 - 305, one in each column. Later ones go
        // down the right column by 30 each, so the third stands at y3 - 335. The index is
        // unsigned, which is why the first material is handled apart instead of computing i - 1.
        engine::Label* heldLabel =
            addLabel(window, std::to_string(held), engine::Vec2(1, 0.5f), x, y3 - 305 - 30 * (first ? 0 : i - 1));
        heldLabel->setTag(kHeldLabelTag + static_cast<int>(i));
        if (held < required)
            heldLabel->setTextColor(kRed);
        addLabel(window, "/ " + std::to_string(required), engine::Vec2(0, 0.5f), x + 5,
                 y3 - 305 - 30 * (first ? 0 : i - 1));
        // Tags count up with the material's index, so the third gets 1000022. The gold label has
        // 1000030, which leaves room for ten materials before the numbers meet.
        const int detailTag = kMaterialDetailTag + static_cast<int>(i);
        // The id is captured with an initialiser because a structured binding cannot be captured
        // by plain name before C++20.
        SSwfLayout detail{"commn_button_detailinfo",
                          first ? 135.0f : 335.0f,
                          670,
                          0,
                          1,
                          1,
                          detailTag,
                          [this, id = id](engine::Ref* s) { showMaterialDetail(s, id); }};
        flash->addSwfLayoutMenuSwitchPut(&detail, 1, window, 500, true);
    }

    SSwfLayout powerUp{
        "custom_button_powerup", 245, 795, 0, 1, 1, kPowerUpButtonTag, [this](engine::Ref* s) { synthBtnCb(s); }};
    flash->addSwfLayoutMenuSwitchPut(&powerUp, 1, window, 0, true);
    // The button is looked up in the window by its tag, so it has to be added before it can be
    // disabled.
    if (!m_Cost.affordable(*pd))
        CmUtil::disableSwfConvBtn(window, kPowerUpButtonTag);
    CmUtil::touchEnableThisOnly(window);
}

// Asks for confirmation and spends nothing itself. The yes handler holds its own copies of the
// callback and the kind, so it needs nothing from this popup while it runs; the no handler only
// puts the navigator's usual line back.
void LayerSynthesis::synthBtnCb(engine::Ref* sender)
{
    if (getChildByTag(kYesNoTag) != nullptr)
        return;
    playSe(SoundSeDecide);
    CmUtil::buttonLockFree(sender, 0.5f);
    const std::vector<int32_t> values{m_SynthGold};
    talk("comment_custom_navi_synth_inquiry", &values);
    const ESynthItemKind kind = m_SynthKind;
    const SynthCallback confirm = m_SynthCallback;
    if (LayerYesNo* question = LayerYesNo::create(
            [confirm, kind] {
                if (confirm)
                    confirm(kind);
            },
            [this] { talk("comment_custom_navi_synth_ok"); }, kYesNoTag))
        addChild(question, 2, kYesNoTag);
}

// ---- Result ----

void LayerSynthesis::startSynthesis()
{
    // Calls made while the sequence runs are ignored. Nothing is drawn or paid here: the next
    // update does step 0, using the kind, cost and next number left by the last check window.
    if (m_IsSynthRun)
        return;
    m_IsSynthRun = true;
    m_SynthStep = 0;
}

void LayerSynthesis::applySynthesis()
{
    Playdata* pd = Playdata::getInstance();
    SPlaydataHero* hero = pd->getDataHero(m_HeroIndex);
    // Leaves before anything is paid, so without a next number neither materials nor gold are
    // taken.
    if (hero == nullptr || m_NextItemNo < 1)
        return;
    // The conditional picks the field itself, not its value, so the assignment writes into the
    // hero record. With writeEquipment off the record stays as it was, but the materials and gold
    // below are still spent.
    if (m_Options.writeEquipment)
        (m_SynthKind == SynthItemWeapon ? hero->weaponId : hero->armorId) = m_NextItemNo;
    // Amounts are taken away by adding their negative: a material listed with a count of 3 changes
    // the stock by -3.
    for (const auto& [id, count] : m_Cost.materials)
        pd->addValItemMaterial(id, -count);
    if (m_SynthGold > 0)
        pd->addValGold(-m_SynthGold);
}

// Advances the result by one frame per call. Step 0 takes one call, steps 1 and 2 take 32 each and
// step 3 takes 92, 157 in all or about 2.6 seconds at 60 frames a second.
void LayerSynthesis::seqStartSynth()
{
    switch (m_SynthStep) {
    case 0: {
        m_SynthFrame = 0;
        // At 4 the black layer covers the question (2) and the item detail (3), and it hides the
        // exchange of the main window behind it.
        auto* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
        addChild(black, 4, kBlackLayerTag);
        CmUtil::touchEnableThisOnly(black);
        removeChildByTag(kCheckWindowTag);
        const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_HeroIndex);
        // The old number has to be read before applySynthesis, which may overwrite it in the hero
        // record.
        const int old = hero == nullptr ? 0 : (m_SynthKind == SynthItemWeapon ? hero->weaponId : hero->armorId);
        if (engine::Node* oldPicture = equipmentPicture(m_SynthKind, old)) {
            if (engine::Sprite* frame = CmUtil::getSprite("custom_item_bg_00.png")) {
                frame->setPosition(320, 568);
                oldPicture->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
                frame->addChild(oldPicture);
                black->addChild(frame, 0, kOldFrameTag);
            }
        }
        applySynthesis();
        if (engine::Sprite* frame = CmUtil::getSprite("custom_item_bg_00.png")) {
            frame->setPosition(320, 768);
            frame->setScale(4);
            // The picture comes from m_NextItemNo and not from the hero record, so the new
            // equipment appears even when the options leave the record unchanged.
            if (engine::Node* picture = equipmentPicture(m_SynthKind, m_NextItemNo)) {
                picture->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
                frame->addChild(picture);
            }
            black->addChild(frame, 100);
            // The new frame shrinks from four times its size while dropping from y 768 to 568,
            // where it covers the old frame thanks to its higher order of 100. The half second is
            // about 30 frames at 60 a second, so it has landed when the blast comes.
            frame->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, 1.0f),
                                                   engine::MoveTo::create(0.5f, engine::Vec2(320, 568)), nullptr));
        }
        // The old window goes first because both use the same tag and a lookup by tag could
        // otherwise find the outdated one. The rebuild follows applySynthesis so that status,
        // pictures and buttons reflect the new state.
        removeChildByTag(kMainWindowTag);
        makeSynthWindow();
        m_SynthStep = 1;
        break;
    }
    case 1:
        // Tested before the counter moves on, so the first particle starts on the 16th call of
        // this step, behind the new frame and while it is still falling.
        if (m_SynthFrame == 15) {
            if (engine::Node* particle = ParticleNode::create("particle_upgrade_00.plist")) {
                particle->setPosition(320, 568);
                if (engine::Node* black = getChildByTag(kBlackLayerTag))
                    black->addChild(particle, 0);
            }
        }
        // The comparison uses the value before the increment: counting from 0, it matches on the
        // 32nd call. The counter is then reset because each step counts from 0.
        if (m_SynthFrame++ == 31) {
            playSe(SoundSeBlast);
            if (engine::Node* particle = ParticleNode::create("particle_upgrade_01.plist")) {
                particle->setPosition(320, 568);
                if (engine::Node* black = getChildByTag(kBlackLayerTag))
                    black->addChild(particle, 200);
            }
            m_SynthFrame = 0;
            m_SynthStep = 2;
        }
        break;
    case 2:
        // This step only waits, keeping the completion sound 32 frames behind the blast.
        if (m_SynthFrame++ == 31) {
            playSe(SoundSeComplete);
            m_SynthFrame = 0;
            m_SynthStep = 3;
        }
        break;
    case 3:
        // The result stays in view for 92 calls; then the black layer goes and the rebuilt main
        // window shows behind the success message.
        if (m_SynthFrame++ == 91) {
            removeChildByTag(kBlackLayerTag);
            SDialogInfo info;
            const std::vector<SDialogBuildButtonInfo> buttons = {
                {kMessageButtonTag, [this](engine::Ref* s) { synthResultYesBtnCb(s); }, "commn_button_yes"}};
            DialogBuilder::getInstance()->makeButtonSimple(info, buttons,
                                                           m_SynthKind == SynthItemWeapon
                                                               ? "comment_custom_synth_success_weapon"
                                                               : "comment_custom_synth_success_armor",
                                                           nullptr);
            if (Dialog* dialog = Dialog::create(info, kMessageTag)) {
                addChild(dialog, 2, kMessageTag);
                dialog->popupOpen();
            }
            // The state is reset whether or not the dialog could be made, so the back and power-up
            // buttons respond again and another step can be started.
            m_IsSynthRun = false;
            m_SynthStep = 0;
            m_SynthFrame = 0;
        }
        break;
    default: break;
    }
}

// The dialog is removed only from the callback of its closing, so that it still exists while it
// closes.
void LayerSynthesis::synthResultYesBtnCb(engine::Ref* sender)
{
    playSe(SoundSeDecide);
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    if (auto* dialog = dynamic_cast<Dialog*>(getChildByTag(kMessageTag)))
        dialog->popupClose([this] { removeChildByTag(kMessageTag); });
    talk("comment_custom_navi_synth_ok");
}

// Does nothing while the result sequence runs or once the popup itself is closing. For the check
// window only that window closes and the main window stays; for the main window the whole layer
// goes.
void LayerSynthesis::backButtonCb(engine::Ref* sender, int tag)
{
    engine::Node* window = getChildByTag(tag);
    if (window == nullptr || m_Closing || m_IsSynthRun)
        return;
    playSe(SoundSeCancel);
    CmUtil::buttonLockFree(sender, 0.5f);
    if (tag == kCheckWindowTag) {
        CmUtil::runClosePopupWindowAction(window, [this] { removeChildByTag(kCheckWindowTag); });
        return;
    }
    // Not cleared again, because the layer is removed at the end of the closing; until then it
    // blocks a second press on either back button.
    m_Closing = true;
    const CloseCallback closed = m_CloseCallback;
    CmUtil::runClosePopupWindowAction(window, [this, closed] {
        // The opener's callback or the removal below may drop the last reference to the layer, and
        // members are still read in between, so this reference keeps it alive until the lambda
        // ends.
        engine::RefPtr<LayerSynthesis> keep(this);
        if (closed)
            closed();
        if (m_NaviLayer != nullptr)
            m_NaviLayer->removeChildByTag(kTalkTag);
        removeFromParentAndCleanup(true);
    });
}

// The detail goes in at 3, above the question and the success dialog at 2 and below the black
// layer at 4.
void LayerSynthesis::showMaterialDetail(engine::Ref* sender, int id)
{
    playSe(SoundSeDecide);
    CmUtil::buttonLockFree(sender, 0.5f);
    const SItemDetailInfo info{1, id, "title_material_detail", 3, "comment_custom_navi_material_detail", ""};
    if (LayerItemDetail* detail = LayerItemDetail::create(info, {}, {}, m_NaviLayer, kItemDetailTag))
        addChild(detail, 3, kItemDetailTag);
}

} // namespace velorin
