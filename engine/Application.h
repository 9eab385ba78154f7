#pragma once

#include <string>

namespace engine {

enum class LanguageType { English = 0, Japanese = 9 };
enum class Platform { Other = 0, Linux = 1, Mac = 2, Android = 3, IPhone = 4, IPad = 5 };

// The one application object. The game derives from it; constructing it registers it, the
// start entry (run()) calls onLaunch once. Headless: run() returns after the launch and the
// caller drives frames with Director::tick.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}

    // Calls onLaunch the first time; false when the launch failed (or already happened).
    bool run();
    bool hasLaunched() const { return m_Launched; }
    void enterBackground() { onEnterBackground(); }
    void enterForeground() { onEnterForeground(); }

    // Japanese when the language setting (or LC_ALL / LC_MESSAGES / LANG) begins with "ja".
    static LanguageType getCurrentLanguage();
    static std::string getCurrentLanguageCode();
    // Empty: read the environment.
    static void setLanguageSetting(const std::string& code);

    // Android unless set otherwise (tests of the other platforms' paths).
    static Platform getTargetPlatform();
    static void setTargetPlatform(Platform platform);

private:
    bool m_Launched = false;
};

} // namespace engine
