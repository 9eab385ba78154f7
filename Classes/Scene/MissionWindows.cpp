/*
 * Builds the pieces that quest selection is put together from: the story, the scrolling quest
 * list, the detail popup, the deck pages and the start confirmation. The methods are static and
 * keep no state of their own. Nodes that are needed later are given tags, and the event callbacks
 * look them up at the moment of the event, so a node that has gone or was not made is simply
 * skipped. The list view has to exist before its bar, because the bar is measured from it. A
 * missing quest record leaves a window without the quest's contents.
 */
#include "Scene/MissionWindows.h"

#include "Layer/HbdLayerStory.h"
#include "Scene/HbdSceneBase.h"
#include "Scene/HbdSceneMission.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/PageView.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kHelperPortrait = 31;
// Slots 0 to 2 take the tags 36, 37 and 38, so the helper's 39 is the next free one. A fourth slot
// would collide with it on the same page.
constexpr int kHpLabel = 36;
constexpr int kHelperHpLabel = 39;

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const engine::Vec2& anchor,
                        const engine::Vec2& position, const engine::Color4B& color)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(color);
    parent->addChild(label);
    return label;
}

// A hero's portrait, hit points and skill icon on a deck page; nothing for a hero without a
// master record or whose figure cannot be made.
void addDeckHero(engine::Node* page, engine::Node* window, const SPlaydataHero& hero, float x, int hpTag,
                 int portraitTag)
{
    velorinengine::VleIF* vle = velorinengine::VleIF::getInstance();
    const velorinengine::SHeroInfo* info = vle->getHeroInfo(hero.heroId);
    if (info == nullptr)
        return;
    Warrior* portrait = Warrior::create(*info, CharDirDown);
    if (portrait == nullptr)
        return;
    portrait->stopAnime();
    portrait->setPosition(x, 85);
    // The portrait hangs on the window and the label below on the page. Both share x because the
    // window picture fills the page, which has its size; the helper passes the page for both.
    window->addChild(portrait, 0, portraitTag);
    const int hp = velorinengine::VleManager::getInstance()->getMax(1, info, hero.lv, hero.weaponId, hero.armorId);
    engine::Label* label = engine::Label::createWithSystemFont("HP:" + std::to_string(hp), CmUtil::kFont, 25);
    label->setPosition(x, 22);
    page->addChild(label, 0, hpTag);
    if (const velorinengine::SSkillInfo* skill = vle->getHeroSkillInfo(info->skillNo)) {
        // The zero is part of the name, so type 3 asks for quest_cockpit_skill_03.png and a
        // two-digit type would ask for a name with three digits. Without the picture the hero is
        // shown without an icon.
        if (engine::Sprite* icon = CmUtil::getSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")) {
            icon->setAnchorPoint(engine::Vec2(0, 0));
            portrait->addChild(icon, -1);
        }
    }
}

} // namespace

int MissionWindows::stageQuestAt(int position)
{
    const velorinengine::SStageInfo* stage = velorinengine::VleIF::getInstance()->getStageInfo(1);
    // Positions count from zero. The negative check must stay ahead of the cast below, which would
    // turn -1 into a huge index.
    if (stage == nullptr || position < 0 || position >= static_cast<int>(stage->quests.size())) {
        KPLOG("stage 1 has no position %d", position);
        return 0;
    }
    return stage->quests[static_cast<size_t>(position)];
}

void MissionWindows::openStory(SceneBase* screen, int questNo, const std::function<void()>& shown)
{
    // Captures by value, since with a talk on the overlay this runs after openStory has returned.
    // The screen is held as a plain pointer and must still exist then and when the story ends.
    auto open = [screen, questNo, shown] {
        const velorinengine::SQuestInfo* quest = velorinengine::VleIF::getInstance()->getQuestInfo(questNo);
        // The caller's callback runs first, so whatever it puts on the screen is in place before
        // the grey-out goes. The story is looked up by tag because this also runs when none was
        // made; the lookup then finds nothing to remove.
        auto done = [screen, shown] {
            if (shown)
                shown();
            if (auto* story = dynamic_cast<LayerStory*>(screen->getChildByTag(LayerStory::kTag))) {
                story->removeGrayout();
                story->removeSubWindow();
            }
        };
        LayerStory* story = quest != nullptr && !quest->stories.empty()
                                ? LayerStory::create(quest->stories, done, true, true)
                                : nullptr;
        if (story == nullptr) {
            done();
            return;
        }
        screen->addChild(story, 1, LayerStory::kTag);
    };
    engine::Node* overlay = screen->getOverlayLayer();
    auto* talk = overlay != nullptr ? dynamic_cast<Dialog*>(overlay->getChildByTag(NodeTagTalkDialog)) : nullptr;
    // An open talk is closed first and the story follows from its close callback. Without an
    // overlay or a talk the story opens within this call.
    if (talk != nullptr)
        talk->popupClose(open);
    else
        open();
}

engine::ScrollView* MissionWindows::addQuestListView(engine::Node* layer, int rows, const engine::Size& button,
                                                     const std::function<void()>& scrolled)
{
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(button.width + 41, 6 * button.height + 144));
    view->setPosition(engine::Vec2(250, 290));
    // A row takes the button's height plus 24, and the view's height equals six such rows. With
    // buttons 100 high the view is 744 high, and seven rows need 868 and scroll.
    view->setInnerContainerSize(engine::Size(button.width + 40, static_cast<float>(rows) * (button.height + 24)));
    // The bar is added after the view, and not for a short list, so each event looks it up instead
    // of capturing it.
    view->addEventListener([layer, scrolled](engine::Ref* sender, engine::ScrollView::EventType) {
        if (auto* bar = dynamic_cast<ScrollBar*>(layer->getChildByTag(SceneMission::kScrollBar)))
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
        if (scrolled)
            scrolled();
    });
    layer->addChild(view, 99, SceneMission::kListView);
    return view;
}

engine::Node* MissionWindows::addQuestListBar(engine::Node* layer, engine::ScrollView* view, float startOffset)
{
    const float viewHeight = view->getContentSize().height;
    const float inner = view->getInnerContainerSize().height;
    // Up to six rows fit the view exactly and need no bar: six buttons 100 high give 744 against
    // 744.
    if (inner <= viewHeight)
        return nullptr;
    // Starts at the same height, 290, and has the same length as the view, so the two must be
    // moved together. Order 100 puts it just above the list's 99.
    ScrollBar* bar =
        ScrollBar::create(viewHeight, inner, engine::Vec2(layer->getContentSize().width - 23, 290), startOffset);
    layer->addChild(bar, 100, SceneMission::kScrollBar);
    return bar;
}

engine::Node* MissionWindows::openQuestDetail(engine::Node* parent, int tag, int questNo, EBossPlace place)
{
    const velorinengine::SQuestInfo* quest = velorinengine::VleIF::getInstance()->getQuestInfo(questNo);
    engine::Node* window = CmUtil::makeQuestDetailWindow(parent, tag, {}, 0);
    // An unknown quest still returns the window, but unfilled and without the opening action, so a
    // non-null result does not prove that the quest exists.
    if (window == nullptr || quest == nullptr)
        return window;
    Localization* text = Localization::getInstance();
    const engine::Size size = window->getContentSize();
    const engine::Color4B black(0, 0, 0, 255);
    const engine::Color4B white(255, 255, 255, 255);
    const engine::Vec2 middle(0.5f, 0.5f);
    if (const int enemyNo = questBossEnemy(*quest); enemyNo > 0) {
        if (const velorinengine::SEnemyInfo* enemy = velorinengine::VleIF::getInstance()->getEnemyInfo(enemyNo)) {
            // The boss object serves here to name its picture and is not added to the window. If
            // it or the picture cannot be made, the heading and the enemy's name are still
            // written.
            if (EnemyBoss* boss = EnemyBoss::create(*enemy, nullptr, engine::Vec2(0, 0), 0, 1)) {
                if (engine::Sprite* picture = CmUtil::getSprite(boss->getBookFileName())) {
                    // In a window 800 high the picture's centre lies at 500 for AboveCentre and at
                    // 400 + 200 - 30 = 570 otherwise.
                    const float y = place == EBossPlace::AboveCentre ? size.height / 2 + 100
                                                                     : size.height / 2 + size.height / 4 - 30;
                    picture->setPosition(size.width / 2, y);
                    window->addChild(picture);
                }
            }
            addLabel(window, text->getString("word_boss"), 30, middle, {size.width / 2, size.height / 2}, white);
            addLabel(window, text->getString(enemy->name), 30, middle, {size.width / 2, size.height / 2 - 40}, white);
        }
    }
    // Anchored at its top edge, so a summary of several lines grows downwards from 70 below the
    // centre and stays clear of the boss's name.
    addLabel(window, text->getString(quest->summary), 25, {0.5f, 1.0f}, {size.width / 2, size.height / 2 - 70}, white);
    addLabel(window, text->getString("word_need_energy") + "：" + std::to_string(quest->stamina), 30, middle,
             {size.width / 2, 33}, engine::Color4B(0, 255, 0, 255));
    if (engine::Node* title = window->getChildByTag(1000)) {
        addLabel(title, text->getString("title_quest_detail"), 25, {0.0f, 0.5f},
                 {30, title->getContentSize().height / 2}, black);
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
    return window;
}

void MissionWindows::addStartDeck(SceneBase* screen, int tag, const SPlaydataFriend* helper)
{
    engine::Sprite* windowPicture = CmUtil::getSprite("commn_window_00.png");
    // The fallback size keeps the pages turnable when the picture is missing.
    const engine::Size size = windowPicture != nullptr ? windowPicture->getContentSize() : engine::Size(620, 170);
    engine::PageView* pages = engine::PageView::create();
    pages->setTouchEnabled(true);
    pages->setContentSize(size);
    // Fixes the top edge at 941 whatever the picture's height: a height of 170 puts the bottom at
    // 771.
    pages->setPosition(engine::Vec2(10, 941 - size.height));
    Playdata* pd = Playdata::getInstance();
    for (int deck = 0; deck < 4; ++deck) {
        engine::Layout* page = engine::Layout::create();
        page->setContentSize(size);
        engine::Sprite* window = CmUtil::getSprite("commn_window_00.png");
        if (window == nullptr) {
            // The empty page is added all the same, because the page index is stored as the deck
            // number; leaving one out would shift the decks after it.
            pages->addPage(page);
            continue;
        }
        window->setPosition(size.width / 2, size.height / 2);
        page->addChild(window);
        // The slots stand at x 95, 235 and 375, and the helper's 515 continues the same step of
        // 140. An empty slot leaves its place free.
        for (int slot = 0; slot < 3; ++slot)
            if (const SPlaydataHero* hero = pd->getDataPartyHero(deck, slot))
                addDeckHero(page, window, *hero, 95.0f + 140.0f * static_cast<float>(slot), kHpLabel + slot, 0);
        // The helper is repeated on each page that has a window, so it stays in view whichever
        // deck is chosen.
        if (helper != nullptr)
            addDeckHero(page, page, helper->hero, 515, kHelperHpLabel, kHelperPortrait);
        pages->addPage(page);
    }
    pages->addEventListener([screen, tag](engine::Ref*, engine::PageView::EventType) {
        auto* view = dynamic_cast<engine::PageView*>(screen->getChildByTag(tag));
        if (view == nullptr)
            return;
        playSe(SoundSeDecide);
        Playdata::getInstance()->setDataUseParty(static_cast<int>(view->getCurrentPageIndex()));
        screen->visibleEditLeftRight();
    });
    screen->addChild(pages, 0, tag);
    // A negative deck in use opens the first page. Pages and decks both count from zero, so no
    // other conversion is needed.
    pages->scrollToPage(std::max(pd->getDataUseParty(), 0));
    screen->addHeroDeckEditLeftRight();
}

void MissionWindows::addQuestConf(engine::Node* layer, int questNo, const std::function<void(engine::Ref*)>& back,
                                  int backTag, const std::function<void(engine::Ref*)>& start, int startTag,
                                  bool withSubMissions)
{
    // The tags given here are how the window and title are found again below.
    const SSwfLayout pictures[] = {{"mission_window_02", 10, 410, 21, 1, 1, SceneMission::kConfWindow},
                                   {"mission_quest_title_02", 0, 345, 47, 1, 1, SceneMission::kConfTitle}};
    FlashConvert::getInstance()->addSwfLayout(pictures, 2, layer);
    const SSwfLayout backButton{"commn_button_back", 490, 350, 0, 1, 1, backTag, back};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&backButton, 1, layer, 1000, true);
    const SSwfLayout startButton{"mission_button_start", 180, 810, 0, 1, 1, startTag, start};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&startButton, 1, layer, 1000, false);
    engine::Node* window = layer->getChildByTag(SceneMission::kConfWindow);
    const velorinengine::SQuestInfo* quest = velorinengine::VleIF::getInstance()->getQuestInfo(questNo);
    // The buttons are already on the layer at this point, so the player can still go back when the
    // quest has no record.
    if (window == nullptr || quest == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    engine::Sprite* rowPicture = CmUtil::getSprite("mission_window_10.png");
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 100.0f;
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(false);
    // Leaves 23 free below the list and 20 above it, inside the window's frame.
    view->setContentSize(engine::Size(size.width, size.height - 43));
    view->setPosition(engine::Vec2(0, 23));
    // Three missions with rows 100 high give 3 * 100 + 150 = 450. The rows are built from the same
    // picture, so its height sets both the spacing and the scroll length.
    const float inner = static_cast<float>(quest->missions.size()) * rowHeight + 150;
    view->setInnerContainerSize(engine::Size(size.width, inner));
    window->addChild(view, 0, SceneMission::kListView);
    // The quest's missions, laid out on the row picture's height.
    SPlaydataQuest shown;
    // Just the quest number is filled in; the other fields keep their defaults. The record is a
    // local passed by address and ends with this method.
    shown.questId = questNo;
    if (rowPicture != nullptr)
        CmUtil::makeMissionMainSubList(0, view, rowPicture, &shown, false, withSubMissions);
    Localization* text = Localization::getInstance();
    if (engine::Node* title = layer->getChildByTag(SceneMission::kConfTitle)) {
        engine::Label* name = engine::Label::createWithSystemFont(text->getString(quest->name), CmUtil::kFont, 25);
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        name->setPosition(50, title->getContentSize().height / 2);
        name->setTextColor(engine::Color4B(0, 0, 0, 255));
        title->addChild(name);
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
}

} // namespace velorin
