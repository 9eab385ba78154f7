// The quest scene and its cockpit against the local game server: the prologue party on a quest of
// the sample content, played frame by frame through the screen driver with finger touches (taps
// on the cockpit, drags and flicks on the field), asserting on the cockpit's nodes, the run and
// the player state.

#include "HomeMissionFixture.h"

#include "Layer/HbdLayerConnecting.h"
#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneGameBasic.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/WindowLabels.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "VelorinEngine/VleIF.h"

#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Widget.h"

#include <algorithm>
#include <fstream>

using velorin::LayerDescription;
using velorin::SceneBase;
using velorin::SceneGameBasic;

namespace {

// The cockpit hangs under this one tag, so the lookup helpers below begin their tag paths with it.
constexpr int kOverlay = SceneBase::kOverlayLayerTag;

// Compares the three channels one by one; two colours count as equal only when red, green and blue
// all match.
bool sameColor(const engine::Color3B& a, const engine::Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

// Tests share one course: startQuest() builds the quest record and opens the scene, toBattle()
// plays frames until the fight is on, and then a test changes the run or the player state, or
// touches the screen, and steps frames before reading the result. The node helpers search the tree
// afresh at each call, so a node the scene has rebuilt or removed is seen as it is now.
class SceneGameBasicTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAndLoad();
        // The cockpit's own sounds, so their plays are recorded.
        for (int se : {15, 16, 26})
            std::ofstream(m_Root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(se))) << "ogg";
        // The files hold only the text "ogg", not audio; what the tests need is that a file of the
        // right name exists. Track 3 is the battle music that the continue test expects to be
        // playing.
        for (int bgm : {3, 4})
            std::ofstream(m_Root / "Sound" / Sound::getBgmFileName(static_cast<ESoundBgm>(bgm))) << "ogg";
        // Comes after both loops, so the notice covers all five new files.
        engine::FileUtils::shared().noteFilesChanged();
    }

    // The prologue party (level 30) on the quest, the quest scene started on a fresh director.
    SceneGameBasic* startQuest(int questId = 1, uint64_t seed = 7)
    {
        // Seeding comes before the record and the scene are made, so whatever they draw starts
        // from the same state. The whole-quest test relies on this to get the same outcome twice.
        engine::Random::seedStreams(seed);
        SPlaydataQuest* record = pd->initDataQuestPrologue();
        record->questId = questId;
        for (SPlaydataHero& hero : record->heroes)
            hero.lv = 30;
        // Runs once the record exists and before the scene is created, so a derived fixture can
        // put items in hand that the quest starts with.
        prepareRecord();
        // An EXPECT, because GoogleTest's fatal assertions cannot be used in a function that
        // returns a value. The callers assert on the returned pointer instead.
        EXPECT_TRUE(m_Driver.start([&] { return SceneGameBasic::createScene(); }));
        return scene();
    }
    // Hook for derived fixtures; the plain quest changes nothing.
    virtual void prepareRecord() {}

    // Gives null when the driver is on another screen, since the cast then fails.
    SceneGameBasic* scene() { return dynamic_cast<SceneGameBasic*>(m_Driver.screen()); }
    QuestManager* run() { return QuestManager::getInstance(); }
    engine::Node* overlay() { return m_Driver.find({kOverlay}); }
    engine::Node* cockpit(int tag) { return m_Driver.find({kOverlay, tag}); }
    // Per-hero nodes in the strip are numbered from a base tag: the third hero's figure, place 2,
    // is at kFigureTag + 2.
    engine::Node* strip(int tag) { return m_Driver.find({kOverlay, NodeTagPartyStrip, tag}); }
    std::string text(engine::Node* node)
    {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label != nullptr ? label->getString() : "<none>";
    }

    // Until the heroes have walked in and the battle runs with its switches on.
    void toBattle()
    {
        // The battle status alone is not enough: the flick tests also need the special attack
        // switch on, or a refused flick would prove nothing about the gauge. After 900 frames
        // without both, the failure is recorded and only this helper is left.
        ASSERT_TRUE(m_Driver.runUntil(
            [this] { return run()->getStatus() == QuestStsBattle && run()->getEnableGuardFlag(GuardSpAttack); }, 900,
            "battle"));
    }

    // A finger flick on the field: down, one move by the delta, up, a frame each.
    void flick(const engine::Vec2& from, const engine::Vec2& delta)
    {
        // Each touch phase gets its own frame, so the scene can handle the press before the move
        // and the move before the release. The release is at the moved position: flickUp() goes
        // down at (320, 500) and up at (320, 560).
        engine::Director* director = engine::Director::getInstance();
        director->injectTouch(engine::Event::TouchPhase::Began, from.x, from.y);
        m_Driver.step();
        director->injectTouch(engine::Event::TouchPhase::Moved, from.x + delta.x, from.y + delta.y);
        m_Driver.step();
        director->injectTouch(engine::Event::TouchPhase::Ended, from.x + delta.x, from.y + delta.y);
        m_Driver.step();
    }
    void flickUp() { flick(engine::Vec2(320, 500), engine::Vec2(0, 60)); }

    // A deadly blow through the hero's damage queue, as a hit would land.
    static void kill(Hero* hero)
    {
        // Damage is a negative number here, far beyond any hit points the tests work with. It is
        // only queued, so the hero is not dead on return and callers must step frames or wait for
        // the death.
        SDamageData blow;
        blow.value = -99999;
        hero->setDamage(blow);
    }

    int plays(int se)
    {
        // Matches by file name inside the played path, so the folder in front does not matter. The
        // count covers the whole recorded list, which is why tests compare it with a total and not
        // with a change.
        const std::string file = Sound::getSeFileName(static_cast<ESoundSe>(se));
        int n = 0;
        for (const engine::AudioEngine::EffectPlay& play : engine::AudioEngine::shared().effectPlays())
            n += play.path.find(file) != std::string::npos ? 1 : 0;
        return n;
    }

    bool tapWidget(engine::Node* parent, int tag, const std::string& what)
    {
        // A missing parent is handed on as a null node, so the lookup itself does not dereference
        // it.
        return m_Driver.tapNode(parent != nullptr ? parent->getChildByTag(tag) : nullptr, what);
    }
};

// Folds the heroes' text colours into one window colour, starting from white, the way a frame
// would go through the party.
TEST(SceneGameBasicColorTest, WindowsTakeTheWorstHitPointColourOfTheFrame)
{
    const engine::Color3B white = engine::Color3B::WHITE, red(255, 0, 0);
    struct Case {
        std::vector<engine::Color3B> heroes;
        engine::Color3B window, text;
    };
    // In the third row the window goes from white to orange, then to red, and the last white hero
    // does not lower it again. The fourth row shows that orange after red changes nothing. The
    // last row's colour is neither orange nor red, so it leaves the window white. Orange has two
    // shades: kHpOrange raises the window to kWindowOrange, and textColorOf() turns that back into
    // kHpOrange.
    const Case cases[] = {
        {{white, white, white, white}, white, white},
        {{white, SceneBase::kHpOrange, white}, SceneBase::kWindowOrange, SceneBase::kHpOrange},
        {{white, SceneBase::kHpOrange, red, white}, red, red},
        {{red, SceneBase::kHpOrange}, red, red},
        {{engine::Color3B(1, 2, 3)}, white, white},
    };
    for (const Case& c : cases) {
        engine::Color3B window = white;
        for (const engine::Color3B& hero : c.heroes)
            window = SceneBase::raiseWindowColor(window, hero);
        EXPECT_TRUE(sameColor(window, c.window)) << int(window.r) << "," << int(window.g);
        EXPECT_TRUE(sameColor(SceneBase::textColorOf(window), c.text));
    }
}

// Checks the cockpit twice: as built, before any frame has been played, and again in battle, where
// each text must agree with the run or the player state at that moment.
TEST_F(SceneGameBasicTest, CockpitShowsThePartyDistanceGoldAndKillsOfTheRun)
{
    ASSERT_NE(startQuest(), nullptr);
    for (int tag : std::initializer_list<int>{NodeTagScoreFrame, NodeTagPartyStrip, NodeTagGaugeFrame, NodeTagGaugeBar,
                                              SceneBase::kQuotaFrameTag, SceneBase::kQuotaMochiTag, NodeTagPauseButton})
        EXPECT_NE(cockpit(tag), nullptr) << tag;
    // These nodes exist from the start but are hidden, so both halves of the condition matter: a
    // missing node would be as wrong as a visible one.
    for (int hidden : std::initializer_list<int>{NodeTagCommonWindow, NodeTagGaugeGlow, NodeTagSpAtkGuide})
        ASSERT_TRUE(cockpit(hidden) != nullptr && !cockpit(hidden)->isVisible()) << hidden;
    // Before the first frame the strip shows each hero's maximum.
    EXPECT_EQ(text(strip(SceneBase::kHpTextTag)).rfind("HP:", 0), 0u);
    // The first texts differ from the running ones. Here the caption has no trailing space and the
    // hit points start with "HP:"; once frames are played they read "Distance: " and "HP " plus
    // the number.
    EXPECT_EQ(text(cockpit(SceneBase::kDistanceCaptionTag)), "Distance:");

    toBattle();
    ASSERT_TRUE(m_Driver.runUntil([this] { return pd->getEnemyKillCnt() >= 2; }, 6000, "two kills"));
    // One more frame lets the cockpit draw the kill count that ended the wait.
    m_Driver.step();
    EXPECT_EQ(text(m_Driver.find({kOverlay, SceneBase::kQuotaFrameTag, SceneBase::kQuotaTextTag})),
              std::to_string(pd->getEnemyKillCnt()));
    EXPECT_EQ(text(cockpit(SceneBase::kDistanceCaptionTag)), "Distance: ");
    // The distance is cut to whole units, not rounded: 12.9 is shown as "12".
    EXPECT_EQ(text(cockpit(SceneBase::kScoreTextTag)), std::to_string(static_cast<int>(pd->getQuestDistance())));
    EXPECT_GT(pd->getQuestDistance(), 1.0f);
    EXPECT_EQ(text(cockpit(SceneBase::kCoinTextTag)), std::to_string(pd->getValQuestCoin()));
    for (Hero* hero : run()->getHeros()) {
        // Hero numbers start at 1 and strip places at 0. Taking the place from the number keeps
        // the check independent of the order in which the run lists its heroes.
        const int place = hero->getHeroData().heroNo - 1;
        EXPECT_EQ(text(strip(SceneBase::kHpTextTag + place)), "HP " + std::to_string(hero->getNowHitPoint()));
        EXPECT_EQ(strip(SceneBase::kLeaderMarkTag + place) != nullptr, hero->getLine() == 1) << place;
    }
}

TEST_F(SceneGameBasicTest, WeakAndDeadHeroesColourTheCockpitAndADeadHeroShowsItsMarker)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    Hero* weak = run()->getHero(1);
    // The argument is a change, not a new value. With a maximum of 500 and 480 left, it is 50 -
    // 480 = -430, which leaves 50, a tenth of the maximum.
    weak->setNowHitPoint(weak->getMaxHitPoint() / 10 - weak->getNowHitPoint());
    m_Driver.step();
    // Window parts take the window shade of orange, while the texts checked next take the hit
    // point shade.
    EXPECT_TRUE(sameColor(cockpit(NodeTagPartyStrip)->getColor(), SceneBase::kWindowOrange));
    EXPECT_TRUE(sameColor(m_Driver.find({kOverlay, SceneBase::kQuotaFrameTag, SceneBase::kQuotaTextTag})->getColor(),
                          SceneBase::kHpOrange));
    EXPECT_TRUE(sameColor(cockpit(SceneBase::kScoreTextTag)->getColor(), SceneBase::kHpOrange));

    Hero* dead = run()->getHero(2);
    const int place = dead->getHeroData().heroNo - 1;
    kill(dead);
    // The blow waits in the damage queue, so frames must pass before the death can reach the
    // cockpit.
    m_Driver.step(2);
    // The other hero is still weak, so this also shows red winning over orange on the real
    // cockpit.
    EXPECT_TRUE(sameColor(cockpit(NodeTagScoreFrame)->getColor(), engine::Color3B(255, 0, 0)));
    ASSERT_NE(strip(SceneBase::kDeathMarkTag + place), nullptr);
    EXPECT_TRUE(strip(SceneBase::kDeathMarkTag + place)->isVisible());
    // The figure stays in the strip and is only hidden, while the marker takes its place on view.
    EXPECT_FALSE(strip(SceneBase::kFigureTag + place)->isVisible());
}

TEST_F(SceneGameBasicTest, FullGaugeLightsOnceAndAnUpwardFlickStartsTheSpecialAttack)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    SceneGameBasic* screen = scene();
    pd->setSpGaugeValue(99.9f);
    m_Driver.step();
    // Sets the value again after the frame, so the next check starts from 99.9 whatever the battle
    // did to the gauge in between.
    pd->setSpGaugeValue(99.9f);
    m_Driver.step();
    // The bar's scale is the gauge divided by 100, so 99.9 gives 0.999; the tolerance equals 0.2
    // gauge points.
    EXPECT_NEAR(cockpit(NodeTagGaugeBar)->getScaleX(), 0.999f, 0.002f);
    EXPECT_FALSE(cockpit(NodeTagGaugeGlow)->isVisible());
    EXPECT_FALSE(screen->getGaugeEffect());
    // An armed-looking flick does nothing while the gauge is not ready.
    flickUp();
    EXPECT_GE(pd->getSpGaugeValue(), 99.9f);
    EXPECT_EQ(plays(26), 0);

    // Exactly 100 is the ready value; 99.9 above was not.
    pd->setSpGaugeValue(100);
    m_Driver.step();
    EXPECT_TRUE(screen->getGaugeEffect());
    EXPECT_TRUE(cockpit(NodeTagGaugeGlow)->isVisible());
    EXPECT_TRUE(cockpit(NodeTagSpAtkGuide)->isVisible());
    EXPECT_NE(m_Driver.find({kOverlay, NodeTagGaugeBar, SceneBase::kGaugeSparkleTag}), nullptr);
    m_Driver.step(30);
    // The gauge has been full for some 30 frames, yet the sound was played once: it belongs to the
    // moment of filling, not to each frame.
    EXPECT_EQ(plays(26), 1);

    flickUp();
    EXPECT_FALSE(screen->getGaugeEffect());
    // The special attack started: it took the whole gauge.
    EXPECT_LT(pd->getSpGaugeValue(), 10.0f);
    // The effect flag drops with the flick, but glow and guide are only required to be gone after
    // these further frames.
    m_Driver.step(40);
    EXPECT_FALSE(cockpit(NodeTagGaugeGlow)->isVisible());
    EXPECT_FALSE(cockpit(NodeTagSpAtkGuide)->isVisible());
}

TEST_F(SceneGameBasicTest, DeadHeroGreysTheFullGaugeAndTheFlickDoesNothing)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    kill(run()->getHero(3));
    m_Driver.step(3);
    // The death must have reached the quest record, not just the hero, before the gauge is filled.
    ASSERT_TRUE(std::any_of(
        pd->getDataQuest()->deadFlags.begin(), pd->getDataQuest()->deadFlags.end(),
        [](const auto& flag) { return flag.second; }));
    // With the switch known to be on, the refused flick below can be put down to the dead hero and
    // not to a closed guard.
    ASSERT_TRUE(m_Driver.runUntil([this] { return run()->getEnableGuardFlag(GuardSpAttack); }, 120, "guard"));
    pd->setSpGaugeValue(100);
    m_Driver.step();
    EXPECT_FALSE(scene()->getGaugeEffect());
    EXPECT_TRUE(sameColor(cockpit(NodeTagGaugeBar)->getColor(), SceneBase::kGaugeGrey));
    EXPECT_TRUE(sameColor(cockpit(NodeTagGaugeFrame)->getColor(), SceneBase::kGaugeGrey));
    EXPECT_FALSE(cockpit(NodeTagSpAtkGuide)->isVisible());
    flickUp();
    // The gauge keeps its full value: a refused flick costs nothing.
    EXPECT_GE(pd->getSpGaugeValue(), 100.0f);
    EXPECT_EQ(plays(26), 0);
}

class SceneGameBasicItemTest : public SceneGameBasicTest {
protected:
    // One revival item in hand.
    void prepareRecord() override { pd->setValQuestUseItemConsum(QuestManager::kRevivalItem, 1); }
};

TEST_F(SceneGameBasicItemTest, RevivalIconTappedByAFingerRevivesTheDeadAndUsesTheItem)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    kill(run()->getHero(0));
    // The icon can be tapped once its state is 2. Waiting for the state, not a fixed number of
    // frames, leaves the timing of the death and the icon to the run.
    ASSERT_TRUE(m_Driver.runUntil([this] { return run()->getItemIconSts() == 2; }, 900, "revival icon"));
    EXPECT_EQ(run()->getDeadHeroCount(), 1);
    // The icon is a child of the screen layer, not of the cockpit overlay, so cockpit() would not
    // find it.
    ASSERT_TRUE(tapWidget(m_Driver.find({SceneBase::kScreenLayerTag}), QuestManager::kConditionIconTag, "icon"));
    EXPECT_EQ(run()->getDeadHeroCount(), 0);
    EXPECT_EQ(pd->getValQuestUseItemConsum(QuestManager::kRevivalItem), 0);
    // The item heals the whole party to the maximum, not just the hero who fell.
    for (Hero* hero : run()->getHeros())
        EXPECT_EQ(hero->getNowHitPoint(), hero->getMaxHitPoint());
    // The cockpit shows the revived hero's figure again.
    m_Driver.step();
    for (Hero* hero : run()->getHeros()) {
        // Either outcome is accepted for the marker: never created, as for heroes who did not die,
        // or created and hidden again.
        engine::Node* mark = strip(SceneBase::kDeathMarkTag + hero->getHeroData().heroNo - 1);
        EXPECT_TRUE(mark == nullptr || !mark->isVisible());
    }
}

// A start item held and the item tutorial not yet seen: the banner stops on the help page about
// the item buttons, with the guide's word, until the player taps its button; seen once only.
class SceneGameBasicItemTutorialTest : public SceneGameBasicTest {
protected:
    void prepareRecord() override { pd->setValQuestUseItemConsum(25, 1); }
};

TEST_F(SceneGameBasicItemTutorialTest, HelpOnTheItemButtonsHoldsTheStartUntilItsButtonIsTapped)
{
    // A tutorial already marked as seen would keep the help page away, so the test stops here in
    // that case.
    ASSERT_FALSE(pd->isCompTutorial(QuestManager::kItemTutorialStep));
    ASSERT_NE(startQuest(), nullptr);
    const std::initializer_list<int> help = {SceneBase::kScreenLayerTag, SceneGameBasic::kItemHelpTag};
    ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.find(help) != nullptr; }, 300, "item help"));
    // The step is marked as seen while the page is still open, before the player has tapped
    // anything.
    EXPECT_TRUE(pd->isCompTutorial(QuestManager::kItemTutorialStep));
    EXPECT_TRUE(pd->getDataQuest()->tutorial);
    auto* picture =
        dynamic_cast<engine::Sprite*>(m_Driver.find({SceneBase::kScreenLayerTag, SceneGameBasic::kItemHelpTag,
                                                     LayerDescription::kWindowTag, LayerDescription::kPictureTag}));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFrameName(), "ui_tutorial_img_13.png");
    EXPECT_NE(dynamic_cast<Dialog*>(cockpit(dialogtag::kTalkDialog)), nullptr);
    // Twice the frames allowed for the page to appear; the quest must still be in its start
    // status, so no timer ends the wait.
    m_Driver.step(600);
    EXPECT_EQ(run()->getStatus(), QuestStsStart);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kScreenLayerTag, SceneGameBasic::kItemHelpTag, LayerDescription::kWindowTag,
                              LayerDescription::kButtonTag}));
    // Reaching the battle proves that the tap let the held start go on.
    toBattle();
    EXPECT_EQ(m_Driver.find(help), nullptr);
    EXPECT_EQ(cockpit(dialogtag::kTalkDialog), nullptr);
}

TEST_F(SceneGameBasicTest, PauseHoldsTheBattleAndBackResumesIt)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    SceneGameBasic* screen = scene();
    ASSERT_TRUE(m_Driver.tapNode(screen->getPauseButton(), "pause"));
    EXPECT_EQ(plays(16), 1);
    ASSERT_NE(screen->getPausePopup(), nullptr);
    EXPECT_TRUE(screen->isQuestPaused());
    EXPECT_NE(cockpit(NodeTagTalkDialog), nullptr);
    // Frame count, front hero's position and distance are noted right after the pause, and must be
    // exactly equal 60 frames later.
    const int played = screen->getPlayedFrames();
    const engine::Vec2 front = run()->getHero(0)->getPosition();
    const float distance = run()->getMoveDistance();
    m_Driver.step(60);
    EXPECT_EQ(screen->getPlayedFrames(), played);
    EXPECT_EQ(run()->getHero(0)->getPosition(), front);
    EXPECT_EQ(run()->getMoveDistance(), distance);
    // A drag on the field reaches no hero while the popup is open.
    flick(engine::Vec2(100, 400), engine::Vec2(10, 0));
    // The drag ends at x = 100 + 10 = 110, so a hero who had taken it would have that as the x of
    // his move point.
    EXPECT_EQ(run()->getHero(0)->getMovePoint().x == 110.0f, false);

    ASSERT_TRUE(tapWidget(screen->getPausePopup(), NodeTagPauseBackButton, "back"));
    EXPECT_EQ(screen->getPausePopup(), nullptr);
    EXPECT_FALSE(screen->isQuestPaused());
    m_Driver.step(30);
    EXPECT_GT(screen->getPlayedFrames(), played);
    EXPECT_GT(run()->getMoveDistance(), distance);
    const std::vector<int> popups = m_Driver.popupTags();
    // The dialog opened with the pause must also be gone from the driver's list of popups, or it
    // would remain after the battle has resumed.
    EXPECT_EQ(std::count(popups.begin(), popups.end(), NodeTagTalkDialog), 0);
}

TEST_F(SceneGameBasicTest, RetireAsksFirstNoRestoresThePopupYesLeavesForTheRetireResult)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    SceneGameBasic* screen = scene();
    ASSERT_TRUE(m_Driver.tapNode(screen->getPauseButton(), "pause"));
    m_Driver.step(20);
    engine::Node* popup = screen->getPausePopup();
    ASSERT_TRUE(tapWidget(popup, NodeTagRetireButton, "retire"));
    // Holds the popup's pointer, so it relies on the same popup staying alive while the question
    // is asked and refused.
    auto enabled = [popup](int tag) {
        auto* button = dynamic_cast<engine::Widget*>(popup->getChildByTag(tag));
        return button != nullptr && button->isEnabled();
    };
    // Both popup buttons are locked while the question is open, so a second answer cannot be given
    // behind it.
    EXPECT_FALSE(enabled(NodeTagRetireButton));
    EXPECT_FALSE(enabled(NodeTagPauseBackButton));
    ASSERT_TRUE(m_Driver.showsText(WindowLabels::localized("comment_quest_gameover_retire_conf")));
    m_Driver.step(20);
    engine::Node* question = popup->getChildByTag(NodeTagYesNoWindow);
    ASSERT_NE(question, nullptr);
    // The same tag is used on two levels: on the question inside the popup, and on the window
    // inside the question. The menu with its buttons is below the inner one.
    ASSERT_TRUE(m_Driver.tapNode(m_Driver.find({kOverlay}) != nullptr
                                     ? question->getChildByTag(NodeTagYesNoWindow)
                                           ->getChildByTag(velorin::LayerYesNo::kMenuTag)
                                           ->getChildByTag(velorin::LayerYesNo::kNoTag)
                                     : nullptr,
                                 "no"));
    m_Driver.step(20);
    EXPECT_TRUE(enabled(NodeTagRetireButton));
    EXPECT_TRUE(enabled(NodeTagPauseBackButton));
    EXPECT_TRUE(m_Driver.showsText(WindowLabels::localized("comment_quest_pause_msg")));

    ASSERT_TRUE(tapWidget(popup, NodeTagRetireButton, "retire again"));
    m_Driver.step(20);
    // Looked up again, because the first question has been answered and its pointer must not be
    // reused.
    question = popup->getChildByTag(NodeTagYesNoWindow);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(question->getChildByTag(NodeTagYesNoWindow)
                                     ->getChildByTag(velorin::LayerYesNo::kMenuTag)
                                     ->getChildByTag(velorin::LayerYesNo::kYesTag),
                                 "yes"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return cockpit(SceneBase::kFailedBannerTag) != nullptr; }, 60, "banner"));
    EXPECT_EQ(plays(15), 1);
    // The step is -1 once the scene has begun to leave, before the result screen replaces it.
    EXPECT_EQ(screen->getSeqStep(), -1);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameRetireResult", 300));
    // The run has let go of its heroes by the time the result is shown, so hero pointers from the
    // battle must not be used after this.
    EXPECT_EQ(run()->getHeros().size(), 0u);
}

TEST_F(SceneGameBasicTest, ContinueRevivesThePartyAndResumesTheBattleMusic)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    kill(run()->getHero(1));
    kill(run()->getHero(2));
    ASSERT_TRUE(m_Driver.runUntil([this] { return run()->getDeadHeroCount() == 2; }, 300, "two dead"));
    SceneGameBasic* screen = scene();
    // Called directly, without going through a popup. The checks that follow have no frame in
    // between, so the revival must be complete when the call returns.
    screen->continueQuest();
    EXPECT_EQ(run()->getDeadHeroCount(), 0);
    EXPECT_EQ(run()->getStatus(), QuestStsBattle);
    EXPECT_EQ(Sound::getInstance()->getPlayingBgm(), static_cast<ESoundBgm>(3));
    EXPECT_EQ(screen->getSequence(), SceneGameBasic::SeqPlay);
    // Back in the play sequence at step 1, so the scene carries on with the running battle and
    // does not repeat the start.
    EXPECT_EQ(screen->getSeqStep(), 1);
    for (Hero* hero : run()->getHeros()) {
        EXPECT_EQ(hero->getNowHitPoint(), hero->getMaxHitPoint());
        EXPECT_EQ(hero->getHeroData().status, HeroStatusNormal);
        // Revived heroes come back invincible for now and with their skills ready to fire.
        EXPECT_TRUE(hero->getNowInvincibles());
        EXPECT_TRUE(hero->getIsSkillFire());
    }
}

TEST_F(SceneGameBasicTest, WipedOutPartyMeetsTheGameOverPopupOnTheCockpit)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    for (Hero* hero : run()->getHeros())
        kill(hero);
    ASSERT_TRUE(m_Driver.runUntil(
        [this] {
            return m_Driver.find({velorin::SceneBase::kOverlayLayerTag, SceneGameBasic::kGameOverPopupTag}) != nullptr;
        },
        600, "the game-over popup"));
    // The popup was opened once, although all the heroes fell together.
    EXPECT_EQ(scene()->getGameOverPopupCount(), 1);
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screenName(), "SceneGameBasic");
}

TEST_F(SceneGameBasicTest, SeededWholeQuestPlaysInTheSceneToTheClearResultTheSameEachTime)
{
    // The scene's frame order (the run inside the director's update, before the enemies it
    // spawns) is not the rule-level replay's, so its outcome is its own; it must repeat exactly.
    auto playToClear = [this]() -> std::string {
        if (startQuest(1, 7) == nullptr)
            return "no scene";
        // Returns text on failure because fatal assertions cannot be used in a lambda with a
        // result. The limit is generous, as a whole quest is played.
        if (!m_Driver.runUntil([this] { return run()->getStatus() == QuestStsClear; }, 60000, "the clear"))
            return "no clear";
        // Collects what a drift in the run would change, in a form like "frames 5000 kills 3x12
        // 101x1 hp 80 0 75 90 exp 40". Dead heroes count as 0, whatever their hit points hold.
        std::string summary = "frames " + std::to_string(scene()->getPlayedFrames()) + " kills";
        for (const auto& [no, count] : pd->getDataQuest()->enemyKillCnt)
            summary += " " + std::to_string(no) + "x" + std::to_string(count);
        summary += " hp";
        for (Hero* hero : run()->getHeros())
            summary += " " + std::to_string(hero->isDead() ? 0 : hero->getNowHitPoint());
        summary += " exp " + std::to_string(pd->getDataQuest()->heroes[0].exp);
        return summary;
    };
    const std::string first = playToClear();
    // A listener that is not the scene's (a tool's, say) outlives the clear.
    engine::Node* bystander = engine::Node::create();
    // The test's own reference keeps the node alive across the change of scene; the release below
    // gives it back.
    bystander->retain();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(engine::EventListenerTouchOneByOne::create(), bystander);
    // Confirms that the first run really reached the clear with enemy 101 beaten once, so the
    // later comparison is between played quests.
    EXPECT_EQ(pd->getEnemyKillCnt(101), 1);
    for (Hero* hero : run()->getHeros())
        EXPECT_FALSE(hero->isDead());
    // 101 frames, the clear banner, then the clear result replaces the scene.
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameResult", 900));
    EXPECT_EQ(dispatcher->getListenersForTarget(bystander).size(), 1u);
    // The listener goes before the node is released, so the dispatcher is not left with a target
    // that may be gone.
    dispatcher->removeEventListenersForTarget(bystander);
    bystander->release();
    // Drops the finished run, so the second playthrough begins with a new manager and owes nothing
    // to the first.
    QuestManager::deleteInstance();
    EXPECT_EQ(playToClear(), first);
}

TEST_F(SceneGameBasicTest, ClearWithoutAResultToShowStaysOnTheSceneAndReplacesNothing)
{
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    // Forces the clear, so the test need not play the quest to its end.
    run()->setState(QuestStsClear);
    // The quest number may only be wiped once the clear sequence is under way, since the scene
    // still needed a valid quest to start.
    ASSERT_TRUE(m_Driver.waitFor<SceneGameBasic>(SceneGameBasic::SeqClear, 1, 200));
    // The clear result refuses a record without a quest.
    pd->getDataQuest()->questId = 0;
    // Step -1 means the sequence has finished; the remaining checks show that no other screen came
    // of it, not even one in transition.
    ASSERT_TRUE(m_Driver.waitFor<SceneGameBasic>(SceneGameBasic::SeqClear, -1, 900));
    m_Driver.step(30);
    EXPECT_EQ(m_Driver.screenName(), "SceneGameBasic");
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning());
}

// A gem purchase in the game-over popup is reported once the party is down; the popup itself is
// not here yet, so the test hands the purchase to the scene as the popup will.
class SceneGameBasicPurchaseTest : public SceneGameBasicTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneGameBasicPurchaseTest, GameOverPurchaseIsReportedAsAChargeLogOrShowsTheNetworkError)
{
    const bool fails = GetParam();
    ASSERT_NE(startQuest(), nullptr);
    toBattle();
    if (fails) {
        gameserver::WallClockAnswer fault;
        fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
        // Only one answer fails, and it is tied to this path, so other requests are answered as
        // usual.
        fault.times = 1;
        m_Server->script("/charge_log/charge", fault);
    }
    // Empties the log of login and loading requests, so the report is the first entry and can be
    // read with at(0).
    m_Server->clearRequests();
    SceneGameBasic* screen = scene();
    // Handed over while the party still stands: the scene only notes the purchase here, and sends
    // the report after the heroes have died.
    screen->onGameOverPurchase(SPaymentInfo{"480", "600"});
    EXPECT_EQ(screen->getGameOverStep(), SceneGameBasic::GameOverPurchased);
    for (Hero* hero : run()->getHeros())
        kill(hero);
    // The two ways to end: GameOverDone when the report is accepted, step -1 when it fails.
    ASSERT_TRUE(m_Driver.runUntil(
        [&] { return screen->getGameOverStep() == SceneGameBasic::GameOverDone || screen->getSeqStep() == -1; }, 600,
        "the report"));
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/charge_log/charge"});
    const std::string body = m_Server->requests().at(0).jsonData;
    // Both values are looked for with their quotes, so they must be sent as JSON strings, not as
    // numbers.
    EXPECT_NE(body.find("\"480\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"600\""), std::string::npos) << body;
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screenName(), "SceneGameBasic");
    // Null when no waiting layer is on the cockpit, which is what a successful report must leave
    // behind. After a failure the layer stays and shows its error state.
    auto* wait = dynamic_cast<velorin::LayerConnecting*>(cockpit(NodeTagConnecting));
    if (fails) {
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->getState(), velorin::LayerConnecting::StateError);
    } else {
        EXPECT_EQ(wait, nullptr);
        EXPECT_EQ(screen->getSeqStep(), 0);
    }
}

// Bool() yields false and true: once with the report accepted, once with the server failing.
INSTANTIATE_TEST_SUITE_P(ReportedOrFailed, SceneGameBasicPurchaseTest, ::testing::Bool());

// A quest started on the server through the home and the quest selection, with a helper.
class SceneGameBasicFromHomeTest : public HomeMissionFixture {};

TEST_F(SceneGameBasicFromHomeTest, QuestStartedFromTheSelectionShowsTheDeckAndHelperInTheCockpit)
{
    ASSERT_NE(startHome(), nullptr);
    ASSERT_NE(goToQuestQuestion(), nullptr);
    ASSERT_TRUE(m_QuestWalk.toPartyConfirmation());
    ASSERT_TRUE(m_QuestWalk.start());
    // A frame is needed for the strip to change from its first texts to the "HP " form compared
    // below.
    m_Driver.step();

    const SPlaydataQuest* quest = pd->getDataQuest();
    ASSERT_EQ(quest->heroes.size(), 4u);
    engine::Node* strip = m_Driver.find({kOverlay, NodeTagPartyStrip});
    ASSERT_NE(strip, nullptr);
    for (Hero* hero : QuestManager::getInstance()->getHeros()) {
        const int place = hero->getHeroData().heroNo - 1;
        // The record lists heroes by place: hero number 3 must be the one in heroes[2]. This ties
        // the deck chosen on the selection screens to the heroes in the run.
        EXPECT_EQ(hero->getHeroParameter()->no, quest->heroes[static_cast<size_t>(place)].heroId);
        ASSERT_NE(strip->getChildByTag(SceneBase::kFigureTag + place), nullptr) << place;
        auto* hp = dynamic_cast<engine::Label*>(strip->getChildByTag(SceneBase::kHpTextTag + place));
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(hp->getString(), "HP " + std::to_string(hero->getNowHitPoint()));
    }
    auto* screen = dynamic_cast<SceneGameBasic*>(m_Driver.screen());
    ASSERT_NE(screen, nullptr);
    // Pausing and resuming shows that the scene takes touches when entered this way, not only when
    // started directly by the driver.
    ASSERT_TRUE(m_Driver.tapNode(screen->getPauseButton(), "pause"));
    ASSERT_TRUE(m_Driver.tapNode(screen->getPausePopup()->getChildByTag(NodeTagPauseBackButton), "back"));
    EXPECT_FALSE(screen->isQuestPaused());
}
