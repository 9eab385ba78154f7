#pragma once

// The missions of the quest in progress in a large common window, the met ones stamped. Opened
// as a status view from the pause window and the game-over popup, and at the start of the clear
// result with an animation in which each met mission is stamped and its first reward shown. It
// decides what was met with the result's own mission rule, so stamps and rewards agree, stamps
// the row the mission list gave each mission (main missions first), then calls the first
// callback. It makes no request and never removes itself. Modal.

#include "System/HbdPlaydataQuest.h"
#include "VelorinEngine/VleQuestInfo.h"

#include "engine/LayerColor.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velorin {

enum EResultMissionKind : int32_t { ResultMissionKindQuest = 2 };
enum EResultSuccessAnimeKind : int32_t { SuccessAnimeNone = 0, SuccessAnimeAtOnce = 1, SuccessAnimeSlide = 2 };

class LayerResultMission : public engine::LayerColor {
public:
    static constexpr int kWindowTag = 91;
    static constexpr int kListTag = 400013;
    static constexpr int kFirstRowTag = 1000;
    static constexpr int kStampTag = 7;
    // In a row: the first reward's background and picture.
    static constexpr int kRewardBackTag = 8;
    static constexpr int kRewardIconTag = 9;
    static constexpr float kCallbackWait = 3.7f;

    // The record arguments are not read: the popup shows the quest in progress of the player state.
    static LayerResultMission* create(const SPlaydataQuest* quest, const velorinengine::SQuestInfo* info,
                                      EResultMissionKind kind, const std::vector<std::function<void()>>& callbacks,
                                      const std::string& titleKey, EResultSuccessAnimeKind anime);
    bool init(EResultMissionKind kind, const std::vector<std::function<void()>>& callbacks, const std::string& titleKey,
              EResultSuccessAnimeKind anime);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getStep() const { return m_Step; }
    const std::vector<bool>& getAchieved() const { return m_Achieved; }
    // Seconds from the animation's start to the callback (0 before the animation ran).
    float getCallbackDelay() const { return m_CallbackDelay; }

private:
    bool build();
    void animate();

    std::vector<bool> m_Achieved;
    std::vector<bool> m_HasReward;
    std::map<size_t, velorinengine::SMissionReward> m_FirstRewards;
    std::vector<int> m_RowOf; // mission index -> row number of the list
    int m_Started = 0;
    int m_Step = 0;
    int m_FrameCount = 0;
    EResultMissionKind m_Kind = ResultMissionKindQuest;
    EResultSuccessAnimeKind m_Anime = SuccessAnimeNone;
    std::vector<std::function<void()>> m_Callbacks;
    std::string m_TitleKey;
    float m_CallbackDelay = 0;
};

} // namespace velorin
