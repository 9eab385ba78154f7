#pragma once

// The way from the idle home into a started quest as a finger walks it, for the screen tests and
// the roads alike: the quest tab, a quest of the list, its story pages, the detail's question,
// yes, the first helper, the party's confirmation, start.
//
//   driver::QuestWalk walk(driver);
//   walk.toQuestQuestion(3) && walk.toPartyConfirmation() && walk.start();
//
// Each step fails through the driver's sink (the screen, its sequence and step) when the screen
// does not get where a finger expects it within its frame cap.

namespace velorin {
class SceneMission;
}

namespace driver {

class ScreenDriver;

class QuestWalk {
public:
    static constexpr int kScreenFrames = 900;
    // Stage positions by what the list shows: the first open quest, the newest open one.
    static constexpr int kFirstOpenQuest = 0;
    static constexpr int kNewestQuest = -1;

    explicit QuestWalk(ScreenDriver& driver) : m_Driver(driver) {}

    // From the idle home: the quest tab, up to the idle list.
    bool toQuestList();
    // On the list: the quest at the stage position (or the first or the newest open one).
    bool tapQuest(int position);
    // Its story pages, one tap on the talk each, up to the detail's question.
    bool readStory();
    // The three above in a row; the quest's number is kept.
    bool toQuestQuestion(int position = kFirstOpenQuest);
    // At the question: yes, then the first helper's choose button, up to the party's confirmation.
    bool toPartyConfirmation();
    // The party's start button (what the screen does then is the caller's to wait for).
    bool tapStart();
    // The start, up to the quest scene.
    bool start();

    velorin::SceneMission* mission() const;
    int getQuestNo() const { return m_QuestNo; }

private:
    ScreenDriver& m_Driver;
    int m_QuestNo = 0;
};

} // namespace driver
