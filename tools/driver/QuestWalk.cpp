/*
 * Plays the taps that lead from the home tabs into a started quest. The steps wait until
 * SceneMission reports the sequence and step that the next one relies on, so they have to be
 * called in order: list, quest, story, question, confirmation, start. Between calls only the
 * driver and the quest number are kept; the mission screen is looked up again through mission()
 * when it is needed.
 */
#include "driver/QuestWalk.h"

#include "driver/RoadTaps.h"
#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerStory.h"
#include "Scene/HbdSceneMission.h"
#include "System/HbdPlaydata.h"

#include "engine/Button.h"
#include "engine/Node.h"

#include <string>

namespace driver {

using velorin::SceneMission;

velorin::SceneMission* QuestWalk::mission() const
{
    // Null while another screen is up, which is why the callers test the result before they use
    // it.
    return dynamic_cast<SceneMission*>(m_Driver.screen());
}

bool QuestWalk::toQuestList()
{
    return m_Driver.tapTab(1) && m_Driver.waitForScreen("SceneMission", kScreenFrames) &&
           m_Driver.waitFor<SceneMission>(SceneMission::SeqList, 0, kScreenFrames);
}

bool QuestWalk::tapQuest(int position)
{
    const SceneMission* list = mission();
    if (position == kFirstOpenQuest || position == kNewestQuest) {
        // Open quests have a reachable button; the newest is the last of them.
        const int wanted = position;
        // Only positions from 1 to the clear count are tried. With reachable buttons at 2, 3 and
        // 5, the first open quest ends as 2, since later hits fail the position == 0 test, and the
        // newest as 5, since a later hit overwrites an earlier one.
        const int clear = Playdata::getInstance()->getQuestClearNum(1);
        position = 0;
        for (int p = 1; list != nullptr && p <= clear; ++p)
            if (ScreenDriver::reachable(list->getQuestButton(p)) && (position == 0 || wanted == kNewestQuest))
                position = p;
    }
    return m_Driver.tapNode(list != nullptr ? list->getQuestButton(position) : nullptr,
                            "quest at position " + std::to_string(position));
}

bool QuestWalk::readStory()
{
    // The talk is looked up below the story layer, so without a story the finder gives null and
    // there is nothing to tap.
    return m_Driver.answerAsks(
        {{[this] {
              engine::Node* story = m_Driver.findTag(velorin::LayerStory::kTag);
              return story != nullptr ? m_Driver.findTag(velorin::LayerStory::kTalkTag, story) : nullptr;
          },
          "story page"}},
        [this] {
            const SceneMission* detail = mission();
            return detail != nullptr && detail->getSequence() == SceneMission::SeqQuestDetail &&
                   detail->getSeqStep() == SceneMission::DetailAnswer;
        },
        kScreenFrames, "the quest detail's question");
}

bool QuestWalk::toQuestQuestion(int position)
{
    if (!toQuestList() || !tapQuest(position) || !readStory())
        return false;
    // readStory has just seen SceneMission at the detail's question, so mission() is not null
    // here.
    m_QuestNo = mission()->getQuestNo();
    return true;
}

bool QuestWalk::toPartyConfirmation()
{
    if (!m_Driver.tapPicture("commn_button_yes_off.png") ||
        !m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 2, kScreenFrames))
        return false;
    // The first helper row's choose button, once the window opening over the list lets a finger at it.
    const auto choose = [this] {
        return m_Driver.findButton("mission_button_choose_off.png", m_Driver.findTag(SceneMission::kHelperWindow));
    };
    return tapWhenSteady(m_Driver, choose, "the helper's choose button", kScreenFrames) &&
           m_Driver.waitFor<SceneMission>(SceneMission::SeqQuestConf, 1, kScreenFrames);
}

bool QuestWalk::tapStart()
{
    const SceneMission* party = mission();
    return m_Driver.tapNode(party != nullptr ? party->getStartButton() : nullptr, "start");
}

bool QuestWalk::start()
{
    return tapStart() && m_Driver.waitForScreen("SceneGameBasic", kScreenFrames);
}

} // namespace driver
