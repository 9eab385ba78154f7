/*
 * Leads the player through the result of a cleared quest and reports it to the server. init
 * applies the clear to the player data; update then runs missions, level-up, materials, score,
 * friend request and totals in that order, each as a small step machine on m_SeqStep and
 * m_SeqFrame. Windows and effects move the steps through callbacks, while requests are repeated
 * each frame until they are answered. Experience, gold, report preparation and consumables each
 * have a flag, since more than one path or pass can reach them. m_ReportFrom records how far the
 * server has accepted the parts, so a failed request keeps only the rest.
 */
#include "Scene/HbdSceneGameResult.h"

#include "Layer/HbdLayerItemDetail.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Scene.h"
#include "engine/ScrollView.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kStartIndexBack = 4;
// The frame that opens a window counts as 1, so the step after it begins with the 31st frame
// passed.
constexpr int kWindowFrames = 31;
constexpr int kRewardGapFrames = 2;
constexpr int kGuideNo = 1;
constexpr int kDoubleExpAction = 6;

const velorinengine::SQuestInfo* questInfoOf(const SPlaydataQuest* quest)
{
    return quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
}

int questPoints()
{
    // Gives 0 when there is no quest record or no master data for it, and the callers then skip
    // the point requests.
    const velorinengine::SQuestInfo* info = questInfoOf(Playdata::getInstance()->getDataQuest());
    return info != nullptr ? info->exp : 0;
}

bool knownFriend(const std::vector<SPlaydataFriend>& list, const std::string& userId)
{
    return std::any_of(
        list.begin(), list.end(), [&userId](const SPlaydataFriend& f) { return f.userId == userId; });
}

} // namespace

engine::Scene* SceneGameResult::createScene(ECmMenu menu, bool fade)
{
    SceneGameResult* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameResult* SceneGameResult::create()
{
    auto* screen = new SceneGameResult();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneGameResult::init()
{
    if (!SceneBase::init())
        return false;
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest to show a result for");
        return false;
    }
    m_SaveType = SaveTypeQuestResult;
    m_SaveMode = SaveModeNormal;
    Sound* sound = Sound::getInstance();
    sound->stopBgm();
    sound->setBgmVolume(sound->getBgmVolume());

    // The popup decides its stamps with the same rule, so the two always agree.
    if (const velorinengine::SQuestInfo* info = questInfoOf(quest))
        m_Check = ResultRules::checkMissions(*info, *quest);
    ResultRules::applyQuestClear(*pd, m_Check);
    for (const auto& [enemy, kills] : quest->enemyKillCnt)
        if (kills > 0)
            pd->getEnemy(enemy);
    // The run's own flag: the record's dead flags are cleared again by a revival or a continue.
    m_Perfect = QuestManager::getInstance()->getPerfect();
    // A start index of 4 skips missions, level-up and materials and begins at the score. The index
    // is set back to 0 so that the next result screen starts from the beginning.
    if (pd->getSceneStartIndex() == kStartIndexBack) {
        pd->setSceneStartIndex(0);
        setSequence(SeqScore);
    } else {
        m_Sequence = SeqMission;
    }
    return true;
}

void SceneGameResult::update(float dt)
{
    SceneResultBase::update(dt);
    switch (m_Sequence) {
    case SeqMission: seqMission(); break;
    case SeqLevelUp: seqLevelUp(); break;
    case SeqMaterial: seqMaterial(); break;
    case SeqScore: seqScore(); break;
    case SeqFriendReqest: seqFriendReqest(); break;
    case SeqTotal: seqTotal(); break;
    default: break;
    }
}

void SceneGameResult::setStep(int step)
{
    // Clearing the counter is what makes the m_SeqFrame++ == 0 tests work: they are true once
    // after each setStep. Code that assigns m_SeqStep directly keeps the old count.
    m_SeqStep = step;
    m_SeqFrame = 0;
}

// ---- Sequences ----

void SceneGameResult::seqMission()
{
    switch (m_SeqStep) {
    case 0:
        addTalkDailog("comment_result_navi_quest_clear", nullptr, false, kGuideNo, nullptr, false, CharKindPeople, 0);
        setStep(1);
        break;
    case 1:
        questFinishConfShow();
        // Step 2 has no case, so the sequence waits there until a callback sets another step.
        setStep(2);
        break;
    case 3: // one reward window; its button moves on
        if (m_SeqFrame++ == 0) {
            showRewardWindow();
            playSe(SoundSePickUp);
        }
        break;
    case 4:
        // The second frame in this step returns to step 3 with the counter at 0, which opens the
        // next reward window there.
        if (++m_SeqFrame >= kRewardGapFrames)
            setStep(3);
        break;
    case 5: setSequence(SeqLevelUp); break;
    default: break;
    }
}

void SceneGameResult::seqLevelUp()
{
    switch (m_SeqStep) {
    case LevelupStart:
        // Growth is worked out by m_GrowthShow and only shown in this sequence. The heroes'
        // records stay as they are until LevelupApply.
        m_GrowthShow.prepare();
        setStep(LevelupWindow);
        break;
    case LevelupWindow:
        if (m_SeqFrame++ == 0)
            showLevelupWindow();
        // The counter was raised just above, so the window has been up for 31 frames when the
        // growth starts.
        if (m_SeqFrame >= kWindowFrames)
            setStep(LevelupGrow);
        break;
    case LevelupGrow:
        // Re-entered after every level-up effect: one skip layer at a time.
        ResultWindows::addTouchSkip(this, [this] { levelSkipCb(); });
        // grow is called each frame until it returns true. The effect then runs and finishEffectCb
        // comes back here, so growth and effects alternate until the player skips or no effect is
        // left to show.
        if (m_GrowthShow.grow())
            m_SeqStep = LevelupEffect;
        break;
    case LevelupEffect:
        // The waiting step is set before showEffect, because finishEffectCb ignores a call that
        // comes in any other step. A false return means there is no effect to wait for, so the
        // settled result is shown.
        m_SeqStep = LevelupEffectWait;
        if (!m_GrowthShow.showEffect([this] { finishEffectCb(); }))
            setStep(LevelupSkipResult);
        break;
    case LevelupSkip:
        if (m_SeqFrame++ == 0) {
            // A skip settles the growth first and then goes through the effect step once more.
            // finishEffectCb sees skipped() afterwards and ends in LevelupSkipResult instead of
            // growing again.
            m_GrowthShow.settle();
            setStep(LevelupEffect);
        }
        break;
    case LevelupSkipResult:
        // Shown once; the sequence then stays here until the window's button sets LevelupApply.
        if (m_SeqFrame++ == 0)
            m_GrowthShow.showSettled();
        break;
    case LevelupApply:
        applyExperience();
        setSequence(SeqMaterial);
        break;
    default: break;
    }
}

void SceneGameResult::seqMaterial()
{
    Playdata* pd = Playdata::getInstance();
    switch (m_SeqStep) {
    case MaterialClearSell:
        pd->clearItemMaterialSell();
        setStep(MaterialWindow);
        break;
    case MaterialWindow:
        if (m_SeqFrame++ == 0)
            showMaterialWindow();
        if (m_SeqFrame >= kWindowFrames)
            setStep(MaterialReveal);
        break;
    case MaterialReveal: revealMaterials(); break;
    // Called each frame while idle. Both closing the detail and failing to make it return here.
    case MaterialIdle: ResultWindows::showMaterialButtons(this, pd->getDataQuest()->itemMaterial.size()); break;
    case MaterialDetail:
        if (m_SeqFrame++ == 0) {
            SItemDetailInfo info;
            info.kind = 1;
            info.id = m_SelectMaterial;
            info.title = "title_material_detail";
            LayerItemDetail* detail = LayerItemDetail::create(
                info, [this] { setStep(MaterialIdle); }, nullptr, nullptr, TagMaterialDetail);
            if (detail == nullptr) {
                setStep(MaterialIdle);
                break;
            }
            addChild(detail, 1, TagMaterialDetail);
        }
        break;
    case MaterialNext: setSequence(SeqScore); break;
    default: break;
    }
}

void SceneGameResult::seqScore()
{
    switch (m_SeqStep) {
    case ScoreTalk:
        addTalkDailog("comment_result_navi_quest_clear", nullptr, false, kGuideNo, nullptr, false, CharKindPeople, 0);
        setStep(ScoreWindow);
        break;
    case ScoreWindow:
        if (m_SeqFrame++ == 0)
            showScoreWindow();
        if (m_SeqFrame >= kWindowFrames)
            setStep(ScoreReveal);
        break;
    case ScoreReveal:
        if (m_SeqFrame++ == 0) {
            ResultWindows::addTouchSkip(
                this, [this] { setStep(ScoreSkip); });
            ResultWindows::revealScore(
                this, m_Perfect, [this] { m_PerfectShown = true; },
                [this] {
                    // The reveal may end after the player has already skipped. Without this test
                    // the late callback would pull the sequence from ScoreSkip back into the
                    // count.
                    if (m_SeqStep == ScoreReveal)
                        setStep(ScoreCountUp);
                });
        }
        break;
    case ScoreCountUp: {
        // Counts one gold a frame. From 0 with m_Gold at 3, the label shows 1, 2 and 3, and the
        // third frame also ends the count. With m_Gold at 0 no label is set and the first frame
        // ends it.
        const int32_t shown = m_ScoreCount++;
        if (shown < m_Gold) {
            ResultWindows::setTotalLabel(this, m_ScoreCount);
            playSe(SoundSeCountUp);
        }
        if (m_ScoreCount >= m_Gold) {
            playSe(SoundSeCountEnd);
            creditScoreGold();
            ResultWindows::removeTouchSkip(this);
            setStep(ScoreUserPoints);
        }
        break;
    }
    case ScoreSkip:
        // Shows the final score at once and credits the gold, which the unfinished count has not
        // done. The step then stays until a callback moves it.
        if (m_SeqFrame++ == 0) {
            showScoreResult();
            creditScoreGold();
        }
        break;
    case ScoreUserPoints: {
        const int points = questPoints();
        // A quest without points needs no request and no points window.
        if (points <= 0) {
            setStep(ScorePointsClosed);
            break;
        }
        const std::string userId = Playdata::getInstance()->getUserID();
        if (runNetStep(m_Net, kConnectingDelay, [&] {
                return NetCom::getInstance()->setResultFriendPointByUser(userId, points);
            }) == NetOutcome::Ok) {
            // Moved on only after the server has accepted the player's points, so a later failure
            // does not keep this part for a second report. The step rests at -1 while the points
            // window is open.
            m_ReportFrom = ReportHelperPoints;
            m_UserPoint = points;
            m_SeqStep = -1;
            showPunitivePoint();
        }
        break;
    }
    case ScorePointsClosed: setStep(ScoreNext); break;
    case ScoreNext: setSequence(SeqFriendReqest); break;
    default: break;
    }
}

void SceneGameResult::seqFriendReqest()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case FriendPoints: {
        const int value = ResultRules::helperPoints(questPoints());
        // Without a helper, or with less than one point to give, the request and the thank-you are
        // both left out.
        if (value < 1 || m_Friend.userId.empty()) {
            setStep(FriendList);
            break;
        }
        m_HelperPoint = value;
        const std::string helper = m_Friend.userId;
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->setResultFriendPoint(helper, value); }) ==
            NetOutcome::Ok) {
            // The helper's points are accepted, so only the save itself is still to be kept if a
            // request fails from here on.
            m_ReportFrom = ReportSave;
            setStep(FriendThankYou);
        }
        break;
    }
    case FriendThankYou:
        if (m_SeqFrame++ == 0)
            showThankYou();
        break;
    case FriendList:
        if (runNetStep(
                m_Net, kConnectingDelay, [net] { return net->getFriendList(2); }, WaitLayer::KeepOpen) ==
            NetOutcome::Ok)
            setStep(FriendRequested);
        break;
    case FriendRequested:
        if (runNetStep(m_Net, kConnectingDelay, [net] { return net->getFriendList(0); }) == NetOutcome::Ok)
            setStep(FriendAsk);
        break;
    case FriendAsk:
        if (m_SeqFrame++ != 0)
            break;
        // The request is offered only to a helper who exists, is not the player, is not a friend
        // yet and has not been asked already. Both lists are read after their requests were
        // answered.
        if (m_Friend.userId.empty() || m_Friend.userId == Playdata::getInstance()->getUserID() ||
            knownFriend(net->getMyFriend(), m_Friend.userId) || knownFriend(net->getRequestFriend(), m_Friend.userId)) {
            setStep(FriendNext);
            break;
        }
        showFriendReqest();
        break;
    case FriendSend: {
        const std::string helper = m_Friend.userId;
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->setFriendReq(helper); }) == NetOutcome::Ok)
            setStep(FriendNext);
        break;
    }
    case FriendNext: setSequence(SeqTotal); break;
    default: break;
    }
}

void SceneGameResult::seqTotal()
{
    Playdata* pd = Playdata::getInstance();
    SPlaydataQuest* quest = pd->getDataQuest();
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case TotalReport:
        // This step runs in each frame of the wait, so prepareReport guards itself with a flag. It
        // must come before the request, which sends the quest record.
        prepareReport();
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->resultQuest(*quest); }) == NetOutcome::Ok) {
            // Set as soon as the result is accepted: if the tutorial request fails afterwards,
            // onRequestFailed then keeps nothing, and the quest is not reported twice.
            m_ReportAccepted = true;
            setStep(quest->tutorial ? TotalTutorial : TotalWindow);
        }
        break;
    case TotalTutorial:
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->setTutorial(pd->getCompTutorialList()); }) ==
            NetOutcome::Ok)
            setStep(TotalWindow);
        break;
    case TotalWindow:
        // The totals can be shown again, but the consumables are restored only the first time,
        // before the window is drawn.
        if (!m_ConsumablesRestored) {
            m_ConsumablesRestored = true;
            ResultRules::restoreConsumables(*pd, *quest);
        }
        showTotalWindow();
        setStep(TotalIdle);
        break;
    default: break; // the refill, the idle totals and an exit taken are driven by their callbacks
    }
}

// ---- Rules applied by the buttons ----

void SceneGameResult::applyExperience()
{
    // The button's step could be reached more than once; the flag keeps the gains from being added
    // again.
    if (m_ExperienceApplied)
        return;
    m_ExperienceApplied = true;
    Playdata* pd = Playdata::getInstance();
    // Only party slots 0 to 2 are credited. An empty slot or a gain of 0 is passed over, so gains
    // of 120, 0 and 45 make two calls.
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        if (owned != nullptr && m_GrowthShow.gain(slot) > 0)
            pd->addDataHeroExp(owned->trnHeroId, m_GrowthShow.gain(slot));
    }
}

void SceneGameResult::prepareReport()
{
    // Reached from the totals and from a failed request. Whichever comes first applies the
    // rewards, and the second call returns here.
    if (m_ReportPrepared)
        return;
    m_ReportPrepared = true;
    ResultRules::prepareReport(*Playdata::getInstance(), m_Check.rewards);
}

void SceneGameResult::onRequestFailed()
{
    // Once the result has been accepted there is nothing left to keep, whatever request fails
    // later.
    if (!m_ReportAccepted)
        keepReportFrom(m_ReportFrom);
}

void SceneGameResult::keepReportFrom(EReportPart first)
{
    NetCom* net = NetCom::getInstance();
    std::vector<SKeptReport> reports;
    const int points = questPoints();
    // first names the earliest part not yet accepted, so the comparisons need the report parts to
    // be numbered in sending order. With ReportHelperPoints the player's points are left out and
    // the helper's are still added.
    if (first <= ReportUserPoints && points > 0) {
        const std::string userId = Playdata::getInstance()->getUserID();
        reports.push_back(
            {"/result/point2user", net->keptBodyOf(net->makeJsonResultFriendDetailByUser(userId, points))});
    }
    const int helperPoints = ResultRules::helperPoints(points);
    if (first <= ReportHelperPoints && helperPoints >= 1 && !m_Friend.userId.empty()) {
        reports.push_back(
            {"/result/point2friend", net->keptBodyOf(net->makeJsonResultFriendPoint(m_Friend.userId, helperPoints))});
    }
    // A request can fail before the totals are reached, so the rewards are put in place here
    // before the report is kept.
    prepareReport();
    keepUnacceptedReport(std::move(reports));
}

void SceneGameResult::showLevelupWindow()
{
    m_GrowthShow.showWindow(
        this, "勇者ステータス", Playdata::getInstance()->getConsumItemAction(kDoubleExpAction),
        [this] {
            playSe(SoundSeDecide);
            setStep(LevelupApply);
            // The button is disabled after the step is set, so further taps cannot start
            // LevelupApply again.
            ResultWindows::disableNextButton(getChildByTag(TagLevelUpWindow));
        });
}

void SceneGameResult::levelSkipCb()
{
    // Running effects are removed before the step changes, so the skip settles the growth on a
    // screen without them.
    m_GrowthShow.removeEffects();
    setStep(LevelupSkip);
}

void SceneGameResult::finishEffectCb()
{
    // Drops an end that arrives after a skip has already moved the step, since it would otherwise
    // override the skip.
    if (m_SeqStep != LevelupEffectWait)
        return;
    if (m_GrowthShow.skipped()) {
        setStep(LevelupSkipResult);
        return;
    }
    m_GrowthShow.refreshStatus();
    m_SeqStep = LevelupGrow;
}

void SceneGameResult::creditScoreGold()
{
    // The finished count and the skip both call this; the flag makes sure that m_Gold is added
    // once.
    if (m_GoldCredited)
        return;
    m_GoldCredited = true;
    ResultRules::creditGold(*Playdata::getInstance(), m_Gold);
}

} // namespace velorin
