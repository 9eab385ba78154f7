// The prologue's hero choice: four heroes at level 1 in a window, the chosen one's detail with a
// decision, and the chosen hero becoming the player's own.

#include "Tutorial/Scene/HbdSceneTutorialBasic.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/SSwfLayout.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Button.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace velorin {

namespace {

// Builds the hero choice of the prologue and turns the tapped block into a hero of the player.
// Step 42 of the script opens the choice window; a touch there stores an index counted from 0 in
// m_ChosenHero and moves the script to step 43, where the detail popup is laid over the window.
// The popup's callbacks lead back to step 42 or write the hero to Playdata and go on to step 44.
// Script and callbacks share m_SeqStep and m_SeqFrame, which decide whether a touch or an answer
// still counts.
constexpr int kHeroChoices = 4;
constexpr float kPressedScale = 1.05f;

// The chosen hero as the player's own would be: level 1 with its master's default equipment.
SPlaydataHero chosenHeroRecord(int chosen)
{
    SPlaydataHero hero;
    // The choice is counted from 0 but hero ids from 1: choice 2 gives trnHeroId "002" and heroId
    // 3. The master is asked with heroId.
    hero.trnHeroId = "00" + std::to_string(chosen);
    hero.position = HeroPositionUser;
    hero.heroId = chosen + 1;
    hero.lv = 1;
    hero.exp = 0;
    // Without a master entry the hero is still returned, with weaponId and armorId left as a new
    // SPlaydataHero has them.
    if (const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId)) {
        hero.weaponId = info->weaponNo;
        hero.armorId = info->armorNo;
    }
    return hero;
}

} // namespace

void SceneTutorialBasic::showSelectUser()
{
    SSwfLayout layout = swfLayout("commn_window_09", 10, 345, kHelpZ, kSelectWindowTag);
    FlashConvert::getInstance()->addSwfLayout(&layout, 1, this);
    engine::Node* window = getChildByTag(kSelectWindowTag);
    if (window == nullptr) {
        KPLOG("the hero choice window cannot be shown");
        return;
    }
    const float height = window->getContentSize().height;
    for (int i = 0; i < kHeroChoices; ++i) {
        engine::Button* block =
            CmUtil::makeSelectHeroBlock(i, i,
                                        [this](engine::Ref* sender, engine::Widget::TouchEventType type) {
                                            userIconButtonCb(sender, static_cast<int>(type));
                                        },
                                        {});
        if (block == nullptr)
            continue;
        const engine::Size size = block->getContentSize();
        // Slots are measured down from the window's top edge: blocks 100 high have their centres
        // 80, 210, 340 and 470 below it. The slot follows i, so a block that could not be made
        // leaves a gap and the others keep their places.
        block->setPosition(size.width * 0.5f + 26, height - 80 - (size.height + 30) * static_cast<float>(i));
        window->addChild(block);
        if (engine::Sprite* arrow = CmUtil::getSprite("commn_icon_tutorialarrow.png")) {
            // The arrow goes on child number i of the block, or on the block itself if it has too
            // few children for that index.
            engine::Node* face =
                block->getChildren().size() > static_cast<size_t>(i) ? block->getChildren().at(i) : block;
            arrow->setPosition(face->getContentSize().width * 0.5f, face->getContentSize().height + 20);
            face->addChild(arrow, 1);
            CmUtil::runFatAction(arrow);
        }
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
}

void SceneTutorialBasic::userIconButtonCb(engine::Ref* sender, int touchEventType)
{
    auto* icon = dynamic_cast<engine::Node*>(sender);
    // Touches count in step 42 alone. The blocks stay on screen under the detail, and this test
    // keeps them from changing m_ChosenHero while the detail shows it.
    if (m_Sequence != SeqPrologue || m_SeqStep != 42 || icon == nullptr)
        return;
    switch (static_cast<engine::Widget::TouchEventType>(touchEventType)) {
    case engine::Widget::TouchEventType::BEGAN:
        KPLOG("hero icon %d pressed", icon->getTag());
        icon->setScale(kPressedScale);
        break;
    case engine::Widget::TouchEventType::ENDED:
        KPLOG("hero icon %d chosen", icon->getTag());
        playSe(SoundSeDecide);
        m_ChosenHero = icon->getTag();
        // The step changes after m_ChosenHero is set, because step 43 builds both the detail and
        // the talk key from it.
        goStep(43);
        icon->setScale(1.0f);
        break;
    case engine::Widget::TouchEventType::CANCELED:
        KPLOG("hero icon %d let go", icon->getTag());
        icon->setScale(1.0f);
        break;
    default: break;
    }
}

void SceneTutorialBasic::setSelectUserConfContent()
{
    showHeroSummary();
}

void SceneTutorialBasic::showSelectUserConf()
{
    showHeroSummary();
    // The value 2 arms yesButtonCb, which refuses any other. Step 43 sets 1 before it calls this
    // method, so the 2 remains.
    m_SeqFrame = 2;
}

void SceneTutorialBasic::showHeroSummary()
{
    // The old detail goes first, so the callback that calls this method again replaces the popup
    // instead of stacking a second one under the same tag.
    m_OverlayLayer->removeChildByTag(kHeroDetailTag);
    const LayerHeroDetail::Callbacks callbacks = {
        [this] { noButtonCb(); },
        [this] { enemyTalk("comment_tutorial_boss_4_msg2", -1, false, false); },
        [this] { yesButtonCb(); },
        [this] { showHeroSummary(); },
    };
    LayerHeroDetail* detail = LayerHeroDetail::create(HeroDetailKindSelectHero, chosenHeroRecord(m_ChosenHero),
                                                      callbacks, "", kHeroDetailPopupTag, true, true);
    if (detail == nullptr) {
        KPLOG("the detail of hero %d cannot be shown", m_ChosenHero + 1);
        return;
    }
    m_OverlayLayer->addChild(detail, kHelpZ, kHeroDetailTag);
}

void SceneTutorialBasic::noButtonCb()
{
    enemyTalk("comment_tutorial_boss_4_msg1", -1, false, false);
    m_SeqStep = 42;
    m_SeqFrame = 1; // the choice window stays: another hero may be chosen
}

void SceneTutorialBasic::yesButtonCb()
{
    // noButtonCb leaves 1 here, so a decision arriving after a refusal is dropped.
    if (m_SeqFrame != 2)
        return;
    const SPlaydataHero chosen = chosenHeroRecord(m_ChosenHero);
    engine::Node* detail = m_OverlayLayer->getChildByTag(kHeroDetailTag);
    engine::Node* window = detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
    const auto removeAll = [this] {
        removeChildByTag(kSelectWindowTag);
        m_OverlayLayer->removeChildByTag(kHeroDetailTag);
    };
    if (window != nullptr)
        CmUtil::runClosePopupWindowAction(window, removeAll);
    else
        removeAll();
    goStep(44);
    runner().extractionHero(m_ChosenHero);
    closeTalk();
    removeChildByTag(kHelpTag);
    // The hero is added to Playdata here, but the save is not asked for until step 50.
    Playdata::getInstance()->addDataHero(chosen, true);
}

} // namespace velorin
