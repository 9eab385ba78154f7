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
    Screen* startScreen(velorin::ENextScene target)
    {
        EXPECT_TRUE(
            m_driver.start([target] { return velorin::SceneFactory::create(target, velorin::CmMenuMenu, false); }));
        EXPECT_TRUE(m_driver.waitFor<Screen>(0, -1, 600));
        m_server->clearRequests();
        return dynamic_cast<Screen*>(m_driver.screen());
    }

    gameserver::User serverUser()
    {
        gameserver::User copy;
        m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            copy = users.at(pd->getUserUUID());
        });
        return copy;
    }

    // The decoded bodies of the requests to the path, in order.
    std::vector<std::string> bodies(const std::string& path) const
    {
        std::vector<std::string> found;
        for (const gameserver::SeenRequest& request : m_server->requests()) {
            if (request.path == path)
                found.push_back(request.jsonData);
        }
        return found;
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
        ASSERT_TRUE(m_driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
        m_driver.step(30);
        m_server->clearScripts();
        ASSERT_TRUE(m_driver.tap({velorin::SceneBase::kOverlayLayerTag, velorin::NodeTagConnecting}));
        EXPECT_TRUE(m_driver.waitForScreen("SceneTitle", 300));
    }

    driver::RoadBlacksmithShop m_leg{m_driver};
};
