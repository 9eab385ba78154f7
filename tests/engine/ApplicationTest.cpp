/*
 * Checks the application object through a subclass that writes down its callbacks, and then the
 * static language and platform settings. An application is reachable through getInstance() from
 * its construction until its destruction, and run() passes on the result of onLaunch() the first
 * time it is called.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class RecordingApp : public engine::Application {
public:
    // The call is recorded before the result is returned, so a refused launch is listed too.
    bool onLaunch() override
    {
        calls.push_back("launch");
        return launchResult;
    }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }

    bool launchResult = true;
    std::vector<std::string> calls;
};

TEST(ApplicationTest, OneObjectLaunchedOnceThenLifecycleCalls)
{
    {
        RecordingApp app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_FALSE(app.run()); // a second start does not launch again
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    }
    // The block above ended the object's life, which must also clear the instance pointer and
    // leave room for another application.
    EXPECT_EQ(engine::Application::getInstance(), nullptr);

    RecordingApp failing;
    failing.launchResult = false;
    EXPECT_FALSE(failing.run());
}

TEST(ApplicationTest, LanguageAndPlatform)
{
    // A bare "ja" is enough for Japanese; other languages and the too short "j" fall back to
    // English.
    struct Case {
        const char* setting;
        engine::LanguageType expected;
    } cases[] = {{"ja_JP.UTF-8", engine::LanguageType::Japanese},
                 {"ja", engine::LanguageType::Japanese},
                 {"en_US.UTF-8", engine::LanguageType::English},
                 {"fr_FR", engine::LanguageType::English},
                 {"j", engine::LanguageType::English}};
    for (const Case& c : cases) {
        engine::Application::setLanguageSetting(c.setting);
        EXPECT_EQ(engine::Application::getCurrentLanguage(), c.expected) << c.setting;
    }
    engine::Application::setLanguageSetting("");
    EXPECT_EQ(static_cast<int>(engine::LanguageType::Japanese), 9);

    EXPECT_EQ(engine::Application::getTargetPlatform(), engine::Platform::Android);
    EXPECT_EQ(static_cast<int>(engine::Platform::Android), 3);
    engine::Application::setTargetPlatform(engine::Platform::IPhone);
    EXPECT_EQ(static_cast<int>(engine::Application::getTargetPlatform()), 4);
    // The platform is static and would carry over into later tests, so Android, the value found
    // above, is put back.
    engine::Application::setTargetPlatform(engine::Platform::Android);
}

} // namespace
