// The tutorial result's materials and score in the shared windows: the materials got (every one
// joins the materials held, the new ones revealed), the score's gold counted up or shown at
// once and credited once, and the user points of the quest; explained at the first result.

#include "Tutorial/Scene/HbdSceneTutorialResult.h"

#include "Layer/HbdLayerItemDetail.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/WindowLabels.h"
#include "Tutorial/Scene/TutorialTalk.h"

namespace velorin {

namespace {

constexpr int kTalkZ = 6000;
constexpr int kPointTalkZ = 100000000;
constexpr int kWindowFrames = 30;
constexpr int kPointFrames = 50;
constexpr int kPointTalkFrames = 100;

// Gives 0 when there is no quest record or no master data for it, so the callers need no check of
// their own.
int questPoints()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const velorinengine::SQuestInfo* info = quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
    return info != nullptr ? info->exp : 0;
}

} // namespace

// ---- Materials ----

void SceneTutorialResult::seqMaterial()
{
    // Step 5 is the resting point: a tapped material leads to 6 and its detail window back to 5,
    // while the next button leads to 7. The second result leaves out the talks and goes from 1
    // straight to 4.
    switch (m_SeqStep) {
    case 0: setStep(1); break;
    case 1:
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        showMaterialWindow();
        if (firstResult())
            talk("comment_tutorial_result_2_msg2_1", 2, false, kTalkZ);
        else
            setStep(4);
        break;
    case 2:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_2_msg2_2", 3, false, kTalkZ);
        break;
    case 3:
        talk("comment_tutorial_result_2_msg2_3", -1, false, kTalkZ);
        setStep(4);
        break;
    case 4: revealMaterials(); break;
    case 5:
        // Coming back from the detail window resets the count through setStep, so the buttons are
        // shown again each time.
        if (m_SeqFrame++ == 0)
            ResultWindows::showMaterialButtons(this, Playdata::getInstance()->getDataQuest()->itemMaterial.size());
        break;
    case 6:
        if (m_SeqFrame++ == 0) {
            SItemDetailInfo info;
            info.kind = 1;
            info.id = m_SelectMaterial;
            info.title = "title_material_detail";
            LayerItemDetail* detail = LayerItemDetail::create(
                info, [this] { setStep(5); }, nullptr, nullptr, TagMaterialDetail);
            // Without a detail window no closing callback would come, so the step returns to 5 by
            // itself.
            if (detail == nullptr) {
                setStep(5);
                break;
            }
            addChild(detail, 1, TagMaterialDetail);
        }
        break;
    case 7: setSequence(SeqScore); break;
    default: break;
    }
}

void SceneTutorialResult::showMaterialWindow()
{
    // The level-up window stays up until this point and leaves as the material window comes in.
    ResultWindows::slideOutAndRemove(this, TagLevelUpWindow);
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    m_MaterialNum = ResultRules::materialTotal(*quest);
    ResultWindows::makeMaterialWindow(
        this, WindowLabels::localized("title_take_material"), *quest,
        [this](int id, int row) { materialDetailCb(id, row); }, [this] { materialCb(); });
}

void SceneTutorialResult::revealMaterials()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    // Once the materials have been applied, or when there are none, the step moves on without
    // adding anything.
    if (m_MaterialsApplied || quest->itemMaterial.empty()) {
        setStep(5);
        return;
    }
    m_MaterialsApplied = true;
    // Every material got joins the materials held, the known ones as well.
    const int fresh = ResultWindows::revealMaterials(this, *quest);
    // The wait grows with the count returned by the reveal: 2 gives a wait of 3, and 0 still gives
    // 1.
    runStepWait(static_cast<float>(fresh + 1), [this] { setStep(5); });
}

void SceneTutorialResult::materialCb()
{
    playSe(SoundSeDecide);
    if (m_SeqStep != 5)
        return;
    ResultWindows::disableNextButton(getChildByTag(TagMaterialWindow));
    m_NextStep = 7;
    if (!firstResult()) {
        setStep(7);
        return;
    }
    // The talk closes first; without one the screen goes on at once.
    m_SeqStep = -1;
    closeTutorialTalk(*this, [this] { setStep(m_NextStep); });
}

void SceneTutorialResult::materialDetailCb(int id, int row)
{
    ResultWindows::hideNewMark(this, row);
    Playdata::getInstance()->readMaterial(id);
    // Stored before the step changes, because step 6 builds the detail window from it in a later
    // update.
    m_SelectMaterial = id;
    playSe(SoundSeDecide);
    setStep(6);
}

// ---- Score ----

void SceneTutorialResult::seqScore()
{
    // The gold is either counted up in step 3 or, after a touch, shown at once in step 5. Both
    // ways meet at 7 for the first result and at 13 for the second, where the user points follow.
    switch (m_SeqStep) {
    case 0: setStep(1); break;
    case 1:
        if (m_SeqFrame++ == 0)
            showScoreWindow();
        if (m_SeqFrame > kWindowFrames)
            setStep(2);
        break;
    case 2:
        if (m_SeqFrame++ != 0)
            break;
        ResultWindows::addTouchSkip(this, [this] { setStep(5); });
        if (firstResult())
            talk("comment_tutorial_result_3_msg1_3", -1, true, kTalkZ);
        ResultWindows::revealScore(
            this, m_Perfect, [this] { m_PerfectShown = true; },
            [this] {
                // A touch may have moved the screen to step 5 during the reveal; without this test
                // the late callback would pull it back into counting.
                if (m_Sequence == SeqScore && m_SeqStep == 2)
                    setStep(3);
            });
        break;
    case 3: {
        // Counts one gold per update. A total of 3 shows 1, 2 and 3 and ends in that third update;
        // a total of 0 ends in the first, without touching the label.
        const int32_t shown = ++m_ScoreCount;
        if (shown <= m_totalMilePoint) {
            playSe(SoundSeCountUp);
            ResultWindows::setTotalLabel(this, shown);
        }
        if (shown >= m_totalMilePoint) {
            playSe(SoundSeCountEnd);
            creditScoreGold();
            ResultWindows::removeTouchSkip(this);
            setStep(firstResult() ? 7 : 13);
        }
        break;
    }
    case 5:
        if (m_SeqFrame++ == 0)
            showScoreResult();
        break;
    case 7:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            talk("comment_tutorial_result_3_msg1_1", 8, true, kTalkZ);
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        if (m_SeqFrame++ == 0) {
            static const char* const keys[] = {"comment_tutorial_result_3_msg1_2", "comment_tutorial_result_3_msg2_1",
                                               "comment_tutorial_result_3_msg2_2", "comment_tutorial_result_3_msg3_1",
                                               "comment_tutorial_result_3_msg3_2"};
            talk(keys[m_SeqStep - 8], m_SeqStep + 1, false, kTalkZ);
        }
        break;
    case 13:
        // The message appears in the first update and the step holds for 50. The message cannot be
        // closed yet, since its callback waits for step 17.
        if (m_SeqFrame == 0) {
            setVisibleNavigatorgTalkWindow(false, true);
            showPunitivePoint();
        }
        if (++m_SeqFrame >= kPointFrames)
            setStep(firstResult() ? 14 : 17);
        break;
    case 14:
        // Tested with == because the count runs on while the talk is open; the talk is therefore
        // added once, in the 100th update.
        if (++m_SeqFrame == kPointTalkFrames) {
            setVisibleNavigatorgTalkWindow(true, true);
            talk("comment_tutorial_result_4_msg1_1", 15, false, kPointTalkZ);
        }
        break;
    case 15:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_4_msg1_2", 16, false, kPointTalkZ);
        break;
    case 16:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_4_msg2", 17, false, kPointTalkZ);
        break;
    case 17:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, true);
            if (firstResult())
                talk("comment_tutorial_result_4_msg3", -1, false, kPointTalkZ);
        }
        break;
    case 18: setSequence(SeqFriendReqest); break;
    default: break;
    }
}

void SceneTutorialResult::showScoreWindow()
{
    ResultWindows::slideOutAndRemove(this, TagMaterialWindow);
    const ResultWindows::SScore score = ResultWindows::scoreOf(*Playdata::getInstance()->getDataQuest());
    m_MaterialNum = score.materials;
    // Has to be set before step 3, which counts up to it, and before creditScoreGold, which pays
    // it out. It depends on the m_Perfect read in init.
    m_totalMilePoint = score.gold(m_Perfect);
    ResultWindows::makeScoreWindow(this, WindowLabels::localized("title_result"), score);
}

void SceneTutorialResult::showScoreResult()
{
    // m_PerfectShown tells the window whether the reveal had already reached the perfect mark when
    // the touch came.
    ResultWindows::showScoreAtOnce(this, m_Perfect, m_PerfectShown, m_totalMilePoint);
    m_PerfectShown = true;
    playSe(SoundSePurchase);
    creditScoreGold();
    runStepWait(3, [this] { setStep(firstResult() ? 7 : 13); });
}

void SceneTutorialResult::creditScoreGold()
{
    // Called from the end of the count and from the skip; the flag lets only the first call pay.
    if (m_GoldCredited)
        return;
    m_GoldCredited = true;
    ResultRules::creditGold(*Playdata::getInstance(), m_totalMilePoint);
}

void SceneTutorialResult::showPunitivePoint()
{
    // Kept in the member because showThankYou later works out the helper's points from it.
    m_UserPoint = questPoints();
    playSe(SoundSePoints);
    ResultWindows::showMessage(this, "comment_result_get_user_exp", {m_UserPoint}, [this] {
        // Earlier taps are dropped without a sound. From step 17 one tap starts the close,
        // m_PopupClosing holds off the others, and step 18 follows only when the message is gone.
        if (m_SeqStep != 17)
            return;
        playSe(SoundSeDecide);
        if (m_PopupClosing)
            return;
        m_PopupClosing = true;
        ResultWindows::closeMessage(this, [this] {
            m_PopupClosing = false;
            setStep(18);
        });
    });
}

} // namespace velorin
