// The friend search popup: the own code shown, nothing handed on before the box reported a
// code, the last reported code handed on once per half second, and back.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerFriendSearch.h"

#include "engine/InputHooks.h"

using namespace velorin;

// Walks the friend search popup through one visit, with callbacks that record the codes handed on
// and the number of backs. An early tap on search plays its sound but hands on nothing, text
// entered through the input hook is then filtered, and an accepted search locks the button for a
// while. The steps build on each other: the typed code stays in the box and is handed on again
// after the lock.
TEST_F(PopupFixture, TheFriendSearchHandsOnTheLastReportedCodeOnce)
{
    std::vector<std::string> searched;
    int backs = 0;
    auto* popup = open(LayerFriendSearch::create([&searched](const std::string& code) { searched.push_back(code); },
                                                 [&backs] { ++backs; }, LayerFriendSearch::kLayerTag),
                       LayerFriendSearch::kLayerTag);
    ASSERT_NE(popup, nullptr);
    engine::Node* panel =
        popup->getChildByTag(LayerFriendSearch::kWindowTag)->getChildByTag(LayerFriendSearch::kPanelTag);
    EXPECT_EQ(labelText(panel, LayerFriendSearch::kOwnCodeTag),
              Localization::getInstance()->getString("word_your_id") + " : " + pd->getUserCode());
    const std::initializer_list<int> search = {LayerFriendSearch::kLayerTag, LayerFriendSearch::kWindowTag,
                                               LayerFriendSearch::kPanelTag, LayerFriendSearch::kSearchMenuTag,
                                               LayerFriendSearch::kSearchMenuTag};
    // The count is taken before the tap, so only the difference matters.
    const int sounds = plays(1);
    ASSERT_TRUE(tapPopup(search));
    EXPECT_TRUE(searched.empty()) << "nothing typed yet";
    EXPECT_EQ(plays(1), sounds + 1);
    // Letters are dropped one by one and the rest is kept: 12ab34 leaves 1234.
    ASSERT_TRUE(engine::InputHooks::typeInto(popup->getEditBox(), "12ab34"));
    EXPECT_EQ(popup->getTypedCode(), "1234") << "the box takes digits";
    ASSERT_TRUE(tapPopup(search));
    EXPECT_TRUE(refusedTap({SceneBase::kOverlayLayerTag, LayerFriendSearch::kLayerTag, LayerFriendSearch::kWindowTag,
                            LayerFriendSearch::kPanelTag, LayerFriendSearch::kSearchMenuTag,
                            LayerFriendSearch::kSearchMenuTag}))
        << "locked for half a second";
    EXPECT_EQ(searched, std::vector<std::string>{"1234"});
    // Forty steps outlast the half second; the next tap hands on the code again without new
    // typing, which makes two entries.
    m_Driver.step(40);
    ASSERT_TRUE(tapPopup(search));
    EXPECT_EQ(searched.size(), 2u);
    ASSERT_TRUE(tapPopup({LayerFriendSearch::kLayerTag, LayerFriendSearch::kWindowTag, 2400001, 2400001}));
    EXPECT_EQ(backs, 1);
}
