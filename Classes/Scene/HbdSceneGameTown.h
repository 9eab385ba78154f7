#pragma once

// A screen for walking a town map: the quest scene's frame without enemies or battle. The field
// is map 9 four times at speed 2, the party is the run's heroes as they stand (their skills
// held), and touches go to the run as in a quest. Nothing opens it yet.

#include "Scene/HbdSceneBase.h"
#include "System/Battle/HbdBattleField.h"

#include <memory>
#include <string>

namespace engine {
class Scene;
} // namespace engine

namespace velorin {

class SceneGameTown : public SceneBase {
public:
    enum { SeqStart = 0, SeqWalk = 1 };
    static constexpr int kTownMap = 9;
    static constexpr float kTownMapSpeed = 2;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuQuest, false); }
    static SceneGameTown* create();

    SceneGameTown();
    ~SceneGameTown() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onClickSpAtkButton() override;
    std::string getScreenName() const override { return "SceneGameTown"; }

    const TiledMap& getMap() const { return m_BattleField->map(); }

private:
    std::unique_ptr<BattleField> m_BattleField;
};

} // namespace velorin
