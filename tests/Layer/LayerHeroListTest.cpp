// The hero list: a tap reaches the opener one frame later, one at a time, and a sale's rebuild
// lays out one block fewer in the same content size.

#include "Layer/TavernPopupFixture.h"

#include "Layer/HbdLayerHeroList.h"

using namespace velorin;

// Opens the hero list over the fixture's heroes and checks how taps are handed to the opener and
// how many blocks are laid out. A tap is held until the next frame, so the tests step frames
// before they read what was chosen. After the player's data changes, updateScroll() has to be
// called for the blocks to follow.
class LayerHeroListTest : public TavernPopupFixture {};

TEST_F(LayerHeroListTest, ATapReachesTheOpenerOnceAFrameLater)
{
    std::vector<int> chosen;
    LayerHeroList* list = open(LayerHeroList::create(
                                   {"edit_titlebg_00.png", "title_hero_check"}, {},
                                   [&chosen](int i) { chosen.push_back(i); }, LayerHeroList::kLayerTag),
                               LayerHeroList::kLayerTag);
    ASSERT_NE(list, nullptr);
    // Two taps in one frame: the second finds the first still pending.
    for (int index : {6, 2}) {
        engine::Node* hero = block(list, LayerHeroList::kWindowTag, index);
        ASSERT_TRUE(driver::ScreenDriver::reachable(hero));
        // Touches are given in world coordinates, so the centre of the block is converted from its
        // own space first.
        const engine::Vec2 at = hero->convertToWorldSpace(
            engine::Vec2(hero->getContentSize().width / 2, hero->getContentSize().height / 2));
        // Both heroes are touched with no step in between, which puts the two taps in one frame.
        m_Driver.touch(engine::Event::TouchPhase::Began, at.x, at.y);
        m_Driver.touch(engine::Event::TouchPhase::Ended, at.x, at.y);
    }
    m_Driver.step(1);
    EXPECT_EQ(chosen, std::vector<int>{6});
    m_Driver.step(2);
    EXPECT_EQ(chosen, std::vector<int>{6}) << "the second tap came while the first was pending";

    engine::ScrollView* view = HeroGrid::viewOf(list->getChildByTag(LayerHeroList::kWindowTag));
    ASSERT_NE(view, nullptr);
    // Taken before the deletion, because updateScroll() lays the content out again; the blocks go
    // from 8 to 7 while this height must stay.
    const float inner = view->getInnerContainerSize().height;
    pd->deleteHero(std::string("H6"));
    list->updateScroll();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 7u);
    EXPECT_EQ(view->getInnerContainerSize().height, inner);
}

TEST_F(LayerHeroListTest, FiveHeroesMakeOneRowWithoutAScrollBar)
{
    while (pd->getHeroNum() > 5)
        pd->deleteHero(pd->getHeroNum() - 1);
    LayerHeroList* list =
        open(LayerHeroList::create({"edit_titlebg_00.png", "title_hero_check"}, {}, {}, LayerHeroList::kLayerTag),
             LayerHeroList::kLayerTag);
    ASSERT_NE(list, nullptr);
    engine::Node* window = list->getChildByTag(LayerHeroList::kWindowTag);
    EXPECT_EQ(window->getChildByTag(HeroGrid::kScrollBarTag), nullptr);
    EXPECT_EQ(HeroGrid::viewOf(window)->getInnerContainer()->getChildrenCount(), 5u);
}
