// Blacksmith: life cycle, the menu window, footer tabs, the list windows and their grid, and the
// scene change.

#include "Scene/HbdSceneBlacksmith.h"

#include "Scene/HbdSceneBlacksmithWindows.h"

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

constexpr int kTitleBarTag = 1000;

} // namespace

engine::Scene* SceneBlacksmith::createScene(ECmMenu menu, bool fade)
{
    SceneBlacksmith* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneBlacksmith* SceneBlacksmith::create()
{
    auto* screen = new SceneBlacksmith();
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
    m_SaveType = SaveTypeBlacksmith;
    m_Sequence = SeqInit;
    auto menuButton = [this](int sequence) {
        return [this, sequence](engine::Ref* s) {
            if (m_Sequence != SeqInit)
                return;
            CmUtil::buttonLockFree(s, 0.5f);
            playSe(SoundSeDecide);
            setSequence(sequence);
        };
    };
    if (BlacksmithWindows::makeMenuWindow(
            this, [this](engine::Ref* s) { homeButtonCb(s); }, menuButton(SeqSynthesis), menuButton(SeqMaterialList)) ==
        nullptr)
        return false;

    Playdata* pd = Playdata::getInstance();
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
    unscheduleUpdate();
}

void SceneBlacksmith::update(float dt)
{
    SceneBase::update(dt);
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
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneBlacksmith::homeButtonCb(engine::Ref* sender)
{
    if (m_Sequence == SeqSceneNext)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeCancel);
    goToScene(NextSceneHome);
}

void SceneBlacksmith::clickTabHome()
{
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
    Playdata* pd = Playdata::getInstance();
    if (!heroes)
        pd->sortMaterial(pd->getMaterialSortKind());
    const int count = heroes ? pd->getHeroNum() : static_cast<int>(pd->getItemMaterialList().size());
    float top = 0;
    engine::ScrollView* view = BlacksmithWindows::makeGridView(
        window, heroes ? "commn_black_bg_00.png" : "commn_green_bg_00.png", heroes ? 5 : 6, count, top);
    if (heroes)
        addPowerupHeros(view, top);
    else
        addMateItemList(view, top);
    refreshScrollBar(window, view, 0);
    return view;
}

void SceneBlacksmith::refreshScrollBar(engine::Node* window, engine::ScrollView* view, float start)
{
    BlacksmithWindows::refreshScrollBar(window, view, start);
}

} // namespace velorin
