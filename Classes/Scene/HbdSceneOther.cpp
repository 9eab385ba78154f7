// Other menu: life cycle, footer tabs, the menu window, opening and closing a sub-window and the
// scene change.

#include "Scene/HbdSceneOther.h"

#include "Platform/PifPost.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleManager.h"

#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

} // namespace

// ---- Life cycle ----

void SceneOther::setItemPictures(engine::MenuItem* item, const char* normal, const char* selected, const char* disabled)
{
    // An item that is null or has no sprite states is left alone. A picture that cannot be loaded
    // keeps the item's present one for that state.
    auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
    if (sprite == nullptr)
        return;
    if (engine::Sprite* picture = CmUtil::getSprite(normal))
        sprite->setNormalImage(picture);
    if (engine::Sprite* picture = CmUtil::getSprite(selected))
        sprite->setSelectedImage(picture);
    if (disabled != nullptr) {
        if (engine::Sprite* picture = CmUtil::getSprite(disabled))
            sprite->setDisabledImage(picture);
    }
}

void SceneOther::setWindowTitle(engine::Node* window, const std::string& titleKey)
{
    // A null window or one without a title bar is accepted and nothing changes.
    engine::Node* bar = window != nullptr ? window->getChildByTag(kTitleBar) : nullptr;
    if (bar == nullptr)
        return;
    // The frame is swapped only when the bar is a sprite; the label is set in either case.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(bar))
        sprite->setSpriteFrame("etc_titlebg_00.png");
    CmUtil::setWindowTitleLabel(bar, titleKey, true);
}

engine::Scene* SceneOther::createScene()
{
    return createScene(CmMenuNone, false);
}

engine::Scene* SceneOther::createScene(ECmMenu menu, bool fade)
{
    SceneOther* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneOther* SceneOther::create()
{
    auto* screen = new SceneOther();
    // A screen whose init fails is not in the autorelease pool yet, so it is deleted directly. A
    // good one is handed to the pool, and the caller has to attach or retain it to keep it.
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneOther::~SceneOther()
{
    // Detaches the scene from the edit box, which would otherwise still point to a delegate that
    // no longer exists.
    if (m_CodeEditBox != nullptr)
        m_CodeEditBox->setDelegate(nullptr);
    closeWebView();
}

bool SceneOther::init()
{
    // The base comes first: the menu window is built only on a scene that initialised properly.
    const bool ok = SceneBase::init();
    if (ok) {
        m_SaveType = SaveTypeOther;
        m_Sequence = SeqStart;
        initOther();
    }
    m_CreditCount = velorinengine::VleManager::getInstance()->getDataCreditCount();
    m_WebView = nullptr;
    m_GiftCode.clear();
    return ok;
}

void SceneOther::onEnter()
{
    SceneBase::onEnter();
    // Paired with unscheduleUpdate in onExit, so the sequences advance only while the scene is on
    // stage.
    scheduleUpdate();
    initSelectTabTogglebutton(5);
}

void SceneOther::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
    // A log-in or log-out answered after the scene left reaches nobody.
    pif::PifPost::release(static_cast<pif::SnsListener*>(this));
}

void SceneOther::update(float dt)
{
    SceneBase::update(dt);
    // One sequence function runs per frame, after the base update. The three books share one
    // function and the three web pages another, so seqBook tells its book from m_Sequence.
    switch (m_Sequence) {
    case SeqStart: setSequence(SeqWelcome); break;
    case SeqWelcome: seqWelcome(); break;
    case SeqOption: seqOption(); break;
    case SeqHeroBook:
    case SeqEnemyBook:
    case SeqBossBook: seqBook(); break;
    case SeqHelp:
    case SeqInquiry:
    case SeqTerms: seqWebPage(); break;
    case SeqPassword: seqPassword(); break;
    case SeqCredit: seqCredit(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

// ---- Footer tabs ----

void SceneOther::goToScene(int next)
{
    // The target is stored before the sequence changes. The gift-code request may still be under
    // way in m_Net, so its state is cleared and not carried into the scene change.
    m_NextScene = next;
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneOther::clickTabHome()
{
    // The scene change is set up before the base handler runs; the other tabs that leave this
    // scene keep the same order.
    goToScene(NextSceneHome);
    SceneBase::clickTabHome();
}

void SceneOther::clickTabBar()
{
    goToScene(NextSceneBar);
    SceneBase::clickTabBar();
}

void SceneOther::clickTabBlacksmith()
{
    goToScene(NextSceneBlacksmith);
    SceneBase::clickTabBlacksmith();
}

void SceneOther::clickTabMission()
{
    goToScene(NextSceneMission);
    SceneBase::clickTabMission();
}

void SceneOther::clickTabShop()
{
    goToScene(NextSceneShop);
    SceneBase::clickTabShop();
}

void SceneOther::clickTabOther()
{
    // This tab leads to the scene already shown, so only the base handler runs: the sequence and
    // an open sub-window stay as they are.
    SceneBase::clickTabOther();
}

void SceneOther::seqSceneNext()
{
    // The web view lies over the game, so it goes before the fade.
    if (m_SeqStep == 2)
        closeWebView();
    runSceneChangeStep();
}

// ---- Menu window ----

void SceneOther::initOther()
{
    // Loaded first, because the pictures asked for below belong to this menu.
    velorinengine::VleManager::getInstance()->loadTexture("ui_etc");
    if (engine::Sprite* background = CmUtil::getSprite("etc_bg.png"))
        setBackground(background);
    engine::Node* window = CmUtil::makeCmWindowM(
        this, kMenuWindow, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    setWindowTitle(window, "title_etc");
    // The close menu and its item share one tag, hence the double lookup. kGoHomeButton and
    // kHelpButton are both 3, so the lookup is done before the entries join the window, where it
    // could meet the wrong node.
    if (engine::Node* menu = window->getChildByTag(kGoHomeButton))
        setItemPictures(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kGoHomeButton)),
                        "commn_button_gohome_off.png", "commn_button_gohome_on.png", "commn_button_gohome_disable.png");
    // Each entry starts its own sequence. Only the hero book has a button here; the enemy and boss
    // books are reached through the switch inside the book window.
    SSwfLayout buttons[] = {
        swfLayout("etc_button_menu0", 30, 460, 9, kOptionButton, [this](engine::Ref*) { onMenuEntry(SeqOption); }),
        swfLayout("etc_button_menu2", 325, 460, 11, kHelpButton, [this](engine::Ref*) { onMenuEntry(SeqHelp); }),
        swfLayout("etc_button_menu4", 325, 700, 13, kCreditButton, [this](engine::Ref*) { onMenuEntry(SeqCredit); }),
        swfLayout("etc_button_menu6", 325, 780, 15, kTermsButton, [this](engine::Ref*) { onMenuEntry(SeqTerms); }),
        swfLayout("etc_button_menu1", 30, 540, 17, kBookButton, [this](engine::Ref*) { onMenuEntry(SeqHeroBook); }),
        swfLayout("etc_button_menu5", 325, 620, 19, kInquiryButton, [this](engine::Ref*) { onMenuEntry(SeqInquiry); }),
        swfLayout("etc_button_menu3", 325, 540, 21, kPasswordButton,
                  [this](engine::Ref*) { onMenuEntry(SeqPassword); }),
    };
    // The count has to match the array when an entry is added or removed.
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(buttons, 7, window, 100, true);
    SSwfLayout cut = swfLayout("etc_cut", 40, 590, 7, 0);
    FlashConvert::getInstance()->addSwfLayoutPut(&cut, 1, window);
}

void SceneOther::onMenuEntry(int sequence)
{
    // After the first tap the sequence is no longer SeqWelcome, so a quick second tap on another
    // entry is ignored while the menu slides out.
    if (m_Sequence != SeqWelcome)
        return;
    playSe(SoundSeDecide);
    setSequence(sequence);
}

void SceneOther::seqWelcome()
{
    if (m_SeqStep == 0) {
        addTalkDailog("comment_etc_navi_welcome");
        m_SeqStep = 1;
    }
}

engine::Node* SceneOther::openSubWindow(int tag, const std::string& titleKey, const std::string& talkKey,
                                        const std::function<void()>& slidIn)
{
    if (!talkKey.empty())
        addTalkDailog(talkKey);
    engine::Node* window = CmUtil::makeCmWindowL(
        this, tag, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    // Nothing has moved yet at this point, so without a window the menu stays in place. The caller
    // has to test for null.
    if (window == nullptr)
        return nullptr;
    setWindowTitle(window, titleKey);
    slideIn(window, slidIn);
    return window;
}

void SceneOther::slideIn(engine::Node* window, const std::function<void()>& slidIn, int offset, bool moveMenu)
{
    // Off when one sub-window replaces another: the menu and the deck window are already outside,
    // and closeSubWindow brings them back.
    if (moveMenu) {
        if (engine::Node* menu = getChildByTag(kMenuWindow))
            CmUtil::runSideOutWindowAction(menu, {});
        if (engine::Node* deck = getDeckWindow())
            CmUtil::runSideOutWindowAction(deck, {});
    }
    CmUtil::runSideInWindowAction(window, slidIn, offset);
}

std::function<void()> SceneOther::nextStepWhileIn(int sequence)
{
    // The sequence is kept by value and compared when the slide ends. If the options (2) are
    // sliding in and a footer tab sets the scene change (11), the callback does nothing; otherwise
    // it would push the scene change one step ahead.
    return [this, sequence] {
        if (m_Sequence == sequence)
            nextSeqStep();
    };
}

void SceneOther::slideMenuBack()
{
    if (engine::Node* menu = getChildByTag(kMenuWindow))
        CmUtil::runSideInReverseWindowAction(menu, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideInReverseWindowAction(deck, {});
}

void SceneOther::closeSubWindow(int tag)
{
    engine::Node* window = getChildByTag(tag);
    // Leaves before the step is touched, so a missing window does not park the sequence.
    if (window == nullptr)
        return;
    // Closing: the step no back button answers to, until the menu is back.
    m_SeqStep = -1;
    CmUtil::runSideInReverseWindowAction(
        window, [this, tag] { closeWindowCb(nullptr, this, tag); },
        [this] {
            // A footer tab tapped meanwhile keeps its scene change.
            if (m_Sequence != SeqSceneNext)
                setSequence(SeqWelcome);
        });
    // The menu and the deck window start back while the sub-window is still leaving, but the
    // entries act only once the callback above has set SeqWelcome.
    slideMenuBack();
}

void SceneOther::backButtonCb(engine::Ref*)
{
    playSe(SoundSeCancel);
    struct Closing {
        int sequence;
        int step;
        int window;
        bool listeners;
    };
    // A window closes only in its resting step: 2 for the options, books and credits, 1 for the
    // web pages. In the hero book a tap at step 1, during the slide-in, plays just the sound; at
    // step 2 it closes kHeroBookWindow. The gift code has no row, since it has its own
    // passwordBackCb.
    static const Closing kClosings[] = {
        {SeqOption, 2, kOptionWindow, false},      {SeqHeroBook, 2, kHeroBookWindow, true},
        {SeqEnemyBook, 2, kEnemyBookWindow, true}, {SeqBossBook, 2, kBossBookWindow, true},
        {SeqHelp, 1, kHelpWindow, false},          {SeqCredit, 2, kCreditWindow, true},
        {SeqInquiry, 1, kInquiryWindow, false},    {SeqTerms, 1, kTermsWindow, false},
    };
    // On the bare menu there is nothing to close, so back leaves for the home scene.
    if (m_Sequence == SeqWelcome) {
        m_NextScene = NextSceneHome;
        setSequence(SeqSceneNext);
        return;
    }
    for (const Closing& closing : kClosings) {
        if (closing.sequence != m_Sequence)
            continue;
        if (closing.step != m_SeqStep)
            return;
        engine::Node* window = getChildByTag(closing.window);
        // showBookList restricts touches to its window with touchEnableThisOnly; this is undone
        // before the window goes.
        if (window != nullptr && closing.listeners)
            CmUtil::touchEnableThisOnlyRelease(window);
        // Does nothing when no web view is open, so it can run for every kind of window.
        closeWebView();
        closeSubWindow(closing.window);
        return;
    }
}

void SceneOther::closeWebView()
{
    if (m_WebView != nullptr)
        m_WebView->deliverMessage("");
}

void SceneOther::callbackFromJS(engine::WebView* view, const std::string&)
{
    // Only the view held at the moment is accepted; a late message from another one changes
    // nothing.
    if (view == nullptr || view != m_WebView)
        return;
    // Cleared before the view is destroyed, so that no later closeWebView reaches a dead view.
    m_WebView = nullptr;
    view->destroy();
}

} // namespace velorin
