// The clear result's mission popup, reward, material and score windows: what each applies and
// where its taps lead; the windows are built by ResultWindows.

#include "Scene/HbdSceneGameResult.h"

#include "Layer/HbdLayerResultMission.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"

#include "engine/Button.h"

namespace velorin {

// ---- Missions and rewards ----

void SceneGameResult::questFinishConfShow()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    LayerResultMission* popup = LayerResultMission::create(
        quest, MasterLookup::current().quest(quest->questId), ResultMissionKindQuest, {[this] {
            if (m_SeqStep != 2)
                return;
            if (!m_Check.rewards.empty()) {
                setStep(3);
                return;
            }
            engine::Node* mission = getChildByTag(TagMissionWindow);
            if (mission == nullptr || mission->getChildByTag(TagNextButton) != nullptr)
                return;
            engine::Node* next = ResultWindows::addNextButton(
                mission, mission->getContentSize().width / 2, 300, "quest_button_next_off.png", [this] {
                    if (m_SeqStep != 2)
                        return;
                    playSe(SoundSeDecide);
                    setStep(5);
                    ResultWindows::disableNextButton(getChildByTag(TagMissionWindow));
                });
            if (next != nullptr)
                next->setLocalZOrder(10000);
        }},
        "title_result", SuccessAnimeSlide);
    if (popup != nullptr)
        addChild(popup, 0, TagMissionWindow);
}

void SceneGameResult::showRewardWindow()
{
    if (!m_Rewards.showNext(this, m_Check, [this] { rewardGetCb(); }))
        setStep(5);
}

void SceneGameResult::rewardGetCb()
{
    playSe(SoundSeDecide);
    if (m_SeqStep != 3)
        return;
    m_Rewards.next(this, m_Check, m_PopupClosing, [this](bool more) { setStep(more ? 4 : 5); });
}

// ---- Materials ----

void SceneGameResult::showMaterialWindow()
{
    ResultWindows::slideOutAndRemove(this, TagLevelUpWindow);
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    m_MaterialNum = ResultRules::materialTotal(*quest);
    ResultWindows::makeMaterialWindow(
        this, "入手素材", *quest, [this](int id, int row) { materialDetailCb(id, row); }, [this] { materialCb(); });
}

void SceneGameResult::revealMaterials()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (m_MaterialsApplied || quest->itemMaterial.empty()) {
        setStep(MaterialIdle);
        return;
    }
    m_MaterialsApplied = true;
    const int fresh = ResultWindows::revealMaterials(this, *quest);
    runStepWait(static_cast<float>(fresh + 1), [this] { setStep(MaterialIdle); });
}

void SceneGameResult::materialCb()
{
    if (m_SeqStep != MaterialIdle)
        return;
    playSe(SoundSeDecide);
    Playdata* pd = Playdata::getInstance();
    if (pd->getItemMaterialNum() > static_cast<unsigned>(pd->getValStockMaterial())) {
        m_SeqStep = -1;
        ResultWindows::showMessage(this, "comment_result_material_msg", {}, [this] { materialSellCb(); });
        return;
    }
    m_NextStep = MaterialNext;
    setStep(MaterialNext);
    ResultWindows::disableNextButton(getChildByTag(TagMaterialWindow));
}

void SceneGameResult::materialDetailCb(int id, int row)
{
    if (m_SeqStep != MaterialIdle)
        return;
    ResultWindows::hideNewMark(this, row);
    Playdata::getInstance()->readMaterial(id);
    m_SelectMaterial = id;
    playSe(SoundSeDecide);
    setStep(MaterialDetail);
}

// ---- Score ----

void SceneGameResult::showScoreWindow()
{
    ResultWindows::slideOutAndRemove(this, TagMaterialWindow);
    // Counted here as well: a return from the blacksmith starts at this window.
    const ResultWindows::SScore score = ResultWindows::scoreOf(*Playdata::getInstance()->getDataQuest());
    m_MaterialNum = score.materials;
    m_Gold = score.gold(m_Perfect);
    ResultWindows::makeScoreWindow(this, "リザルト", score);
}

void SceneGameResult::showScoreResult()
{
    m_SeqStep = -1;
    ResultWindows::showScoreAtOnce(this, m_Perfect, m_PerfectShown, m_Gold);
    m_PerfectShown = true;
    playSe(SoundSePurchase);
    runStepWait(3, [this] { setStep(ScoreUserPoints); });
}

} // namespace velorin
