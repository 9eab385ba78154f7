// The hero picker: dark until a slot is being filled, the hero already in the slot and another
// of the deck refused, any other hero confirmed and handed on, and a sort that rebuilds.

#include "Layer/TavernPopupFixture.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerHeroEdit.h"

using namespace velorin;

// Taps heroes in the picker and reads its callbacks back from m_Calls as words with the hero
// index, such as "add 4". A test first names the slot to fill with selectHero(), since the blocks
// cannot be reached before that, and then taps a block. A refused hero leads to a message, while
// an allowed one leads to a detail with a yes/no question. The steps between taps let one window
// close before the next is looked for, so they cannot be shortened freely.
class LayerHeroEditTest : public TavernPopupFixture {
protected:
    LayerHeroEdit* openPicker()
    {
        return open(LayerHeroEdit::create(
                        [this] { m_Calls.push_back("close"); }, [this] { m_Calls.push_back("update"); },
                        [this](int i) { m_Calls.push_back("add " + std::to_string(i)); },
                        [this](int i) { m_Calls.push_back("change " + std::to_string(i)); },
                        [this](int i) { m_Calls.push_back("pick " + std::to_string(i)); }, LayerHeroEdit::kLayerTag),
                    LayerHeroEdit::kLayerTag);
    }
    bool tapHero(LayerHeroEdit* picker, int index)
    {
        return m_Driver.tapNode(block(picker, LayerHeroEdit::kWindowTag, index), "hero " + std::to_string(index));
    }
    bool messageShows(const std::string& key)
    {
        m_Driver.step(60); // behind a question and a detail that close first
        return showsText(Localization::getInstance()->getString(key));
    }
    bool closeMessage(LayerHeroEdit* picker)
    {
        engine::Node* dialog = picker->getChildByTag(LayerHeroEdit::kDialogTag);
        // The menu and the item inside it carry the same tag, so the item to tap is looked up as a
        // child of the node found here.
        engine::Node* menu = driver::ScreenDriver::findTagBelow(dialog, NodeTagDialogButton);
        const bool tapped = m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(NodeTagDialogButton) : nullptr, "yes");
        m_Driver.step(30);
        return tapped;
    }
    std::vector<std::string> m_Calls;
};

TEST_F(LayerHeroEditTest, NothingIsChosenBeforeASlotAndDeckMembersAreRefused)
{
    LayerHeroEdit* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->getChildByTag(LayerHeroEdit::kWindowTag)->getChildByTag(LayerHeroEdit::kDarkTag)->isVisible());
    EXPECT_FALSE(driver::ScreenDriver::reachable(block(picker, LayerHeroEdit::kWindowTag, 4)));
    picker->selectHero(0, 0); // slot 0 holds hero 0
    const struct {
        int hero;
        const char* key;
    } refusals[] = {{0, "comment_edit_cant_change_hero"}, {2, "comment_edit_cant_change_member"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.key);
        ASSERT_TRUE(tapHero(picker, r.hero));
        EXPECT_TRUE(messageShows(r.key));
        ASSERT_TRUE(closeMessage(picker));
        // A refusal leaves nothing chosen, so the next hero in the table can be tapped without
        // selecting the slot again.
        EXPECT_EQ(picker->getChosen(), -1);
    }
    EXPECT_TRUE(m_Calls.empty());
}

TEST_F(LayerHeroEditTest, AnotherHeroIsConfirmedHandedOnAndTheSlotLetGo)
{
    LayerHeroEdit* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The first argument is the hero now in the slot, -1 for none, and the second is the deck.
    picker->selectHero(-1, 1); // an empty slot of the empty second deck: every hero may go
    ASSERT_TRUE(tapHero(picker, 4));
    m_Driver.step(30);
    // "add" is reported once the detail is up, before the question has been answered.
    EXPECT_EQ(m_Calls, std::vector<std::string>{"add 4"});
    ASSERT_TRUE(m_Driver.answerYesNo(LayerHeroDetail::kYesNoTag, false));
    m_Driver.step(60); // the question closes, then the detail
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"add 4", "change 4"}));
    EXPECT_EQ(picker->getChildByTag(LayerHeroEdit::kConfirmTag), nullptr);
    // After a no the slot is still selected, so the same hero can be tapped again without another
    // selectHero().
    ASSERT_TRUE(tapHero(picker, 4));
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.answerYesNo(LayerHeroDetail::kYesNoTag, true));
    EXPECT_TRUE(messageShows("comment_edit_change_hero"));
    // "pick" comes only with the yes; the no above ended in "change".
    EXPECT_EQ(m_Calls.back(), "pick 4");
    ASSERT_TRUE(closeMessage(picker));
    EXPECT_EQ(picker->getHeroInSlot(), LayerHeroEdit::kNoSlot) << "the slot is let go";
    EXPECT_FALSE(driver::ScreenDriver::reachable(block(picker, LayerHeroEdit::kWindowTag, 4)));
}
