// Blacksmith: life cycle, the menu window, footer tabs, the list windows and their grid, and the
// scene change.

#include "Scene/HbdSceneBlacksmith.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleManager.h"

#include "engine/MenuItemSprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

// Runs the blacksmith screen as a state machine: update() calls the step of the current m_Sequence
// each frame, and m_SeqStep holds the progress inside it, with -1 meaning parked. Buttons and tabs
// mostly just switch the sequence, and the work follows in a later frame. openListWindow and
// closeListWindow are a pair that slides the menu window and the deck away and back around a list.
// addItem fills such a window, with the window's tag choosing between the hero grid and the
// material grid.
constexpr int kTitleBarTag = 1000;

} // namespace

engine::Scene* SceneBlacksmith::createScene(ECmMenu menu, bool fade)
{
    // create() gives null when init() fails, and that null is passed on instead of a scene.
    SceneBlacksmith* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneBlacksmith* SceneBlacksmith::create()
{
    auto* screen = new SceneBlacksmith();
    // autorelease comes only after a successful init, so a failed screen can be deleted directly
    // without being released a second time by the pool.
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneBlacksmith::init()
{
    if (!SceneBase::init())
        return false;
    // The base's seqSave picks the save sequence by this type when the screen asks for a save.
    m_SaveType = SaveTypeBlacksmith;
    m_Sequence = SeqInit;
    velorinengine::VleManager::getInstance()->loadTexture("ui_custom");
    if (engine::Sprite* background = CmUtil::getSprite("custom_bg.png"))
        setBackground(background);
    engine::Node* window = CmUtil::makeCmWindowM(
        this, kMenuWindow, [this](engine::Ref* s) { homeButtonCb(s); }, 0);
    // Everything below hangs on this window, so init fails without it and create() deletes the
    // screen.
    if (window == nullptr)
        return false;
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
        bar->setSpriteFrame("custom_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, "title_custom", true);
    }
    if (auto* home = CmUtil::getSwfConvBtn(window, kHomeButton)) {
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(home)) {
            item->setNormalImage(CmUtil::getSprite("commn_button_gohome_off.png"));
            item->setSelectedImage(CmUtil::getSprite("commn_button_gohome_on.png"));
            item->setDisabledImage(CmUtil::getSprite("commn_button_gohome_disable.png"));
        }
    }
    auto* flash = FlashConvert::getInstance();
    SSwfLayout cut{"custom_cut.png", 40, 590, 0, 1, 1, 0};
    flash->addSwfLayoutPut(&cut, 1, window);
    SSwfLayout buttons[] = {
        {"custom_button_smithmenu0", 320, 460, 0, 1, 1, kMenuSynthButton,
         [this](engine::Ref* s) {
             // Taps count only in SeqInit, so a second tap, or one while a list is open or the
             // screen is leaving, starts nothing. The material button has the same guard.
             if (m_Sequence != SeqInit)
                 return;
             CmUtil::buttonLockFree(s, 0.5f);
             playSe(SoundSeDecide);
             setSequence(SeqSynthesis);
         }},
    };
    SSwfLayout material[] = {
        {"custom_button_smithmenu1", 320, 540, 0, 1, 1, kMenuMaterialButton,
         [this](engine::Ref* s) {
             if (m_Sequence != SeqInit)
                 return;
             CmUtil::buttonLockFree(s, 0.5f);
             playSe(SoundSeDecide);
             setSequence(SeqMaterialList);
         }},
    };
    flash->addSwfLayoutMenuSwitchPut(buttons, 1, window, 0, true);
    flash->addSwfLayoutMenuSwitchPut(material, 1, window, 0, true);

    Playdata* pd = Playdata::getInstance();
    // A start index of 1 or 2 replaces SeqInit, so the welcome is skipped. That also protects
    // m_SelectIndex, which seqInit would reset to -1 before the synthesis could use the table
    // index.
    switch (pd->getSceneStartIndex()) {
    case kStartSynthesis:
        m_Sequence = SeqSynthesis;
        m_SelectIndex = pd->getSceneTableIndex();
        break;
    case kStartFromResult:
        m_FromResult = true;
        m_Sequence = SeqMaterialList;
        break;
    default: break;
    }
    return true;
}

void SceneBlacksmith::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(3);
}

void SceneBlacksmith::onExit()
{
    SceneBase::onExit();
    // Pairs with scheduleUpdate in onEnter, so no sequence step runs while the screen is off
    // stage.
    unscheduleUpdate();
}

void SceneBlacksmith::update(float dt)
{
    SceneBase::update(dt);
    // m_Sequence is read once per frame, so a sequence chosen inside a step gets its first call in
    // the next frame.
    switch (m_Sequence) {
    case SeqInit: seqInit(); break;
    case SeqSynthesis: seqSynthesis(); break;
    case SeqMaterialList: seqMaterialList(); break;
    case SeqSceneNext: runSceneChangeStep(); break;
    default: break;
    }
}

void SceneBlacksmith::seqInit()
{
    // Step 0 lasts for one call: the -1 set below keeps the welcome from opening again each frame
    // until the sequence is started anew.
    if (m_SeqStep != 0)
        return;
    updateBaseHeroDeck();
    showTalk("comment_custom_navi_welcome");
    m_SeqStep = -1;
    m_SelectIndex = -1;
}

void SceneBlacksmith::showTalk(const std::string& key, const std::vector<int32_t>* values)
{
    addTalkDailog(key, nullptr, false, 3, values, true, CharKindPeople, 0);
}

// ---- Tabs and leaving ----

void SceneBlacksmith::goToScene(int next)
{
    m_NextScene = next;
    // The request state is cleared before the switch, so the scene change does not pick up the
    // outcome of an earlier synthesis or sale request.
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneBlacksmith::homeButtonCb(engine::Ref* sender)
{
    // Once leaving has begun, another tap must not reset the request and start the scene change
    // over.
    if (m_Sequence == SeqSceneNext)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeCancel);
    goToScene(NextSceneHome);
}

void SceneBlacksmith::clickTabHome()
{
    // The target is set before the base handler runs, so that handler already finds the screen in
    // SeqSceneNext; the other leaving tabs keep this order.
    goToScene(NextSceneHome);
    SceneBase::clickTabHome();
}

void SceneBlacksmith::clickTabBar()
{
    goToScene(NextSceneBar);
    SceneBase::clickTabBar();
}

void SceneBlacksmith::clickTabBlacksmith()
{
    // This is the tab of the screen itself, so no scene change is started.
    SceneBase::clickTabBlacksmith();
}

void SceneBlacksmith::clickTabMission()
{
    goToScene(NextSceneMission);
    SceneBase::clickTabMission();
}

void SceneBlacksmith::clickTabShop()
{
    goToScene(NextSceneShop);
    SceneBase::clickTabShop();
}

void SceneBlacksmith::clickTabOther()
{
    goToScene(NextSceneOther);
    SceneBase::clickTabOther();
}

// ---- List windows ----

engine::Node* SceneBlacksmith::openListWindow(int tag, const std::string& titleKey)
{
    engine::Node* window = CmUtil::makeCmWindowL(
        this, tag,
        [this, tag](engine::Ref* s) {
            // The material window has a back handler of its own, because its back button may lead
            // to the result screen instead of the menu.
            if (tag == kMaterialWindow) {
                materialBackCb(s);
                return;
            }
            CmUtil::buttonLockFree(s, 0.5f);
            playSe(SoundSeCancel);
            closeListWindow(tag);
        },
        1);
    if (window == nullptr)
        return nullptr;
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
        bar->setSpriteFrame("custom_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, titleKey, true);
    }
    if (engine::Node* menu = getChildByTag(kMenuWindow))
        CmUtil::runSideOutWindowAction(menu, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    // Step 1 is set in the slide's callback and not here, so the list's sequence can tell an
    // opening window from one that is ready.
    CmUtil::runSideInWindowAction(
        window, [this] { m_SeqStep = 1; }, 640);
    return window;
}

void SceneBlacksmith::closeListWindow(int tag)
{
    engine::Node* window = getChildByTag(tag);
    if (window == nullptr)
        return;
    if (engine::Node* menu = getChildByTag(kMenuWindow))
        CmUtil::runSideOutReverseWindowAction(menu, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutReverseWindowAction(deck, {});
    // Parks the sequence while the windows slide; the last callback then restarts SeqInit, which
    // refreshes the deck, greets again and clears the selection.
    m_SeqStep = -1;
    CmUtil::runSideInReverseWindowAction(
        window, [this, tag] { removeChildByTag(tag); },
        [this] {
            m_ListKind = ListNone;
            setSequence(SeqInit);
        });
}

engine::ScrollView* SceneBlacksmith::addItem(int windowTag)
{
    engine::Node* window = getChildByTag(windowTag);
    if (window == nullptr)
        return nullptr;
    const bool heroes = windowTag == kHeroWindow;
    engine::Sprite* cell = CmUtil::getSprite(heroes ? "commn_black_bg_00.png" : "commn_green_bg_00.png");
    // The fallback size keeps the row heights usable when the cell picture is missing.
    const engine::Size cellSize = cell != nullptr ? cell->getContentSize() : engine::Size(80, 80);
    const int columns = heroes ? 5 : 6;
    Playdata* pd = Playdata::getInstance();
    // Sorting comes before the count and the cells, so that cell positions match the order of the
    // list.
    if (!heroes)
        pd->sortMaterial(pd->getMaterialSortKind());
    const int count = heroes ? pd->getHeroNum() : static_cast<int>(pd->getItemMaterialList().size());
    // Rounds up to whole rows: 13 materials in 6 columns give 18 / 6 = 3 rows, 12 give 17 / 6 = 2,
    // and an empty list gives 0.
    const int rows = (count + columns - 1) / columns;
    const engine::Size windowSize = window->getContentSize();
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    // Together with the y of 95 this leaves 85 free at the top: in a window 800 high the view is
    // 620 high and spans 95 to 715.
    view->setContentSize(engine::Size(windowSize.width, windowSize.height - 180));
    view->setPosition(engine::Vec2(0, 95));
    const float inner = static_cast<float>(rows) * (cellSize.height + 18);
    view->setInnerContainerSize(engine::Size(windowSize.width, inner));
    // The bar is looked up on each event because refreshScrollBar may have replaced it or left it
    // out. The window pointer stays valid, as the view is the window's child.
    view->addEventListener([window](engine::Ref* sender, engine::ScrollView::EventType) {
        auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar));
        if (bar != nullptr)
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
    });
    window->addChild(view, 1, kScrollView);
    // A short list still starts at the top of the view: 3 rows of 80 + 18 make 294, so in a view
    // 620 high the cells are laid out from 620 down, while 10 rows start from 980.
    const float top = std::max(inner, view->getContentSize().height);
    if (heroes)
        addPowerupHeros(view, top);
    else
        addMateItemList(view, top);
    refreshScrollBar(window, view, 0);
    return view;
}

void SceneBlacksmith::refreshScrollBar(engine::Node* window, engine::ScrollView* view, float start)
{
    // The old bar goes first, so a refresh never leaves two, and a list that has shrunk to fit the
    // view ends up with none.
    window->removeChildByTag(kScrollBar);
    const float viewHeight = view->getContentSize().height;
    const float inner = view->getInnerContainerSize().height;
    if (inner > viewHeight)
        window->addChild(
            ScrollBar::create(viewHeight, inner, engine::Vec2(window->getContentSize().width - 23, 95), start), 2,
            kScrollBar);
}

} // namespace velorin
