#pragma once

// The tutorial's screens against the local game server: a player whose tutorial steps and
// stage-1 clear count put them where a test starts the screen, with the own hero, two rental
// heroes and a first deck of the three, loaded as the title loads.

#include "Scene/HomeMissionFixture.h"

#include "System/HbdPlaydata.h"
#include "Utility/archive/AtcPassword.h"
#include "support/ServerUser.h"

#include <initializer_list>
#include <string>
#include <vector>

class TutorialScreenFixture : public HomeMissionFixture {
protected:
    void SetUp() override
    {
        HomeMissionFixture::SetUp();
        // The text tables of the packages are archives: the talks' texts are read from them.
        Localization::setCipher(atcConfiguredPassword(), "vle");
        Localization::deleteInstance();
    }

    struct SRental {
        std::string id;
        int heroId;
        int gem;
    };

    // The player as the server keeps them, then the title's loads; the requests cleared.
    void placePlayer(std::initializer_list<int> steps, int cleared, const std::vector<SRental>& rentals,
                     int gold = 5000, int gems = 1000)
    {
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gameserver::User& user = users.at(pd->getUserUUID());
            user.heroes = {{"H1", 0, m_OwnHero, 1, 0, 0, 1, 2001}};
            user.myHeroId = "H1";
            user.decks = {};
            user.decks[0][0] = "H1";
            size_t place = 1;
            for (const SRental& rental : rentals) {
                user.heroes.push_back({rental.id, 3, rental.heroId, 1, 0, 0, 0, 0, rental.gem, 4102444800});
                if (place < 3)
                    user.decks[0][place++] = rental.id;
            }
            user.quests.clear();
            for (int quest = 1; quest <= cleared; ++quest) {
                user.quests[quest].status = 2;
                user.quests[quest].challenge = 1;
                user.quests[quest].clear = 1;
            }
            user.tutorial.assign(steps.begin(), steps.end());
            user.mileage = gold;
            user.gem = gems;
        });
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
        pd->setReadGameNotice(true);
        pd->setReadReceiveFriend(true);
        m_Server->clearRequests();
    }

    // The server's copy of the player.
    gameserver::User serverUser() { return testing_support::serverUserOf(*m_Server, pd->getUserUUID()); }

    std::vector<std::string> bodiesOf(const std::string& path) const
    {
        std::vector<std::string> bodies;
        for (const gameserver::SeenRequest& request : m_Server->requests())
            if (request.path == path)
                bodies.push_back(request.jsonData);
        return bodies;
    }

    // The guide's talk, tapped away once it shows.
    static constexpr int kTalkWindow = NodeTagDialogWindow;
    static constexpr int kNextPageMark = NodeTagDialogNextIcon;
    // The guide's talk that waits for a tap (it shows the next-page mark), tapped on its window,
    // where a finger reading it would tap.
    bool tapTalk()
    {
        auto waiting = [this] {
            engine::Node* window = findTag(talk(), kTalkWindow);
            return window != nullptr && window->getChildByTag(kNextPageMark) != nullptr;
        };
        return m_Driver.runUntil(waiting, 120, "a talk that waits for a tap") &&
               m_Driver.tap({velorin::SceneBase::kOverlayLayerTag, NodeTagTalkDialog, kTalkWindow});
    }
    engine::Node* talk() const { return m_Driver.find({velorin::SceneBase::kOverlayLayerTag, NodeTagTalkDialog}); }
    // Whether the talk on screen shows the key's text.
    bool talkSays(const std::string& key) const
    {
        engine::Node* shown = talk();
        if (shown == nullptr)
            return false;
        const std::string text = Localization::getInstance()->getString(key);
        for (const std::string& label : m_Driver.labelTexts(shown))
            if (!text.empty() && label.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Waits for the yes/no layer with the window tag, lets it open, and answers.
    bool answerWhenAsked(int windowTag, bool yes)
    {
        return m_Driver.runUntil([this, windowTag] { return hasYesNoLayer(windowTag); }, 240, "the question") &&
               settle() && answerYesNoLayer(windowTag, yes);
    }
    bool settle()
    {
        m_Driver.step(30);
        return true;
    }

    // The master number of the hero the player chose in the prologue.
    int m_OwnHero = 1;
};
