// The tutorial's tavern against the local game server: the two contracts and the tutorial home,
// the own hero and a declined contract, and the contracts when the rentals on offer are not the
// heroes the tavern save names.

#include "Tutorial/Scene/TutorialScreenFixture.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Tutorial/Scene/HbdSceneTutorialBar.h"
#include "Tutorial/System/TutorialProgress.h"

#include "engine/MenuItem.h"

#include <algorithm>

using namespace velorin;

namespace {

constexpr int kGem = 400;

} // namespace

class SceneTutorialBarTest : public TutorialScreenFixture {
protected:
    void placeAtTavern(const std::vector<SRental>& rentals) { placePlayer({1, 2, 3, 4, 5, 6, 7}, 3, rentals); }

    SceneTutorialBar* bar() const { return dynamic_cast<SceneTutorialBar*>(m_Driver.screen()); }

    // From the start to the list waiting for a hero.
    bool openContractList()
    {
        if (!m_Driver.start([] { return SceneTutorialBar::createScene(CmMenuMenu, false); }))
            return false;
        if (!tapTalk() || !tapTalk())
            return false;
        if (!m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqIntro, 2, 60) || !settle())
            return false;
        return m_Driver.tapNode(bar()->getAgreeButton(), "contract change") &&
               m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreePick, 120);
    }

    bool tapHero(const std::string& id)
    {
        return m_Driver.tapNode(bar()->getHeroBlock(pd->getHeroIndex(id)), "hero " + id);
    }

    bool tapDetailBack()
    {
        engine::Node* detail = findOnScreen(SceneTutorialBar::kHeroDetail);
        return settle() && m_Driver.tapNode(driver::ScreenDriver::findItemBelow(detail, LayerHeroDetail::kBackTag),
                                            "the detail's back");
    }

    // A rental hero kept: its detail, the talks the first contract has, yes, the effect, the message.
    bool contract(const std::string& id, bool first)
    {
        if (!tapHero(id) || !settle())
            return false;
        if (first && (!tapTalk() || !tapTalk()))
            return false;
        if (!answerWhenAsked(SceneTutorialBar::kYesNo, true))
            return false;
        return m_Driver.runUntil([this] { return findOnScreen(SceneTutorialBar::kDialog) != nullptr; }, 300,
                                 "the joined message") &&
               settle() && tapMessageButton();
    }

    int positionOf(const std::string& id) const
    {
        const SPlaydataHero* hero = pd->getDataHero(pd->getHeroIndex(id));
        return hero != nullptr ? hero->position : -1;
    }
};

TEST_F(SceneTutorialBarTest, TwoContractsMarkTheStepSaveThemAndLeadToTheTutorialHome)
{
    placeAtTavern({{"R81", 81, kGem}, {"R26", 26, kGem}});
    ASSERT_TRUE(openContractList());
    EXPECT_EQ(bar()->getWindowKind(), SceneTutorialBar::WindowContract);
    EXPECT_TRUE(m_Driver.showsText("契約変更"));
    // Only the rental heroes carry the arrow; the own hero does not.
    for (const char* id : {"R81", "R26"})
        EXPECT_NE(findTag(bar()->getHeroBlock(pd->getHeroIndex(id)), SceneTutorialBar::kArrow), nullptr) << id;
    EXPECT_EQ(findTag(bar()->getHeroBlock(pd->getHeroIndex("H1")), SceneTutorialBar::kArrow), nullptr);
    EXPECT_EQ(bar()->getOwnHeroIndex(), pd->getHeroIndex("H1"));

    ASSERT_TRUE(contract("R81", true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreePick, 120));
    EXPECT_EQ(positionOf("R81"), HeroPositionAgree);
    EXPECT_EQ(pd->getValCharge(), 1000u - kGem);
    // The second contract goes straight to the question.
    ASSERT_TRUE(tapHero("R26"));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreeAsk, 60));
    ASSERT_TRUE(answerWhenAsked(SceneTutorialBar::kYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneTutorialBar::kDialog) != nullptr; }, 300,
                                  "the joined message"));
    ASSERT_TRUE(settle() && tapMessageButton());

    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 600));
    EXPECT_EQ(m_Server->paths(),
              (std::vector<std::string>{"/etc/tutorial/save", "/rental/contract", "/rental/contract"}));
    const std::vector<std::string> contracts = bodiesOf("/rental/contract");
    ASSERT_EQ(contracts.size(), 2u);
    EXPECT_NE(contracts[0].find("\"trnHeroId\":\"R81\""), std::string::npos) << contracts[0];
    EXPECT_NE(contracts[1].find("\"trnHeroId\":\"R26\""), std::string::npos) << contracts[1];
    const gameserver::User user = serverUser();
    EXPECT_NE(std::find(user.tutorial.begin(), user.tutorial.end(), 8), user.tutorial.end());
    for (const gameserver::Hero& hero : user.heroes)
        EXPECT_NE(hero.status, 3) << hero.trnHeroId << " is still rented";
    EXPECT_EQ(user.gem, 1000 - 2 * kGem);
    EXPECT_EQ(positionOf("R26"), HeroPositionAgree);
}

TEST_F(SceneTutorialBarTest, TheOwnHeroOffersNoContractAndADeclinedContractIsAskedAgain)
{
    placeAtTavern({{"R81", 81, kGem}, {"R26", 26, kGem}});
    ASSERT_TRUE(openContractList());
    ASSERT_TRUE(tapHero("H1"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(talkSays("comment_tutorial_edit_4_msg1"));
    m_Driver.step(60);
    EXPECT_FALSE(hasYesNoLayer(SceneTutorialBar::kYesNo));
    EXPECT_EQ(m_Driver.seqStep(), SceneTutorialBar::AgreeCheck);
    ASSERT_TRUE(tapDetailBack());
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreePick, 120));

    ASSERT_TRUE(tapHero("R26") && settle() && tapTalk() && tapTalk());
    ASSERT_TRUE(answerWhenAsked(SceneTutorialBar::kYesNo, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneTutorialBar::kYesNo); }, 120, "asked again"));
    EXPECT_TRUE(talkSays("comment_tutorial_edit_3_msg4"));
    EXPECT_EQ(positionOf("R26"), HeroPositionRental);
    EXPECT_TRUE(m_Server->paths().empty()) << "the tavern itself sends nothing";
}

TEST_F(SceneTutorialBarTest, TheContractAppliesAtOnceBeforeTheEffect)
{
    placeAtTavern({{"R81", 81, kGem}, {"R26", 26, kGem}});
    ASSERT_TRUE(openContractList());
    ASSERT_TRUE(tapHero("R81") && settle() && tapTalk() && tapTalk());
    ASSERT_TRUE(answerWhenAsked(SceneTutorialBar::kYesNo, true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreeEffect, 120));
    EXPECT_EQ(positionOf("R81"), HeroPositionAgree);
    EXPECT_EQ(pd->getValCharge(), 1000u - kGem);
    EXPECT_NE(findOnScreen(SceneTutorialBar::kEffectLayer), nullptr);
}

// The tavern save names heroes 81 and 26. A rental it does not find is skipped: a contract with
// an empty id is one a checking server refuses on every try, which would leave the player on the
// tavern for good.
TEST_F(SceneTutorialBarTest, RentalsOtherThanTheSavedOnesAreNeverSentWithAnEmptyId)
{
    const struct Case {
        std::vector<SRental> rentals;
        std::vector<std::string> paths;
    } cases[] = {
        {{{"R41", 41, kGem}, {"R55", 55, kGem}}, {"/etc/tutorial/save"}},
        {{{"R55", 55, kGem}, {"R81", 81, kGem}}, {"/etc/tutorial/save", "/rental/contract"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rentals[0].id + ", " + c.rentals[1].id);
        placeAtTavern(c.rentals);
        ASSERT_TRUE(openContractList());
        ASSERT_TRUE(contract(c.rentals[0].id, true));
        ASSERT_TRUE(
            m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreePick, 120));
        ASSERT_TRUE(contract(c.rentals[1].id, false));
        ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 600));
        EXPECT_EQ(m_Server->paths(), c.paths);
        for (const std::string& body : bodiesOf("/rental/contract"))
            EXPECT_EQ(body.find("\"trnHeroId\":\"\""), std::string::npos) << body;
        const gameserver::User user = serverUser();
        EXPECT_NE(std::find(user.tutorial.begin(), user.tutorial.end(), 8), user.tutorial.end());
    }
}

// With a single rental hero on offer the lesson has nothing more to keep after it: it ends there
// rather than waiting for a second contract that cannot be made.
TEST_F(SceneTutorialBarTest, ASingleRentalHeroEndsTheLessonAfterItsContract)
{
    placeAtTavern({{"R81", 81, kGem}});
    ASSERT_TRUE(openContractList());
    ASSERT_TRUE(contract("R81", true));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 600));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/etc/tutorial/save", "/rental/contract"}));
}

// The tavern save marks the step before it sends the contracts: a contract that fails leaves the
// step marked, so the title resumes at the tutorial home (the gifts), not at the tavern again.
TEST_F(SceneTutorialBarTest, AFailedContractOfTheSaveResumesAfterTheTavern)
{
    placeAtTavern({{"R81", 81, kGem}, {"R26", 26, kGem}});
    ASSERT_TRUE(openContractList());
    ASSERT_TRUE(contract("R81", true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBar>(SceneTutorialBar::SeqAgreement, SceneTutorialBar::AgreePick, 120));
    failOnce("/rental/contract");
    ASSERT_TRUE(contract("R26", false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 600, "the save's error"));
    EXPECT_EQ(m_Driver.screenName(), "SceneTutorialBar");
    // A restart loads what the server kept.
    for (const SStartLoad& load : startLoads()) {
        ASSERT_TRUE(load.send(*net, *pd)) << load.label;
        ASSERT_TRUE(pump()) << load.label;
    }
    EXPECT_EQ(tutorialProgress(*pd).place, ETutorialPlace::HomeFifth);
}
