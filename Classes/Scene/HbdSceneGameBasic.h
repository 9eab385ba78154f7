#pragma once

// The screen of a quest: it makes the quest run, the scrolling field and the four battle heroes
// from the quest record, plays the run once a frame, and hands over to the clear result once the
// run reports the clear. The quest record must have been prepared (Playdata::initDataQuest).
// Until the game-over popup exists, a wiped-out party goes to the retire result.

#include "Scene/HbdSceneBase.h"
#include "System/HbdQuestHost.h"
#include "System/HbdTiledMap.h"

#include <memory>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
} // namespace engine

class QuestPlayFrame;

namespace velorin {

class SceneGameBasic : public SceneBase, public QuestHost {
public:
    enum { SeqStart = 0, SeqPlay = 1, SeqGameOver = 2, SeqClear = 3 };
    static constexpr int kClearWaitFrames = 101;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuQuest, false); }
    static SceneGameBasic* create();

    SceneGameBasic();
    ~SceneGameBasic() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onClickSpAtkButton() override;
    std::string getScreenName() const override { return "SceneGameBasic"; }

    // QuestHost
    void disablePauseButton() override;

    int getPlayedFrames() const { return m_PlayedFrames; }

private:
    void seqGamePlay();
    void seqResultClear();
    void seqGameOver();

    TiledMap m_Map;
    TiledMap::Pieces m_Pieces{};
    std::unique_ptr<QuestPlayFrame> m_PlayFrame;
    engine::EventListenerTouchOneByOne* m_Listener = nullptr;
    int m_PlayedFrames = 0;
    bool m_Leaving = false;
};

} // namespace velorin
