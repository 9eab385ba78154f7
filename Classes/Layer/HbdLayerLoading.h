#pragma once

// The black loading screen between the title's server load and the home screen of a player who
// finished the tutorial: it empties the texture and record caches, shows its picture, text and
// the busy indicator for three frames, then loads in one frame every menu sprite sheet the
// player's heroes, materials and picture books need, and the stage map chips.

#include "engine/LayerColor.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

namespace velorin {

enum ELoadingKind { LoadingKindMenu = 1 };

// The sheets of the menu warm-up, in load order (without the map chips).
std::vector<std::string> menuWarmUpSheets();

class LayerLoading : public engine::LayerColor {
public:
    static constexpr const char* kPicture = "img_loading_1.png";
    static constexpr const char* kMapChips[] = {"mapchip_stage_00.png", "mapchip_stage_01.png", "mapchip_stage_02.png"};

    static LayerLoading* create(ELoadingKind kind, int value);
    ~LayerLoading() override;

    bool init(ELoadingKind kind, int value);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    virtual bool getIsFinish() const { return m_Finished; }

private:
    void seqLoading();
    void threadLoadingMenu();

    bool m_Finished = false;
    int m_State = 0;
    int m_Phase = 0;
    int m_FrameCount = 0;
    ELoadingKind m_Kind = LoadingKindMenu;
    int m_Value = 0;
    std::string m_PictureName;
    engine::Label* m_Message = nullptr;
};

} // namespace velorin
