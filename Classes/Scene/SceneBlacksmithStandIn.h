#pragma once

// The blacksmith until it is built, as far as the clear result relies on it: made with scene
// start index 2 it sells without a request (the counts leave the materials held, join the
// materials-to-sell list, and their gold is added), and its back button returns to the clear
// result with start index 4 once the materials fit the box; while they do not, it says so and
// stays. Made any other way it is a plain stand-in, footer tabs and all.

#include "Scene/SceneStandIn.h"

#include <string>

namespace engine {
class Scene;
}

namespace velorin {

class SceneBlacksmithStandIn : public SceneStandIn {
public:
    static constexpr int kSellButtonTag = 2;
    static constexpr int kBackButtonTag = 3;
    static constexpr int kMessageTag = 4;

    static engine::Scene* createScene(ECmMenu menu, bool fade);

    bool init() override;

    // Sells, of the material held most, as many as the box is over (all of it when that is less).
    void sellSurplus();
    void back();

private:
    bool m_FromResult = false;
    bool m_Leaving = false;
};

} // namespace velorin
