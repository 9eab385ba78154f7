#pragma once

// The tutorial's power-up popup: the synthesis popup with the lesson's options. The weapon step
// costs 1000 gold, one of material 8 and five of material 1004 whatever the master data says;
// the power-up is never refused (a shortage only shows in red, and what is spent never goes
// below what the player holds); a no asks again; yes runs the result at once without a request
// (the tutorial's save sends the synthesis later, from the unchanged hero record, so the weapon
// number is not written here); the success message's OK removes the popup. The scripted scene
// follows the player through m_TutoState, which it reads every frame and resets to 0.

#include "Layer/HbdLayerSynthesis.h"

namespace velorin {

class LayerTutoSynthesis : public LayerSynthesis {
public:
    static constexpr int kMaterialDetailTag = 600019; // the weapon's two materials: 600019, 600020
    static constexpr int kWeaponGold = 1000;

    static LayerTutoSynthesis* create(int heroIndex);

    // 0 nothing new; otherwise the last ESynthProgress the player reached.
    int m_TutoState = 0;

private:
    bool initTuto(int heroIndex);
};

// The lesson's weapon step for a hero: the next weapon of its recipe line at the lesson's price.
SSynthesisCost tutorialSynthesisCost(const SPlaydataHero& hero, int kind);

} // namespace velorin
