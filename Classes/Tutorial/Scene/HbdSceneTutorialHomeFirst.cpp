// Tutorial home, the first visit: the corridor walk, the player's name, the two tutorial rental
// heroes and the first decks.
//
// The decks hold only heroes the player holds, each once (own hero first), so a visit resumed
// after the rentals, or one the server offered fewer than two rental heroes, leaves no slot on a
// missing hero and no hero twice in a deck.

#include "Tutorial/Scene/HbdSceneTutorialHome.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneHome.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

namespace velorin {

namespace {

// Step numbers of the first visit, in playing order. The numbers missing here, apart from 32, are
// the talk rows of kTalks; 32 is handled as a literal in seqTutorialFirst. yesBtnCb also enters
// the chain by number at 14, so renumbering has to cover the enum, the table and those literals
// together.
enum EFirstStep {
    FirstSetUp = 0,
    FirstWalkIn = 1,
    FirstGuideDown = 2,
    FirstGuideUp = 3,
    FirstPause = 4,
    FirstName = 12,
    FirstConfirm = 13,
    FirstRentalButton = 19,
    FirstRentalList = 20,
    FirstRentalWindow = 21,
    FirstChoose = 23,
    FirstDetail = 24,
    FirstRentRow0 = 25,
    FirstRentRow1 = 26,
    FirstDeckRow0 = 27,
    FirstDeckRow1 = 28,
    FirstDeckFill = 29,
    FirstDecks = 30,
    FirstQuestTab = 33,
    FirstSave = 34,
    FirstLeave = 35,
};

// Each row holds the step, the text key and the step a touch leads to. The rows form runs that end
// on a step the switch handles: 5 to 11 lead to 12 (the name), 14 to 18 to 19 (the rental button),
// 22 to 23 and 31 to 32. Steps that need set-up besides their talk stay out of the table.
constexpr STutorialTalk kTalks[] = {
    {5, "comment_tutorial_home_1_2_msg1_1", 6},   {6, "comment_tutorial_home_1_2_msg1_2", 7},
    {7, "comment_tutorial_home_1_2_msg2", 8},     {8, "comment_tutorial_home_1_3_msg1_1", 9},
    {9, "comment_tutorial_home_1_3_msg1_2", 10},  {10, "comment_tutorial_home_1_4_msg1", 11},
    {11, "comment_tutorial_home_1_4_msg2_1", 12}, {14, "comment_tutorial_home_1_6_msg1", 15},
    {15, "comment_tutorial_home_1_6_msg2_1", 16}, {16, "comment_tutorial_home_1_6_msg2_2", 17},
    {17, "comment_tutorial_home_1_7_msg1_1", 18}, {18, "comment_tutorial_home_1_7_msg1_2", 19},
    {22, "comment_tutorial_home_1_9_msg2", 23},   {31, "comment_tutorial_home_1_13_msg1", 32},
};

constexpr int kMissionTabIndex = 1;
constexpr int kDeckFillRequests = 9; // decks 2 to 4, three slots each
constexpr int kNameMaxLength = 5;
constexpr float kConnectingDelay = 3.0f;
// Height that ends both walks: the hero stops once above it, and the guide stops once above it on
// the way back up.
constexpr int kWalkInEnd = 400;
constexpr int kDetailZ = 6000;
constexpr int kCoverZ = 50000;
constexpr int kStatusHeroX = 95;
// Places of the two rentals, continuing the 140 spacing from the own hero: 95, 235, 375.
constexpr float kStatusRentalX[] = {235, 375};

// A hero's figure and its "HP:" label in the party status window.
void addStatusFigure(engine::Node* window, const SPlaydataHero& hero, float x)
{
    const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
    // A hero id without master data adds nothing, neither figure nor label.
    if (window == nullptr || info == nullptr)
        return;
    // The figure may fail to be created; the HP label is still added then. Every hero's figure
    // gets the same tag, and so does every label, so a lookup by tag cannot tell the heroes apart.
    if (Warrior* figure = Warrior::create(*info, CharDirDown)) {
        figure->setUpdateZorder(false);
        figure->stopAnime();
        figure->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        figure->setPosition(x, 85);
        window->addChild(figure, 0, SceneTutorialHome::kStatusFigureTag);
    }
    const int hp = velorinengine::VleManager::getInstance()->getMax(1, info, hero.lv, hero.weaponId, hero.armorId);
    engine::Label* label = engine::Label::createWithSystemFont("HP:" + std::to_string(hp), CmUtil::kFont, 25);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(x, 22);
    window->addChild(label, 0, SceneTutorialHome::kStatusHpTag);
}

} // namespace

// Each call is one pass over the current step. m_SeqStep says where the visit stands and
// m_SeqFrame what the step has already done, with 0 meaning just entered. Steps that open
// something set m_SeqFrame to 1 first and do nothing on later passes until a callback moves the
// step on, so whoever changes the step also has to set the frame. While a window closes the step
// is -1, which matches no row and no case.
void SceneTutorialHome::seqTutorialFirst()
{
    // The strip stands still while the hero walks in. From then on the hero keeps his place on the
    // screen and the moving corridor carries the walk, whatever step is running.
    if (m_SeqStep >= FirstGuideDown)
        updateMap(true);
    // The table is asked before the switch, so a step listed in kTalks never reaches a case below.
    if (const STutorialTalk* row = tutorialTalkAt(kTalks, m_SeqStep)) {
        talkStep(row->key, row->next);
        return;
    }
    switch (m_SeqStep) {
    case FirstSetUp:
        setUpCorridor();
        m_SeqStep = FirstWalkIn;
        m_SeqFrame = 0;
        break;
    case FirstWalkIn: {
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            // The hero starts below the bottom edge and climbs by the square of the map speed: at
            // speed 2 that is 4 per pass, so from -284 he first exceeds 400 after 172 passes, at
            // 404.
            makeHero(engine::Vec2(320, -284));
            if (Navigator* navigator = makeGuide(CharDirDown))
                navigator->setPosition(320 - navigator->getContentSize().width - 19, 610);
        }
        Warrior* walker = hero();
        // Without a hero there is nothing to walk in, so the visit goes straight on instead of
        // waiting for a height that is never reached.
        if (walker == nullptr) {
            m_SeqStep = FirstGuideDown;
            m_SeqFrame = 0;
            break;
        }
        walker->setPositionY(walker->getPositionY() + m_MapSpeed * m_MapSpeed);
        if (walker->getPositionY() > kWalkInEnd) {
            raiseTalk(
                addTalkDailog("comment_tutorial_home_1_1_msg1_1", nullptr, false, 1, nullptr, true, CharKindPeople, 0));
            m_SeqStep = FirstGuideDown;
            m_SeqFrame = 0;
        }
        break;
    }
    case FirstGuideDown: {
        Navigator* navigator = guide();
        Warrior* walker = hero();
        // A missing guide skips both of its walks. m_SeqFrame is still 0 from the end of the
        // walk-in, as the pause needs.
        if (navigator == nullptr) {
            m_SeqStep = FirstPause;
            break;
        }
        // The guide comes down from 610 by 2 per pass. With the hero at 404 it is first below him
        // at 402, after 104 passes, and turns round at 148, the first height under 150.
        navigator->setPositionY(navigator->getPositionY() - m_MapSpeed);
        // The flag lets the second talk open once only; the guide stays below the hero for many
        // passes after the crossing.
        if (!m_GuidePassedHero && walker != nullptr && navigator->getPositionY() < walker->getPositionY()) {
            m_GuidePassedHero = true;
            showWaitingTalk("comment_tutorial_home_1_1_msg1_2");
        }
        if (navigator->getPositionY() < 150) {
            navigator->setCharDirection(CharDirUp);
            m_SeqStep = FirstGuideUp;
        }
        break;
    }
    case FirstGuideUp:
        if (Navigator* navigator = guide()) {
            // The way back is twice as fast, 4 per pass: from 148 the guide first exceeds 400
            // after 64 passes, at 404, level with the hero.
            navigator->setPositionY(navigator->getPositionY() + 2 * m_MapSpeed);
            if (navigator->getPositionY() <= kWalkInEnd)
                break;
        }
        m_SeqStep = FirstPause;
        m_SeqFrame = 0;
        break;
    case FirstPause:
        // Counts 24 passes of quiet before the guide speaks. The count then goes to 25, so the
        // talk and the timer below are started once, and the step waits for the touch that leads
        // to 5.
        if (m_SeqFrame < 24) {
            ++m_SeqFrame;
            break;
        }
        if (m_SeqFrame == 24) {
            ++m_SeqFrame;
            // The timer runs on its own, independent of the steps: the room piece is exchanged 7
            // seconds later even if the player has already touched through several talks.
            scheduleOnce([this](float) { changeGroundImage(); }, 7.0f, "changeGroundImage");
            showTalk("comment_tutorial_home_1_1_msg2", 5);
        }
        break;
    case FirstName:
        // Frame 0 builds an empty name window. A return with frame 1, as noBtnCb does, keeps the
        // window and the typed name.
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        showinputUserNameWindow();
        showWaitingTalk("comment_tutorial_home_1_4_msg2_2");
        break;
    case FirstConfirm:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        if (LayerYesNo* question = LayerYesNo::create([this] { yesBtnCb(); }, [this] { noBtnCb(); }, kYesNoTag))
            addChild(question, 6000);
        // Shows the name as the player data now holds it, since that is what the player is asked
        // to confirm.
        if (m_NameEditBox != nullptr)
            m_NameEditBox->setText(Playdata::getInstance()->getUserName());
        showWaitingTalk("comment_tutorial_home_1_5_msg1");
        break;
    case FirstRentalButton:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        showRentalHeroButton();
        showWaitingTalk("comment_tutorial_home_1_8_msg1");
        break;
    case FirstRentalList:
        // Called again on every pass until the list has arrived; any other outcome leaves the step
        // unchanged. The window of the next step is built from this list, so it cannot open
        // earlier.
        if (runNetStep(m_Net, kConnectingDelay, [] { return NetCom::getInstance()->getRentalList(); }) ==
            NetOutcome::Ok) {
            m_SeqStep = FirstRentalWindow;
            m_SeqFrame = 0;
        }
        break;
    case FirstRentalWindow:
        // The window has to be built before talkStep, which marks the frame as shown; on later
        // passes this block is skipped.
        if (m_SeqFrame == 0) {
            showRentalHeroWindow();
            setVisibleNavigatorgTalkWindow(true, true);
        }
        talkStep("comment_tutorial_home_1_9_msg1", 22);
        break;
    case FirstChoose:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        // After the first choice the window is rebuilt, so that the chosen hero's block is covered
        // and only the other one keeps its arrow. Before any choice the window from
        // FirstRentalWindow is still up and is used as it stands.
        if (!m_ChosenRentalRows.empty()) {
            showRentalHeroWindow();
            showWaitingTalk("comment_tutorial_home_1_9_msg4");
        } else {
            setVisibleNavigatorgTalkWindow(false, false);
            showWaitingTalk("comment_tutorial_home_1_9_msg3");
        }
        break;
    case FirstDetail: {
        if (m_SeqFrame == 0) {
            // Set before the detail is opened: if that fails, showRentalHeroDetail puts the step
            // back to FirstChoose with frame 0, and a later assignment here would undo the 0.
            m_SeqFrame = 1;
            showRentalHeroDetail();
            showWaitingTalk("comment_tutorial_home_1_10_msg1");
            break;
        }
        engine::Node* detail = getChildByTag(kRentalDetail);
        engine::Node* window = detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
        engine::MenuItem* rent = CmUtil::getSwfConvBtn(window, LayerHeroDetail::kActionTag);
        // The rent button is looked up on each pass until it exists; frame 2 then keeps a second
        // arrow from being added.
        if (m_SeqFrame == 1 && rent != nullptr) {
            m_SeqFrame = 2;
            const engine::Size size = rent->getContentSize();
            addArrow(rent, size.width * 0.5f, size.height + 20, 1, LayerHeroDetail::kTutorialMarkerTag, false);
        }
        break;
    }
    case FirstRentRow0:
    case FirstRentRow1: runRentalStep(); break;
    case FirstDeckRow0:
    case FirstDeckRow1:
    case FirstDeckFill: runDeckFillStep(); break;
    case FirstDecks:
        // Runs before talkStep marks the frame, so once only. A second run would stack another set
        // of figures in the status window.
        if (m_SeqFrame == 0)
            setDeckToRetalHero();
        talkStep("comment_tutorial_home_1_12_msg1", 31);
        break;
    case 32:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        // This talk closes with its animation before the step changes, which a row of kTalks
        // cannot express, so it has its own case.
        showClosingTalk("comment_tutorial_home_1_14_msg1", FirstQuestTab);
        break;
    case FirstQuestTab:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        // This step has no way on of its own here: the one enabled footer tab is the exit.
        enableExitTab(kMissionTabIndex, 40);
        break;
    case FirstSave:
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            // The progress has to be marked before doSave, or the save would go out without it.
            // Later passes only wait until the scene may change, so the screen is not left while
            // the save is pending.
            Playdata::getInstance()->compTutorial(2);
            doSave();
            break;
        }
        if (getIsPossibleSceneNext())
            m_SeqStep = FirstLeave;
        break;
    case FirstLeave: changeTo(EScreen::TutorialMission); break;
    default: break;
    }
}

// ---- The corridor ----

void SceneTutorialHome::setUpCorridor()
{
    // Only the first piece shows the home room; changeGroundImage later turns it into corridor
    // too, so the strip then consists of four equal pieces.
    addCorridor({"map_home.tmx", "map_home_corridor.tmx", "map_home_corridor.tmx", "map_home_corridor.tmx"});
    updateMap(false);
    showStatusHero();
}

// Builds the strip as children of one ground sprite and keeps plain pointers to its pieces.
// Without a base layer nothing is created and m_TiledMap stays empty, which updateMap and
// changeGroundImage both check.
void SceneTutorialHome::addCorridor(const std::array<std::string, 4>& maps)
{
    if (m_BaseLayer == nullptr)
        return;
    engine::Sprite* ground = engine::Sprite::create();
    ground->setAnchorPoint(engine::Vec2(0, 0));
    ground->setPosition(-10, 0);
    m_BaseLayer->addChild(ground, 0, kBackgroundTag);
    m_MapSpeed = 2.0f;
    m_TiledMap = std::make_unique<TiledMap>();
    // The strip gets the same speed the hero and the guide walk by, so changing m_MapSpeed changes
    // their walks as well: the hero's grows with its square.
    m_TiledMap->setMapSpeed(m_MapSpeed);
    // If the maps cannot be added, the helper and the pieces are cleared together, so m_CurrentMap
    // becomes null too. The visit then plays on without a moving corridor.
    if (!m_TiledMap->addTiledMap(ground, m_MapPieces, std::vector<std::string>(maps.begin(), maps.end()), false)) {
        m_TiledMap.reset();
        m_MapPieces = {};
    }
    m_CurrentMap = m_MapPieces[0];
}

void SceneTutorialHome::updateMap(bool scroll)
{
    // With scroll false the strip stays where addCorridor placed it.
    if (!scroll || m_TiledMap == nullptr)
        return;
    for (int piece = 0; piece < 4; ++piece)
        m_TiledMap->setMapPostion(piece, m_MapPieces);
}

void SceneTutorialHome::changeGroundImage()
{
    engine::Node* ground = m_BaseLayer != nullptr ? m_BaseLayer->getChildByTag(kBackgroundTag) : nullptr;
    if (m_TiledMap == nullptr || ground == nullptr)
        return;
    if (engine::TMXTiledMap* corridor = m_TiledMap->setTileMapImage(ground, 0, "map_home_corridor.tmx")) {
        // Both members point at the exchanged piece, so both have to take the new one; when no map
        // comes back they keep the old one.
        m_MapPieces[0] = corridor;
        m_CurrentMap = corridor;
    }
}

void SceneTutorialHome::showStatusHero()
{
    engine::Node* window = getDeckWindow();
    if (window == nullptr)
        return;
    // Clears the whole window, so this has to run before setDeckToRetalHero adds the rentals
    // beside the own hero.
    window->removeAllChildren();
    Playdata* pd = Playdata::getInstance();
    if (const SPlaydataHero* own = pd->getDataHero(pd->getUserHeroIndex()))
        addStatusFigure(window, *own, kStatusHeroX);
}

// ---- The name ----

void SceneTutorialHome::showinputUserNameWindow()
{
    // The edit box is a child of this window and goes with it, so the pointer is dropped at the
    // same moment. The rebuilt window starts with an empty box and a disabled button.
    removeChildByTag(kNameWindowTag);
    m_NameEditBox = nullptr;
    engine::Scale9Sprite* window =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    if (window == nullptr)
        return;
    window->setContentSize(engine::Size(580, 300));
    // With the anchor ignored, the position is the lower left corner: 30 plus half of the 580
    // width centres the window on x 320, the hero's column.
    window->setIgnoreAnchorPointForPosition(true);
    window->setPosition(30, 478);
    addChild(window, 0, kNameWindowTag);
    const engine::Size size = window->getContentSize();
    engine::Button* decide = engine::Button::create("commn_button_decide_disable.png", "commn_button_decide_on.png",
                                                    "commn_button_decide_disable.png", engine::TextureResType::PLIST);
    decide->setPressedActionEnabled(true);
    decide->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    decide->setPosition(engine::Vec2(size.width * 0.5f, 50));
    decide->setEnabled(false);
    decide->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { decideButtonCb(sender, type); });
    window->addChild(decide, 1, kDecideButtonTag);
    engine::Scale9Sprite* field =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    m_NameEditBox = engine::EditBox::create(engine::Size(480, 90), field);
    m_NameEditBox->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    m_NameEditBox->setPosition(engine::Vec2(size.width * 0.5f, size.height - 100));
    m_NameEditBox->setMaxLength(kNameMaxLength);
    m_NameEditBox->setFont(CmUtil::kFont, 35);
    m_NameEditBox->setFontColor(engine::Color3B::WHITE);
    m_NameEditBox->setDelegate(this);
    window->addChild(m_NameEditBox, 1);
    if (engine::Sprite* bar = CmUtil::getSprite("home_titlebg_00.png")) {
        bar->setPosition(245, size.height - 50);
        window->addChild(bar, 1, 1000);
        engine::Label* title = engine::Label::createWithSystemFont(
            Localization::getInstance()->getString("title_input_name"), CmUtil::kFont, 25);
        title->setColor(engine::Color3B::BLACK);
        title->setPosition(145, bar->getContentSize().height * 0.5f);
        bar->addChild(title);
    }
}

void SceneTutorialHome::setDecideButton(bool enabled)
{
    engine::Node* window = getChildByTag(kNameWindowTag);
    auto* decide = window != nullptr ? dynamic_cast<engine::Button*>(window->getChildByTag(kDecideButtonTag)) : nullptr;
    if (decide == nullptr)
        return;
    // The "off" image is the idle look of a button that can be pressed; "on" is its pressed look.
    // The normal texture is exchanged along with the enabled state, so picture and behaviour stay
    // in step.
    decide->loadTextureNormal(enabled ? "commn_button_decide_off.png" : "commn_button_decide_disable.png",
                              engine::TextureResType::PLIST);
    decide->setEnabled(enabled);
}

void SceneTutorialHome::editBoxEditingDidBegin(engine::EditBox* box)
{
    KPLOG("editBox %p DidBegin !", static_cast<void*>(box));
    // The box may already hold a name when editing starts again, for example after a "no" to the
    // confirmation, so the button follows the present text.
    setDecideButton(!box->getText().empty());
}

void SceneTutorialHome::editBoxTextChanged(engine::EditBox* box, const std::string& text)
{
    KPLOG("editBox %p TextChanged, text: %s ", static_cast<void*>(box), text.c_str());
    setDecideButton(!text.empty());
}

void SceneTutorialHome::editBoxEditingDidEnd(engine::EditBox* box)
{
    // Only warns; the text stays in the box until the warning is closed, which rebuilds the
    // window.
    if (tutorialNameHasBlank(box->getText()))
        showNameWarning();
}

void SceneTutorialHome::editBoxReturn(engine::EditBox* box)
{
    KPLOG("editBox %p was returned !", static_cast<void*>(box));
}

void SceneTutorialHome::showNameWarning()
{
    // The end of editing and the decide button can both ask for the warning about the same name;
    // the tag check keeps it to one dialog.
    if (getChildByTag(kDialogTag) != nullptr)
        return;
    if (Dialog* dialog = CmUtil::makeSimpleYesDialog("comment_tutorial_home_1_4_msg2_3",
                                                     [this](engine::Ref* sender) { deleteDialog(sender); }))
        addChild(dialog, 99999999, kDialogTag);
}

void SceneTutorialHome::deleteDialog(engine::Ref* sender)
{
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    auto moveOn = [this] {
        // Frame 0 makes FirstName build the window again, so the refused name is gone and the
        // player starts with an empty box.
        m_SeqStep = FirstName;
        m_SeqFrame = 0;
    };
    auto* dialog = dynamic_cast<Dialog*>(getChildByTag(kDialogTag));
    if (dialog == nullptr) {
        moveOn();
        return;
    }
    // Takes the closing dialog out of reach of the kDialogTag lookups, so it does not block a new
    // warning while its animation still runs.
    dialog->setTag(-1);
    dialog->popupClose(moveOn);
}

void SceneTutorialHome::decideButtonCb(engine::Ref*, engine::Widget::TouchEventType type)
{
    // The name window stays up during the confirmation, so the button can still be touched then;
    // the step check ignores such a touch.
    if (type != engine::Widget::TouchEventType::ENDED || m_Sequence != PhaseFirst || m_SeqStep != FirstName ||
        m_NameEditBox == nullptr)
        return;
    const std::string name = m_NameEditBox->getText();
    // A blank only warned while editing; the name is still refused here.
    if (!tutorialNameAccepted(name)) {
        // A name refused for another reason than a blank brings no dialog; the step simply stays
        // at FirstName.
        if (tutorialNameHasBlank(name))
            showNameWarning();
        return;
    }
    removeTalk();
    Playdata::getInstance()->setUserName(name);
    m_SeqStep = FirstConfirm;
    m_SeqFrame = 0;
    playSe(SoundSeDecide);
}

// Answers two questions, told apart by the step: the name confirmation and the "rent" of the hero
// detail. In both the step goes to -1 first, so a second press during the closing animation finds
// no matching step. moveOn then sets the real next step when the animation ends, or at once if the
// window is already gone.
void SceneTutorialHome::yesBtnCb()
{
    if (m_Sequence != PhaseFirst)
        return;
    if (m_SeqStep == FirstConfirm) {
        m_SeqStep = -1;
        auto moveOn = [this] {
            removeChildByTag(kNameWindowTag);
            m_NameEditBox = nullptr;
            m_SeqStep = 14;
            m_SeqFrame = 0;
            setName(Playdata::getInstance()->getUserInfo().name);
            removeTalk();
        };
        engine::Node* window = getChildByTag(kNameWindowTag);
        if (window == nullptr) {
            moveOn();
            return;
        }
        CmUtil::runClosePopupWindowAction(window, moveOn);
        return;
    }
    if (m_SeqStep != FirstDetail)
        return;
    // A row is entered once, which makes the size of the list a true count of different heroes.
    // The order of choice does not matter later: picking row 1 and then row 0 gives {1, 0}, and
    // the requests still go out as row 0, then row 1.
    if (std::find(m_ChosenRentalRows.begin(), m_ChosenRentalRows.end(), m_DetailRow) == m_ChosenRentalRows.end())
        m_ChosenRentalRows.push_back(m_DetailRow);
    const bool both = m_ChosenRentalRows.size() >= static_cast<size_t>(kTutorialRentalRows);
    m_SeqStep = -1;
    auto moveOn = [this, both] {
        removeChildByTag(kRentalDetail);
        m_SeqStep = both ? FirstRentRow0 : FirstChoose;
        m_SeqFrame = 0;
        if (both)
            removeTalk();
    };
    // With both heroes chosen, the list window and the hidden rental button are removed before the
    // detail closes. After the first choice they stay, and FirstChoose rebuilds the window.
    if (both) {
        removeChildByTag(kRentalWindow);
        if (m_BaseLayer != nullptr)
            m_BaseLayer->removeChildByTag(kRentalButton);
    }
    engine::Node* detail = getChildByTag(kRentalDetail);
    if (detail == nullptr) {
        moveOn();
        return;
    }
    CmUtil::runClosePopupWindowAction(detail, moveOn);
}

void SceneTutorialHome::noBtnCb()
{
    if (m_Sequence != PhaseFirst)
        return;
    if (m_SeqStep == FirstConfirm) {
        m_SeqStep = FirstName;
        // Frame 1 means the window is already there: FirstName neither rebuilds it nor clears the
        // name, and the player can correct it.
        m_SeqFrame = 1;
        showWaitingTalk("comment_tutorial_home_1_4_msg2_2");
        return;
    }
    // A "no" to the hero only brings a talk. The step stays at FirstDetail, so the visit goes on
    // only after a "yes".
    if (m_SeqStep == FirstDetail)
        showWaitingTalk("comment_tutorial_home_1_11_msg1");
}

// ---- The rental heroes ----

void SceneTutorialHome::showRentalHeroButton()
{
    if (m_BaseLayer == nullptr)
        return;
    const SSwfLayout record{"home_button_m_hero",
                            440,
                            360,
                            1000,
                            1,
                            1,
                            kRentalButton,
                            [this](engine::Ref* sender) { rentalHeroBtnCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&record, 1, m_BaseLayer, 1000, true);
    if (engine::MenuItem* item = CmUtil::getSwfConvBtn(m_BaseLayer, kRentalButton)) {
        const engine::Size size = item->getContentSize();
        addArrow(item, size.width * 0.5f, size.height + 20, 1, kArrowTag, true);
    }
}

void SceneTutorialHome::rentalHeroBtnCb(engine::Ref* sender)
{
    KPLOG("rentalHeroBtnCb");
    if (m_Sequence != PhaseFirst || m_SeqStep != FirstRentalButton)
        return;
    m_SeqStep = FirstRentalList;
    m_SeqFrame = 0;
    // The button is only hidden here; yesBtnCb removes it once both heroes are chosen.
    if (auto* item = dynamic_cast<engine::Node*>(sender))
        item->setVisible(false);
    playSe(SoundSeDecide);
}

void SceneTutorialHome::showRentalHeroWindow()
{
    // The window is shown again after the first choice, so the old one is taken away to keep a
    // single window under this tag.
    removeChildByTag(kRentalWindow);
    engine::Node* window = CmUtil::makeCmWindowL(this, kRentalWindow, {}, 0);
    if (window == nullptr)
        return;
    addTutorialRentalHeroCell(window);
    if (engine::Node* titleBar = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(titleBar))
            sprite->setSpriteFrame("home_titlebg_00.png");
        CmUtil::setWindowTitleLabel(titleBar, "title_rental", true);
    }
}

void SceneTutorialHome::addTutorialRentalHeroCell(engine::Node* window)
{
    const std::vector<SPlaydataHero> offer = NetCom::getInstance()->getRentalHeroList();
    const float height = window->getContentSize().height;
    for (int row = 0; row < kTutorialRentalRows; ++row) {
        const SPlaydataHero hero = tutorialRentalRow(offer, row);
        const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
        // A row without a known hero leaves its place empty; the other row keeps its position
        // because the height is computed from the row number.
        if (info == nullptr)
            continue;
        engine::Sprite* block = SceneHome::addRentalHeroBlock(
            window, *info, hero.lv, [this, row](engine::Ref* sender, engine::Widget::TouchEventType type) {
                detailinfoButtonCb(sender, type, row);
            });
        if (block == nullptr)
            continue;
        const engine::Size size = block->getContentSize();
        // Rows go down by the block height plus a gap of 10: with a block 200 high, row 1 would
        // lie 210 below row 0.
        block->setPosition(30, height - 260 - (size.height + 10) * static_cast<float>(row));
        auto* detail = dynamic_cast<engine::Button*>(block->getChildByTag(kRentalDetailButton));
        const bool chosen =
            std::find(m_ChosenRentalRows.begin(), m_ChosenRentalRows.end(), row) != m_ChosenRentalRows.end();
        if (!chosen) {
            if (detail != nullptr)
                addArrow(detail, detail->getContentSize().width * 0.5f, detail->getContentSize().height + 20, 1,
                         kArrowTag, false);
            continue;
        }
        // A chosen hero cannot be opened again: the button is disabled and a half-transparent
        // black layer covers the block.
        if (detail != nullptr)
            detail->setEnabled(false);
        engine::LayerColor* cover = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), size.width, size.height);
        cover->setIgnoreAnchorPointForPosition(true);
        block->addChild(cover, kCoverZ, kRentalCover);
        CmUtil::makeLayoutIsRentalWindow(cover);
    }
}

void SceneTutorialHome::detailinfoButtonCb(engine::Ref*, engine::Widget::TouchEventType type, int row)
{
    KPLOG("touchButton = %d   event = %d\n", row, static_cast<int>(type));
    // The list is already visible while the guide still talks about it, so touches before
    // FirstChoose are ignored.
    if (type != engine::Widget::TouchEventType::ENDED || m_Sequence != PhaseFirst || m_SeqStep != FirstChoose)
        return;
    playSe(SoundSeDecide);
    removeTalk();
    m_SeqStep = FirstDetail;
    m_SeqFrame = 0;
    // Kept for the two functions that follow: showRentalHeroDetail reads the hero from this row
    // and yesBtnCb enters it as chosen.
    m_DetailRow = row;
}

void SceneTutorialHome::showRentalHeroDetail()
{
    removeChildByTag(kRentalDetail);
    const SPlaydataHero hero = tutorialRentalRow(NetCom::getInstance()->getRentalHeroList(), m_DetailRow);
    const LayerHeroDetail::Callbacks buttons = {
        [this] { noBtnCb(); },
        [this] { yesBtnCb(); },
        [this] { showWaitingTalk("comment_tutorial_home_1_11_msg1"); },
    };
    LayerHeroDetail* detail =
        LayerHeroDetail::create(HeroDetailKindRentalTutorial, hero, buttons, "", kHeroDetailTag, true, true);
    // Without a detail the player is taken back to the choice; frame 0 makes FirstChoose show its
    // talk again.
    if (detail == nullptr) {
        m_SeqStep = FirstChoose;
        m_SeqFrame = 0;
        return;
    }
    addChild(detail, kDetailZ, kRentalDetail);
}

// Rents the two heroes one after the other, with one request per step. Both are added to the
// player's heroes only after the second request has succeeded, so the local data never holds just
// one of them.
void SceneTutorialHome::runRentalStep()
{
    Playdata* pd = Playdata::getInstance();
    NetCom* net = NetCom::getInstance();
    // The offer is copied and the decision to rent is made on the first pass only; while the
    // request is pending, later passes work on the same copy.
    if (m_SeqStep == FirstRentRow0 && m_SeqFrame == 0) {
        m_SeqFrame = 1;
        m_Rentals = net->getRentalHeroList();
        // Without rentals the deck requests are skipped too: FirstDecks then fills the local decks
        // from the heroes already held.
        if (!tutorialRents(pd->getHeroNum(), m_Rentals.size())) {
            KPLOG("tutorial home: %d heroes held, %zu offered: no rentals", pd->getHeroNum(), m_Rentals.size());
            m_SeqStep = FirstDecks;
            m_SeqFrame = 0;
            return;
        }
    }
    const size_t row = m_SeqStep == FirstRentRow0 ? 0 : 1;
    const std::string id = row < m_Rentals.size() ? m_Rentals[row].trnHeroId : std::string();
    if (runNetStep(m_Net, kConnectingDelay, [net, id] { return net->getRentalStart(id); }) != NetOutcome::Ok)
        return;
    if (m_SeqStep == FirstRentRow1) {
        pd->addDataHero(m_Rentals[0], false);
        pd->addDataHero(m_Rentals[1], false);
    }
    m_SeqStep = m_SeqStep == FirstRentRow0 ? FirstRentRow1 : FirstDeckRow0;
    m_SeqFrame = 0;
}

// First puts the two rentals into deck 1, then sends the held heroes to decks 2 to 4. Each success
// moves on by one request; until then the same one is tried on the next pass.
void SceneTutorialHome::runDeckFillStep()
{
    Playdata* pd = Playdata::getInstance();
    NetCom* net = NetCom::getInstance();
    if (m_SeqStep == FirstDeckFill && m_DeckFillIndex >= kDeckFillRequests) {
        m_SeqStep = FirstDecks;
        m_SeqFrame = 0;
        return;
    }
    std::function<NetSend()> send;
    if (m_SeqStep == FirstDeckFill) {
        // Held hero k div 3 into deck 2 + k mod 3: a hero the player does not hold is left out.
        const std::vector<int> members = tutorialDeckMembers(pd->getDataHero(), pd->getUserHeroIndex());
        // Request 4, for example, gives member 1 and deck 3, and so location 2; the last one, 8,
        // gives member 2, deck 4 and location 3.
        const size_t member = static_cast<size_t>(m_DeckFillIndex / 3);
        const int deck = 2 + m_DeckFillIndex % 3;
        const SPlaydataHero* held = member < members.size() ? pd->getDataHero(members[member]) : nullptr;
        const std::string id = held != nullptr ? held->trnHeroId : std::string();
        send = [net, deck, id, member] {
            if (id.empty())
                return NetSend::Nothing;
            return net->addUnitHero(deck, id, static_cast<int>(member) + 1) ? NetSend::Sent : NetSend::NotSent;
        };
    } else {
        const size_t row = m_SeqStep == FirstDeckRow0 ? 0 : 1;
        const std::string id = row < m_Rentals.size() ? m_Rentals[row].trnHeroId : std::string();
        // Locations count from 1 and the first belongs to the own hero, so the rentals take 2 and
        // 3.
        const int location = static_cast<int>(row) + 2;
        send = [net, id, location] { return net->addUnitHero(1, id, location) ? NetSend::Sent : NetSend::NotSent; };
    }
    if (runNetStep(m_Net, kConnectingDelay, send) != NetOutcome::Ok)
        return;
    m_SeqFrame = 0;
    switch (m_SeqStep) {
    case FirstDeckRow0: m_SeqStep = FirstDeckRow1; break;
    case FirstDeckRow1: {
        for (size_t row = 0; row < 2 && row < m_Rentals.size(); ++row) {
            const int index = pd->getHeroIndex(m_Rentals[row].trnHeroId);
            // Local slots count from 0, so location 2 of the request is slot 1 here. A rental not
            // found among the held heroes is passed over.
            if (index >= 0)
                pd->setDataPartyHero(index, static_cast<int>(row) + 1);
        }
        // The counter has to start at 0 before FirstDeckFill, which ends when it reaches
        // kDeckFillRequests.
        m_DeckFillIndex = 0;
        m_SeqStep = FirstDeckFill;
        break;
    }
    default: ++m_DeckFillIndex; break;
    }
}

void SceneTutorialHome::setDeckToRetalHero()
{
    if (engine::Node* window = getDeckWindow()) {
        const std::vector<SPlaydataHero> offer = NetCom::getInstance()->getRentalHeroList();
        for (size_t row = 0; row < 2 && row < offer.size(); ++row)
            addStatusFigure(window, offer[row], kStatusRentalX[row]);
    }
    Playdata* pd = Playdata::getInstance();
    const std::vector<int> members = tutorialDeckMembers(pd->getDataHero(), pd->getUserHeroIndex());
    for (int deck = 0; deck < pd->getUnitNum(); ++deck) {
        for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
            const size_t member = static_cast<size_t>(slot);
            // All local decks get the same members, and slots beyond the held heroes get -1. With
            // two heroes held, slots 0 and 1 are filled and the rest are emptied, which also
            // overwrites whatever the slots held before.
            pd->setDataPartyHero(member < members.size() ? members[member] : -1, deck, slot);
        }
    }
}

} // namespace velorin
