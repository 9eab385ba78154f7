#pragma once

// The blacksmith and the shop against the local game server: the player of HomeMissionFixture,
// the screen started by its footer target, and reads of what the server holds and saw.

#include "Scene/HomeMissionFixture.h"

#include "Scene/SceneFactory.h"
#include "driver/RoadBlacksmithShop.h"

#include <string>
#include <vector>

class BlacksmithShopFixture : public HomeMissionFixture {
protected:
    // The screen started and idle in its menu.
    template <class Screen>
    Screen* startScreen(ENextScene target)
    {
        EXPECT_TRUE(m_Driver.start([target] { return velorin::SceneFactory::create(target, CmMenuMenu, false); }));
        EXPECT_TRUE(m_Driver.waitFor<Screen>(0, -1, 600));
        m_Server->clearRequests();
        return dynamic_cast<Screen*>(m_Driver.screen());
    }

    // The player's state loaded again from the server, as the title does after an error.
    void reload()
    {
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
    }

    // The error of a failed request: shown, and its tap leads to the title.
    void expectErrorToTitle()
    {
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
        m_Driver.step(30);
        m_Server->clearScripts();
        ASSERT_TRUE(m_Driver.tap({velorin::SceneBase::kOverlayLayerTag, NodeTagConnecting}));
        EXPECT_TRUE(m_Driver.waitForScreen("SceneTitle", 300));
    }

    driver::RoadBlacksmithShop m_Leg{m_Driver};
};
