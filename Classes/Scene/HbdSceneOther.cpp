// Other menu: life cycle, footer tabs, the menu window, opening and closing a sub-window, the
// options, the web pages, the gift code and the scene change.

#include "Scene/HbdSceneOther.h"

#include "Platform/PifPost.h"
#include "Platform/PlatformIF.h"
#include "Platform/WebViewEx.h"
#include "Scene/HbdSceneTitle.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/SliderEx.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr float kConnectingDelay = 3.0f;

void playSe(int se)
{
    Sound::getInstance()->playSe(static_cast<ESoundSe>(se));
}

std::string localized(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

// The pictures of a three-state menu item.
void setItemPictures(engine::MenuItem* item, const char* normal, const char* selected, const char* disabled)
{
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

struct WebPage {
    int sequence;
    const char* talk;
    int window;
    const char* title;
    const char* path;
};

const WebPage kWebPages[] = {
    {SceneOther::SeqHelp, "comment_etc_navi_help", SceneOther::kHelpWindow, "title_help", "/public/help/"},
    {SceneOther::SeqInquiry, "comment_etc_navi_inquiry", SceneOther::kInquiryWindow, "title_inquiry",
     "/public/contact/"},
    {SceneOther::SeqTerms, "comment_etc_navi_terms", SceneOther::kTermsWindow, "title_terms", "/public/terms/"},
};

const WebPage* webPageOf(int sequence)
{
    for (const WebPage& page : kWebPages) {
        if (page.sequence == sequence)
            return &page;
    }
    return nullptr;
}

} // namespace

// ---- Life cycle ----

void SceneOther::setWindowTitle(engine::Node* window, const std::string& titleKey)
{
    engine::Node* bar = window != nullptr ? window->getChildByTag(kTitleBar) : nullptr;
    if (bar == nullptr)
        return;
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
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneOther::~SceneOther()
{
    if (m_CodeEditBox != nullptr)
        m_CodeEditBox->setDelegate(nullptr);
    closeWebView();
}

bool SceneOther::init()
{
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
    m_NextScene = next;
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneOther::clickTabHome()
{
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
    velorinengine::VleManager::getInstance()->loadTexture("ui_etc");
    if (engine::Sprite* background = CmUtil::getSprite("etc_bg.png"))
        setBackground(background);
    engine::Node* window = CmUtil::makeCmWindowM(
        this, kMenuWindow, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    setWindowTitle(window, "title_etc");
    if (engine::Node* menu = window->getChildByTag(kGoHomeButton))
        setItemPictures(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kGoHomeButton)),
                        "commn_button_gohome_off.png", "commn_button_gohome_on.png", "commn_button_gohome_disable.png");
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
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(buttons, 7, window, 100, true);
    SSwfLayout cut = swfLayout("etc_cut", 40, 590, 7, 0);
    FlashConvert::getInstance()->addSwfLayoutPut(&cut, 1, window);
}

void SceneOther::onMenuEntry(int sequence)
{
    if (m_Sequence != SeqWelcome)
        return;
    playSe(1);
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
    if (window == nullptr)
        return nullptr;
    setWindowTitle(window, titleKey);
    slideIn(window, slidIn);
    return window;
}

void SceneOther::slideIn(engine::Node* window, const std::function<void()>& slidIn, int offset, bool moveMenu)
{
    if (moveMenu) {
        if (engine::Node* menu = getChildByTag(kMenuWindow))
            CmUtil::runSideOutWindowAction(menu, {});
        if (engine::Node* deck = getDeckWindow())
            CmUtil::runSideOutWindowAction(deck, {});
    }
    CmUtil::runSideInWindowAction(window, slidIn, offset);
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
    if (window == nullptr)
        return;
    // Closing: the step no back button answers to, until the menu is back.
    m_SeqStep = -1;
    CmUtil::runSideInReverseWindowAction(
        window, [this, tag] { closeWindowCb(nullptr, this, tag); }, [this] { setSequence(SeqWelcome); });
    slideMenuBack();
}

void SceneOther::backButtonCb(engine::Ref*)
{
    playSe(3);
    struct Closing {
        int sequence;
        int step;
        int window;
        bool listeners;
    };
    static const Closing kClosings[] = {
        {SeqOption, 2, kOptionWindow, false},      {SeqHeroBook, 2, kHeroBookWindow, true},
        {SeqEnemyBook, 2, kEnemyBookWindow, true}, {SeqBossBook, 2, kBossBookWindow, true},
        {SeqHelp, 1, kHelpWindow, false},          {SeqCredit, 2, kCreditWindow, true},
        {SeqInquiry, 1, kInquiryWindow, false},    {SeqTerms, 1, kTermsWindow, false},
    };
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
        if (window != nullptr && closing.listeners)
            CmUtil::touchEnableThisOnlyRelease(window);
        if (webPageOf(m_Sequence) != nullptr && m_WebView != nullptr)
            m_WebView->deliverMessage("");
        closeSubWindow(closing.window);
        return;
    }
}

// ---- Options ----

void SceneOther::seqOption()
{
    switch (m_SeqStep) {
    case 0:
        addTalkDailog("comment_etc_navi_option");
        m_SeqStep = 1;
        break;
    case 1:
        if (m_SeqFrame == 0) {
            showOptionMenu();
            ++m_SeqFrame;
        }
        break;
    default: break;
    }
}

void SceneOther::showOptionMenu()
{
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kOptionWindow, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    CmUtil::touchEnableThisOnly(window);
    setWindowTitle(window, "title_option");
    SSwfLayout review = swfLayout("etc_button_review", 190, 765, 79, 0, [this](engine::Ref* s) { reviewButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&review, 1, window, 500, true);
    SSwfLayout pictures[] = {
        swfLayout("etc_option_bgm", 40, 345, 63, 0),
        swfLayout("etc_option_min_max", 230, 310, 67, 0),
        swfLayout("etc_option_se", 40, 455, 69, 0),
        swfLayout("etc_option_min_max", 230, 420, 73, 0),
    };
    FlashConvert::getInstance()->addSwfLayoutMenuPut(pictures, 4, window, 500);
    Playdata* pd = Playdata::getInstance();
    const struct {
        engine::Vec2 position;
        int percent;
        int tag;
    } sliders[] = {{{230, 505}, pd->getBgmVol(), kBgmSlider}, {{230, 395}, pd->getSeVol(), kSeSlider}};
    for (const auto& row : sliders) {
        SliderEx* slider = SliderEx::create();
        if (slider == nullptr)
            continue;
        slider->loadBarTexture("etc_option_bar00.png", engine::TextureResType::PLIST);
        slider->loadSlidBallTextures("etc_option_carsor.png", "etc_option_carsor.png", "etc_option_carsor.png",
                                     engine::TextureResType::PLIST);
        slider->loadProgressBarTexture("etc_option_bar01.png", engine::TextureResType::PLIST);
        slider->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        slider->setPosition(row.position);
        slider->setPercent(row.percent);
        slider->addEventListener(
            [this](engine::Ref* sender, engine::Slider::EventType type) { sliderEvent(sender, type); });
        window->addChild(slider, 0, row.tag);
    }
    slideIn(window, [this] { nextSeqStepCb(this); });
}

void SceneOther::sliderEvent(engine::Ref* sender, engine::Slider::EventType type)
{
    auto* slider = dynamic_cast<SliderEx*>(sender);
    if (slider == nullptr || type != engine::Slider::EventType::ON_PERCENTAGE_CHANGED)
        return;
    const int percent = slider->getPercent();
    const bool lifted = slider->getTouchPhase() == SliderEx::TouchEnded;
    Playdata* pd = Playdata::getInstance();
    switch (slider->getTag()) {
    case kSeSlider:
        Sound::getInstance()->setSeVolume(static_cast<float>(percent) / 100.0f);
        pd->setSeVol(percent);
        if (lifted) {
            playSe(1);
            addTalkDailog("comment_etc_navi_se_chg");
        }
        break;
    case kBgmSlider:
        Sound::getInstance()->setBgmVolume(static_cast<float>(percent) / 100.0f);
        pd->setBgmVol(percent);
        if (lifted)
            addTalkDailog("comment_etc_navi_bgm_chg");
        break;
    case kMsgSpeedSlider:
        pd->setMsgSpeed(percent);
        if (lifted)
            addTalkDailog("comment_other_option_msg_msg");
        break;
    default: break;
    }
}

void SceneOther::reviewButtonCb(engine::Ref*)
{
    playSe(1);
    pif::PlatformIF::showBrowser(SceneTitle::getStorePageUrl());
}

// ---- Facebook and Twitter ----

void SceneOther::makeFacebookLinkBtn()
{
    engine::Node* window = getChildByTag(kOptionWindow);
    if (window == nullptr)
        return;
    window->removeChildByTag(kFacebookToggle);
    SSwfLayout toggle =
        swfLayout("etc_chkbox_fb", 160, 665, 95, kFacebookToggle, [this](engine::Ref* s) { facebookButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&toggle, 1, window, 500, true);
    if (pif::PlatformIF::isLoginFacebook())
        CmUtil::chgSwfConvBtn(window, kFacebookToggle);
}

void SceneOther::facebookButtonCb(engine::Ref*)
{
    playSe(1);
    if (pif::PlatformIF::isLoginFacebook())
        pif::PlatformIF::logoutFacebook(this);
    else
        pif::PlatformIF::loginFacebook(this);
}

void SceneOther::onSnsLogin(bool isLogin)
{
    KPLOG("Test aIsLogin=%d\n", isLogin ? 1 : 0);
    makeFacebookLinkBtn();
}

void SceneOther::onSnsResult(pif::ESnsRespons code)
{
    KPLOG("Test aResultCode=%d\n", static_cast<int>(code));
}

void SceneOther::twitterButtonCb(engine::Ref*)
{
    playSe(1);
    pif::PlatformIF::sendSns(pif::ESnsKind_Twitter, localized("sns_post_twitter_basic"), this, nullptr,
                             engine::Size(240, 320));
}

// ---- Help, inquiry, terms ----

void SceneOther::seqWebPage()
{
    const WebPage* page = webPageOf(m_Sequence);
    if (page == nullptr)
        return;
    if (m_SeqStep == 0) {
        m_SeqStep = 1;
        return;
    }
    if (m_SeqStep != 1 || m_SeqFrame != 0)
        return;
    ++m_SeqFrame;
    const int tag = page->window;
    const std::string address = NetCom::getInstance()->getServerUrl() + page->path;
    engine::Node* window = openSubWindow(tag, page->title, page->talk, [this, tag, address] {
        // Closed again while it slid in: no page for a window that is going.
        if (m_SeqStep == 1)
            initWebView(getChildByTag(tag), address);
    });
    if (window == nullptr || tag != kHelpWindow)
        return;
    CmUtil::touchEnableThisOnly(window);
    if (engine::Node* menu = window->getChildByTag(kBackButton))
        setItemPictures(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBackButton)), "etc_button_gonemu_off.png",
                        "etc_button_gonemu_on.png", nullptr);
}

void SceneOther::initWebView(engine::Node* window, const std::string& address)
{
    if (window == nullptr || m_WebView != nullptr)
        return;
    m_WebView = engine::WebView::create();
    m_WebView->setDelegate(this);
    const engine::Size size = window->getContentSize();
    pif::WebViewEx::setRectEx(m_WebView, 30, 280, size.width - 40, size.height - 100);
    m_WebView->setVisible(true);
    m_WebView->loadURL(address);
}

void SceneOther::closeWebView()
{
    if (m_WebView != nullptr)
        m_WebView->deliverMessage("");
}

void SceneOther::callbackFromJS(engine::WebView* view, const std::string&)
{
    if (view == nullptr || view != m_WebView)
        return;
    m_WebView = nullptr;
    view->destroy();
}

// ---- Gift code ----

void SceneOther::seqPassword()
{
    switch (m_SeqStep) {
    case 0:
        showPassword();
        m_SeqStep = -1;
        break;
    case 1:
        switch (
            runNetStep(m_Net, kConnectingDelay, [this] { return NetCom::getInstance()->getGiftOfCode(m_GiftCode); })) {
        case NetOutcome::Ok: m_SeqStep = 2; break;
        default: break;
        }
        break;
    case 2: {
        const bool received = NetCom::getInstance()->getIsGetGift();
        if (received)
            Playdata::getInstance()->setNewInfoGift(true);
        showYesMessage(
            received ? "comment_etc_password_get_item" : "comment_etc_password_failure", kMessage, 1,
            [this] { m_SeqStep = -1; }, received ? 2 : 1);
        m_SeqStep = -1;
        break;
    }
    default: break;
    }
}

void SceneOther::showPassword()
{
    m_GiftCode.clear();
    addTalkDailog("comment_etc_navi_password");
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kPasswordWindow, [this](engine::Ref* sender) { passwordBackCb(sender); }, 0);
    if (window == nullptr)
        return;
    setWindowTitle(window, "title_password");
    const engine::Size size = window->getContentSize();
    const engine::Rect insets(25, 25, 50, 50);
    engine::Scale9Sprite* panel = engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", insets);
    if (panel != nullptr) {
        panel->setContentSize(engine::Size(size.width - 60, size.height - 350));
        panel->setPosition(size.width / 2, size.height / 2);
        window->addChild(panel);
        const engine::Size inside = panel->getContentSize();
        const float p = size.height / 2;
        const struct {
            const char* key;
            float size;
            engine::Color4B color;
            float y;
        } labels[] = {{"word_password_input", 30, engine::Color4B(255, 255, 0, 255), p - 50},
                      {"word_please_password_input", 24, engine::Color4B::WHITE, p - 100}};
        for (const auto& row : labels) {
            engine::Label* label = engine::Label::createWithSystemFont(localized(row.key), CmUtil::kFont, row.size);
            label->setTextColor(row.color);
            label->setPosition(inside.width / 2, row.y);
            panel->addChild(label);
        }
        engine::Scale9Sprite* field = engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", insets);
        m_CodeEditBox = engine::EditBox::create(engine::Size(500, 80), field);
        if (m_CodeEditBox != nullptr) {
            m_CodeEditBox->setPosition(inside.width / 2, inside.height / 2);
            m_CodeEditBox->setInputMode(engine::EditBox::InputMode::ANY);
            m_CodeEditBox->setDelegate(this);
            panel->addChild(m_CodeEditBox);
        }
        SSwfLayout decide =
            swfLayout("commn_button_decide", 230, 870, 50, 0, [this](engine::Ref* s) { decideButtonCb(s); });
        FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&decide, 1, panel, 500, true);
    }
    slideIn(window, {});
}

void SceneOther::editBoxReturn(engine::EditBox* box)
{
    if (box != nullptr && box == m_CodeEditBox)
        m_GiftCode = box->getText();
}

void SceneOther::decideButtonCb(engine::Ref* sender)
{
    playSe(1);
    // One code at a time: a request or its message still open takes no second one.
    if (m_GiftCode.empty() || m_Sequence != SeqPassword || m_SeqStep != -1 || getChildByTag(kMessage) != nullptr)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    m_Net.reset();
    m_SeqStep = 1;
    m_SeqFrame = 0;
}

void SceneOther::passwordBackCb(engine::Ref* sender)
{
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(3);
    if (m_CodeEditBox != nullptr) {
        m_CodeEditBox->setDelegate(nullptr);
        m_CodeEditBox = nullptr;
    }
    m_Net.reset();
    closeSubWindow(kPasswordWindow);
}

} // namespace velorin
