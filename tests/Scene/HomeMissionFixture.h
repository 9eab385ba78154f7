#pragma once

// Home and quest selection against the local game server: a player past the tutorial (own hero
// and a full first deck, stage-1 clear count 3), the home screen started and idle.

#include "Scene/ScreenFixture.h"

#include "Layer/HbdLayerCharge.h"
#include "Layer/HbdLayerConnecting.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneHome.h"
#include "Scene/HbdSceneMission.h"
#include "System/HbdPlaydata.h"
#include "driver/QuestWalk.h"

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "support/ServerUser.h"

#include <functional>
#include <string>
#include <vector>

class HomeMissionFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logIn();
        m_Server->withState([this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gameserver::User& user = users.at(pd->getUserUUID());
            user.heroes = {{"H1", 0, 1, 3}, {"H2", 0, 5, 2}, {"H3", 0, 26, 2}};
            user.myHeroId = "H1";
            user.decks[0] = {"H1", "H2", "H3"};
            user.mileage = 5000;
            user.gem = 300;
            prepareUser(user);
        });
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
        pd->setClearQuest(1, 3);
        pd->setReadGameNotice(true);
        pd->setReadReceiveFriend(true);
        m_Server->clearRequests();
    }

    // A test's own changes to the server's player before the loads.
    virtual void prepareUser(gameserver::User&) {}

    // The server's own record of the player.
    gameserver::User serverUser() { return testing_support::serverUserOf(*m_Server, pd->getUserUUID()); }

    // The decoded bodies of the requests to the path, in order.
    std::vector<std::string> bodiesOf(const std::string& path) const
    {
        std::vector<std::string> bodies;
        for (const gameserver::SeenRequest& request : m_Server->requests())
            if (request.path == path)
                bodies.push_back(request.jsonData);
        return bodies;
    }

    // The home screen started and idle after its checks and start requests.
    velorin::SceneHome* startHome()
    {
        EXPECT_TRUE(m_Driver.start([&] { return velorin::SceneHome::createScene(CmMenuMenu, false); }));
        EXPECT_TRUE(m_Driver.waitFor<velorin::SceneHome>(velorin::SceneHome::SeqInit, -1, 600));
        return dynamic_cast<velorin::SceneHome*>(m_Driver.screen());
    }

    bool tapTab(int index) { return m_Driver.tapTab(index); }

public:
    // The first node with the tag under the root, depth first.
    static engine::Node* findTag(engine::Node* root, int tag) { return driver::ScreenDriver::findTagBelow(root, tag); }

protected:
    engine::Node* findOnScreen(int tag) { return findTag(m_Driver.screen(), tag); }

    // The button of the message dialog on the screen.
    bool tapMessageButton()
    {
        engine::Node* dialog = findOnScreen(NodeTagDialog);
        if (dialog == nullptr)
            dialog = findTag(m_Driver.screen()->getOverlayLayer(), NodeTagDialog);
        engine::Node* menu = findTag(dialog, NodeTagDialogButton);
        return m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(NodeTagDialogButton) : nullptr, "message button");
    }

    // The yes/no layer with the window tag that still takes an answer (one closing does not).
    engine::Node* openYesNoWindow(int windowTag, engine::Node* root = nullptr)
    {
        return driver::ScreenDriver::yesNoWindowBelow(root != nullptr ? root : m_Driver.scene(), windowTag);
    }

    bool hasYesNoLayer(int windowTag) { return openYesNoWindow(windowTag) != nullptr; }

    // An answer of the yes/no layer whose window has the tag.
    bool answerYesNoLayer(int windowTag, bool yes) { return m_Driver.answerYesNo(windowTag, yes); }

    // Whether the network-wait layer shows its error.
    bool showsNetworkError() const
    {
        auto* layer = dynamic_cast<velorin::LayerConnecting*>(
            m_Driver.find({velorin::SceneBase::kOverlayLayerTag, NodeTagConnecting}));
        return layer != nullptr && layer->getState() == velorin::LayerConnecting::StateError;
    }

    void failOnce(const std::string& path)
    {
        gameserver::WallClockAnswer fault;
        fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
        fault.times = 1;
        m_Server->script(path, fault);
    }

    // The first UI button showing the picture that a finger can reach, depth first.
    static engine::Button* findButton(engine::Node* root, const std::string& picture)
    {
        return driver::ScreenDriver::findButtonBelow(root, picture);
    }

    bool tapButton(const std::string& picture) { return m_Driver.tapButton(picture); }

    // Waits for the gem shop's products, then buys the first bag (100 gems).
    bool buyFirstGemBag()
    {
        auto list = [this] {
            // The buttons live in the scroll view's inner container.
            return dynamic_cast<engine::ScrollView*>(
                m_Driver.find({velorin::SceneBase::kOverlayLayerTag, 1100001, velorin::LayerCharge::kWindowTag,
                               velorin::LayerCharge::kScrollViewTag}));
        };
        if (!m_Driver.runUntil(
                [&list] { return list() != nullptr && list()->getChildByTag(velorin::LayerCharge::kBuyButtonTag); },
                300, "the gem shop"))
            return false;
        m_Driver.step(30);
        m_Server->clearRequests();
        return m_Driver.tapNode(list()->getChildByTag(velorin::LayerCharge::kBuyButtonTag), "the first bag");
    }

    // From the idle home to the open start question of the quest at stage position 3.
    velorin::SceneMission* goToQuestQuestion()
    {
        return m_QuestWalk.toQuestQuestion(3) ? m_QuestWalk.mission() : nullptr;
    }

    driver::QuestWalk m_QuestWalk{m_Driver};
};
