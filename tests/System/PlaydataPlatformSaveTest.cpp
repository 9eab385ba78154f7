/*
 * Saves and loads player data through a desktop activity and a real file instead of the in-memory
 * functions other tests use. Each test starts with an empty folder, a new activity with its
 * natives registered, and no Playdata instance. Saving, dropping the instance and loading into a
 * new one shows that the values came from the file and not from memory.
 */
#include "System/HbdPlaydata.h"
#include "System/Network/NetTimeSource.h"

#include "Platform/AndroidJni.h"
#include "Platform/PifPost.h"
#include "activity/DesktopActivity.h"
#include "activity/Env.h"
#include "engine/FileUtils.h"
#include "engine/MainQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

// The save document through the activity's own save-bytes calls, in a folder of this test's own.
class PlaydataPlatformSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        activity::Env::shared().reset();
        engine::MainQueue::shared().clear();
        pif::PifPost::clearAll();
        // The process id keeps parallel runs apart. Tests in one process share the name, so the
        // folder is removed before use as well as afterwards.
        m_Root = std::filesystem::temp_directory_path() / ("playdata-save-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        m_Activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass});
        AndroidJni::registerNatives();
        setNetTimeSource([] { return 4000LL; });
        // Empty functions replace any that an earlier fixture installed, so saves go to the
        // activity. Dropping the instance then makes the next getInstance start without old state.
        Playdata::setSaveStorage({}, {});
        Playdata::deleteInstance();
    }
    void TearDown() override
    {
        // The instance goes first, while the activity it saves through still exists.
        Playdata::deleteInstance();
        setNetTimeSource({});
        m_Activity.reset();
        activity::Env::shared().reset();
        std::filesystem::remove_all(m_Root);
    }
    std::string storedBytes() const
    {
        // A missing file gives an empty string, so callers check for empty before they look at the
        // content.
        std::ifstream in(m_Activity->playDataPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_Root;
    std::unique_ptr<activity::DesktopActivity> m_Activity;
};

TEST_F(PlaydataPlatformSaveTest, SavesAndLoadsThroughTheActivity)
{
    Playdata* pd = Playdata::getInstance();
    EXPECT_FALSE(pd->load()); // first run: nothing stored
    pd->setUserUUID("dev-42");
    pd->setValStamina(2);
    pd->readNotice(9);
    pd->saveDoIfFlag();
    ASSERT_FALSE(pd->getSaveFlag());
    const std::string bytes = storedBytes();
    ASSERT_FALSE(bytes.empty());
    // The stored block includes the closing zero byte of the document.
    EXPECT_EQ(bytes.back(), '\0');

    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getUserUUID(), "dev-42");
    EXPECT_EQ(pd->getValStamina(), 2);
    // Matches the pinned server time, so the stamina date is saved along with the value.
    EXPECT_EQ(pd->getUserInfo().staminaDate, 4000);
    EXPECT_TRUE(pd->isReadNotice(9));

    // A stored block cut in half reads as nothing: the defaults stay.
    {
        std::ofstream out(m_Activity->playDataPath(), std::ios::binary | std::ios::trunc);
        out << bytes.substr(0, bytes.size() / 2);
    }
    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    EXPECT_FALSE(pd->load());
    EXPECT_EQ(pd->getUserUUID(), "");
    // 10 is the value of a fresh instance; the 2 saved earlier must not come through from the
    // damaged block.
    EXPECT_EQ(pd->getValStamina(), 10);
}

TEST_F(PlaydataPlatformSaveTest, AWriteTheActivityCannotTakeIsTriedAgain)
{
    Playdata* pd = Playdata::getInstance();
    pd->setValStamina(4);
    m_Activity.reset(); // no activity: the save-bytes call fails
    pd->saveDoIfFlag();
    // The flag stays up after a failed write, and that alone makes the later saveDoIfFlag try
    // again.
    EXPECT_TRUE(pd->getSaveFlag());

    m_Activity = std::make_unique<activity::DesktopActivity>(
        activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass});
    // The new activity needs its natives registered before the retry, in the same order as in
    // SetUp.
    AndroidJni::registerNatives();
    pd->saveDoIfFlag();
    EXPECT_FALSE(pd->getSaveFlag());
    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getValStamina(), 4);
}
