// The request tester against the local game server: every button sends its request once with the
// table's arguments, tag 43 sends nothing, and a refusal shows only in the log.
#include "Debug/DebugFixture.h"

#include "Debug/HbdLayerDebugSocket.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <array>

using velorin::LayerDebugSocket;

namespace {

// Taps the request tester's buttons and compares what the local server recorded with kExpected,
// whose index is the button's tag. For each tag the server's list is emptied, the button tapped,
// the answer awaited and the button's lock waited out, in that order, so the next tap meets an
// idle connection and an unlocked button. The refusal test goes past the buttons and calls
// fireRequest directly, and the placement test needs neither server nor layer.
class LayerDebugSocketTest : public DebugFixture {
protected:
    // The buttons lie one level down, so the tag is searched among the children of each of the
    // layer's children. The first match wins; nullptr means that no child holds the tag.
    engine::Node* button(LayerDebugSocket* layer, int tag) const
    {
        for (engine::Node* child : layer->getChildren()) {
            if (engine::Node* item = child->getChildByTag(tag); item != nullptr && child != layer)
                return item;
        }
        return nullptr;
    }
};

// Tag by tag: the path the request goes to, and a fragment of its arguments where it has some.
struct SExpected {
    // Null marks a tag that sends nothing; its fragment is null too and must not reach the string
    // search.
    const char* path;
    // Searched for anywhere in the request's JSON text, so neither its position nor the other
    // arguments are fixed by the table.
    const char* fragment;
};
// The order is the contract: entry 8 belongs to the button with tag 8. Too many entries do not
// compile, but too few leave null entries at the end, which the test would read as buttons that
// send nothing.
constexpr std::array<SExpected, LayerDebugSocket::kButtonCount> kExpected = {{
    {"/common/version", ""},
    {"/common/mode", ""},
    {"/common/date", ""},
    {"/user/save", ""},
    {"/user/login", ""},
    {"/user/mod", ""},
    {"/user/get", ""},
    {"/user/punitive/get", ""},
    {"/user/punitive/save", "4"},
    {"/rental/list", ""},
    {"/rental/get", "654"},
    {"/rental/new", ""},
    {"/rental/start", "654"},
    {"/rental/end", "654"},
    {"/rental/contract", "321"},
    {"/rental/possession", ""},
    {"//bar/member/add", "432"},
    {"//bar/member/del", ""},
    {"/notice/list", ""},
    {"/present/list", ""},
    {"/present/detail", "234"},
    {"/present/receive", "[\"234\",\"567\",\"890\",\"123\",\"456\",\"789\",\"012\"]"},
    {"/giftcode/receive", "567"},
    {"/mission/quest/list", ""},
    {"/mission/quest/detail", "6"},
    {"/event/list", ""},
    {"/result/save", "753951456"},
    {"/result/point2friend", "6666"},
    {"/result/point2user", "6666"},
    {"/friend/list", "2"},
    {"/friend/attendant", ""},
    {"/friend/detail", "2468"},
    {"/friend/request", "2468"},
    {"/friend/answer", "2468"},
    {"/friend/release", "2468"},
    {"/friend/search", "56852"},
    {"/bar/member/list", "2"},
    {"/bar/member/sale", "745"},
    {"/bar/deck/choice", "5"},
    {"/blacksmith/strengthening", "264"},
    {"/blacksmith/item/list", ""},
    {"/blacksmith/item/sale", "1024"},
    {"/shop/life/recovery", "555"},
    {nullptr, nullptr},
    {"/shop/bar/buy", "777"},
    {"/shop/itembox/buy", "777"},
    {"/library/brave", ""},
    {"/library/monster", ""},
    {"/log/start", "999"},
    {"/charge_log/charge", "222"},
    {"/etc/tutorial/save", ""},
    {"/etc/tutorial/get", ""},
    {"/etc/data/save", "いろはにほへとちりぬるを"},
    {"/etc/data/get", ""},
}};

TEST_F(LayerDebugSocketTest, EveryButtonSendsItsRequestOnceWithTheTablesArguments)
{
    auto* layer = LayerDebugSocket::create();
    ASSERT_NE(layer, nullptr);
    debugTop()->addChild(layer, velorin::LayerDebugTop::kSubLayerZ);
    m_Driver.step();
    for (int tag = 0; tag < LayerDebugSocket::kButtonCount; ++tag) {
        // Emptied for each tag, so the list read below holds this button's requests alone.
        m_Server->clearRequests();
        const int clicks = plays(1);
        ASSERT_TRUE(m_Driver.tapNode(button(layer, tag), "tester button " + std::to_string(tag))) << tag;
        // The button locks for half a second; the request is answered within the next frames.
        m_Driver.runUntil([this] { return !net->getIsNetProcess(); }, 120, "the request's answer");
        // At 60 frames a second half a second is 30 frames; the 31st takes the button past its
        // lock before the next pass.
        m_Driver.step(31);
        EXPECT_EQ(plays(1), clicks + 1) << tag;
        const auto seen = m_Server->requests();
        const SExpected& expected = kExpected[static_cast<size_t>(tag)];
        // Has to come before the checks below, which expect a request and use both pointers.
        if (expected.path == nullptr) {
            EXPECT_TRUE(seen.empty()) << "tag 43 sends nothing";
            continue;
        }
        // Registering a device (tag 3) logs the new account in as well.
        ASSERT_EQ(seen.size(), tag == 3 ? 2u : 1u) << tag;
        // The registration itself is seen[0] and is compared with the table below; the login
        // follows as seen[1].
        if (tag == 3) {
            EXPECT_EQ(seen[1].path, "/user/login");
        }
        EXPECT_EQ(seen[0].path, expected.path) << tag;
        EXPECT_NE(seen[0].jsonData.find(expected.fragment), std::string::npos)
            << tag << ": " << seen[0].jsonData;
    }
}

TEST_F(LayerDebugSocketTest, ASecondRequestWhileOneIsInFlightIsRefusedAndOnlyLogged)
{
    // The sink is switched before the captured text is cleared, so the search at the end sees only
    // lines logged by this test.
    engine::Log::setSink(engine::LogSink::Capture);
    engine::Log::clearCaptured();
    EXPECT_TRUE(LayerDebugSocket::fireRequest(0));
    // No frame runs between the two calls, so the first request is still in flight and this one is
    // turned down at once.
    EXPECT_FALSE(LayerDebugSocket::fireRequest(2));
    EXPECT_FALSE(LayerDebugSocket::fireRequest(LayerDebugSocket::kNoRequestTag));
    m_Driver.runUntil([this] { return !net->getIsNetProcess(); }, 120, "the first answer");
    // A single path shows that neither refused call reached the server.
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/common/version"});
    EXPECT_TRUE(engine::Log::contains("ERR:double transmission."));
}

TEST(LayerDebugSocketPlaces, ButtonsFillColumnsOf45PixelRows)
{
    float x = 0;
    float y = 0;
    // (1136 - 90) / 45 = 23.2 rows a column.
    LayerDebugSocket::buttonPlace(0, 1136, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // 23 * 45 = 1035 is still below the column height of 1136 - 90 = 1046, so this button stays in
    // column 0.
    LayerDebugSocket::buttonPlace(23, 1136, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1035);
    // 24 * 45 = 1080 passes 1046: one column of 170 to the right, with the remainder 34 as y.
    // Later columns therefore do not start at 0.
    LayerDebugSocket::buttonPlace(24, 1136, x, y);
    EXPECT_EQ(x, 170);
    EXPECT_EQ(y, 45 * 24 - 1046);
    // 53 * 45 = 2385 holds 1046 twice, so x is 2 * 170 = 340 and y is 2385 - 2092 = 293.
    LayerDebugSocket::buttonPlace(53, 1136, x, y);
    EXPECT_EQ(x, 340);
    EXPECT_EQ(y, 45 * 53 - 2 * 1046);
}

} // namespace
