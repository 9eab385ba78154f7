// The time check after a return to the foreground, alone and meeting a running save.

#include "Scene/ScreenFixture.h"
#include "support/ScopedTimeZone.h"

#include "Layer/HbdLayerConnecting.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/Network/HbdNetTime.h"

using namespace velorin;

namespace {

// Far from the 100 the tests start the clock with, so the clock's value tells whether the server's
// date was taken over.
constexpr int64_t kServerNow = 1767000000; // 2025-12-29 09:20:00 UTC

// Scripts a reply for one request only. The body stays empty for kinds that need none, such as the
// HTTP error.
gameserver::WallClockAnswer answer(gameserver::WallClockAnswer::Kind kind, const std::string& body = {})
{
    gameserver::WallClockAnswer scripted;
    scripted.kind = kind;
    scripted.body = body;
    scripted.times = 1;
    return scripted;
}

} // namespace

// Drives the time check that onEnterForeground starts on a TestScreen, with the server's time
// fixed and the client's clock started at 100. Each test steps frames until the check or the save
// around it ends, then compares the requests in order. The clock, the save kind and the wait layer
// show whether the check succeeded, failed or gave way to a save.
class SceneBaseForegroundTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAndLoad();
        m_Server->setNow(kServerNow);
        pd->setTimerVisible(true);
        NetTime::getInstance()->startTime(100);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the zone covers the
    // whole test.
    testing_support::ScopedTimeZone m_Zone{"UTC"};
};

TEST_F(SceneBaseForegroundTest, TheCheckRestartsTheServerClockOrShowsTheError)
{
    using Kind = gameserver::WallClockAnswer::Kind;
    struct Case {
        const char* what;
        bool scripted;
        gameserver::WallClockAnswer reply;
        bool ok;
    };
    // The last two replies arrive with status OK, so only the date itself can make the check fail.
    // The first case is not scripted and its empty reply goes unused.
    const Case cases[] = {
        {"the server's date", false, {}, true},
        {"an HTTP error", true, answer(Kind::HttpError), false},
        {"a date that is no time", true, answer(Kind::Body, R"({"status":"OK","results":{"date":"garbage"}})"), false},
        {"a date before the epoch", true,
         answer(Kind::Body, R"({"status":"OK","results":{"date":"1960/01/01 00:00:00"}})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Server->clearScripts();
        m_Server->clearRequests();
        if (c.scripted)
            m_Server->script("/common/date", c.reply);
        // The successful case leaves the clock at kServerNow. Without this reset the failing cases
        // could not show that the clock stayed at 100.
        NetTime::getInstance()->startTime(100);
        TestScreen* screen = startScreen(SaveTypeHome, SaveModeNormal);
        m_Driver.step();
        screen->onEnterForeground();
        // No frame has run since the call, so the kind must change within onEnterForeground
        // itself.
        EXPECT_EQ(screen->getSaveKind(), SaveKindForeground);
        // Success ends with the kind back at none, failure with step -1. Waiting for the first
        // alone would time out in every failing case.
        ASSERT_TRUE(
            m_Driver.runUntil([&] { return screen->getSaveKind() == SaveKindNone || screen->getBaseSeqStep() == -1; },
                              20, "the time check"));
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/common/date"});
        auto* layer = dynamic_cast<LayerConnecting*>(m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
        if (c.ok) {
            EXPECT_EQ(NetTime::getInstance()->getTimeSec(), kServerNow);
            EXPECT_EQ(layer, nullptr) << "the wait layer closes";
        } else {
            EXPECT_EQ(NetTime::getInstance()->getTimeSec(), 100);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getState(), LayerConnecting::StateError);
        }
    }
}

// A return to the foreground while the tavern saves: the member request in flight is answered,
// the time check runs, then the save goes on where it stood and the scene change still comes.
TEST_F(SceneBaseForegroundTest, AReturnDuringASaveResumesTheSaveAfterTheCheck)
{
    // Without the flag there is nothing to save, and the scene change would come with no member
    // requests to interrupt.
    pd->saveSetFlag();
    TestScreen* screen = startScreen(SaveTypeBar, SaveModeNormal);
    screen->goTo(NextSceneHome);
    // The count matters: the return has to fall while a request is in flight, which the next
    // assertion confirms.
    m_Driver.step(5); // the kind is chosen, the first member answered, the second sent
    ASSERT_TRUE(net->getIsNetProcess()) << "the second member request is in flight";
    screen->onEnterForeground();
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 120));

    // 2 requests before the check and 10 after it make the 12 deck places, so the interrupted save
    // neither repeats nor skips one.
    std::vector<std::string> expected(2, "//bar/member/del");
    expected.push_back("/common/date");
    expected.insert(expected.end(), 10, "//bar/member/del");
    expected.push_back("/bar/deck/choice");
    EXPECT_EQ(m_Server->paths(), expected);
    EXPECT_EQ(NetTime::getInstance()->getTimeSec(), kServerNow);
    EXPECT_FALSE(pd->getSaveFlag());
}

// A save asked for during the time check runs after it; a save that failed keeps its error.
TEST_F(SceneBaseForegroundTest, ASaveAskedForDuringTheCheckRunsAfterItAndAFailedSaveStays)
{
    pd->saveSetFlag();
    TestScreen* screen = startScreen(SaveTypeHome, SaveModeTutorial);
    m_Driver.step();
    screen->onEnterForeground();
    // No frame runs between the return and this call, so the save is asked for while the check is
    // still under way. The date request must therefore come first in the list below.
    screen->goTo(NextSceneHome);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 120));
    EXPECT_EQ(m_Server->paths(),
              (std::vector<std::string>{"/common/date", "/user/mod", "/user/get", "/etc/tutorial/save"}));

    m_Server->clearRequests();
    // Scripted before the new screen starts its save, so that the save's first request fails.
    m_Server->script("/user/mod", answer(gameserver::WallClockAnswer::Kind::HttpError));
    pd->saveSetFlag();
    screen = startScreen(SaveTypeHome, SaveModeTutorial);
    screen->goTo(NextSceneHome);
    ASSERT_TRUE(m_Driver.runUntil([&] { return screen->getBaseSeqStep() == -1; }, 20, "the failure"));
    screen->onEnterForeground();
    // Gives a wrongly started check time to send its request. The kind must stay that of the
    // failed save, and /common/date must not appear.
    m_Driver.step(10);
    EXPECT_EQ(screen->getSaveKind(), SaveKindTutoHome);
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/user/mod"});
    auto* layer = dynamic_cast<LayerConnecting*>(m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getState(), LayerConnecting::StateError);
}
