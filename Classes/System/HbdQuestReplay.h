#pragma once

// A replay record of a quest run: the seed, the quest, the party's levels and the touch
// script are enough to play the same quest again, frame by frame, headlessly at the rule level
// (a bare field layer stands in for the quest scene). The run ends with a summary.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Layer;
class Scene;
} // namespace engine

class BattleField;

struct SQuestTouch {
    int frame = 0;
    int phase = 0; // 0 began, 1 moved, 2 ended
    float x = 0.0f;
    float y = 0.0f;
};

struct SQuestReplay {
    uint64_t seed = 1;
    int questId = 1;
    int heroLevel = 0; // 0 keeps the prologue party's levels
    std::vector<SQuestTouch> touches;
    int frameCap = 200000;
};

struct SQuestSummary {
    int frames = 0;
    int status = 0;
    std::map<int, int> kills;     // by enemy number
    std::map<int, int> materials; // drops and treasure, by material number
    unsigned gold = 0;
    unsigned coin = 0;
    int treasureBoxes = 0;
    int drops = 0;
    std::vector<int> heroExp;      // by party place
    std::vector<int> heroHp;       // by line, 0 for a dead hero
    std::vector<int> survivingNos; // hero numbers of the living, by line
    std::string text() const;
};

class QuestReplayRun {
public:
    QuestReplayRun();
    ~QuestReplayRun();
    QuestReplayRun(const QuestReplayRun&) = delete;
    QuestReplayRun& operator=(const QuestReplayRun&) = delete;

    // Builds the run; false with a logged reason when the quest cannot be played.
    bool start(const SQuestReplay& replay);
    // One frame; false once the run is over (cleared, game over or the frame cap).
    bool step();
    // Plays to the end.
    void playToEnd();
    int frame() const { return m_Frame; }
    SQuestSummary summary() const;
    engine::Layer* field() const { return m_Field; }

private:
    SQuestReplay m_Replay;
    engine::Scene* m_Scene = nullptr;
    engine::Layer* m_Field = nullptr;
    std::unique_ptr<BattleField> m_BattleField;
    bool m_Ready = false; // the field is set up
    size_t m_NextTouch = 0;
    int m_Frame = 0;
    int m_Boxes = 0;
    int m_Drops = 0;
};
