/*
 * Keeps the current application pointer, the language setting and the platform in file-level
 * variables, and limits each application object to one launch. The language is worked out afresh
 * on each query.
 */
#include "engine/Application.h"

#include <cstdlib>

namespace engine {

namespace {
Application* g_application = nullptr;
std::string g_languageSetting;
Platform g_platform = Platform::Android;
} // namespace

Application::Application()
{
    g_application = this;
}

Application::~Application()
{
    // Another application may have registered itself since; its pointer must survive this
    // destructor.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::getInstance()
{
    return g_application;
}

bool Application::run()
{
    if (m_Launched)
        return false;
    // Set before onLaunch, so a failed launch is not retried and a nested run() returns false.
    m_Launched = true;
    return onLaunch();
}

std::string Application::getCurrentLanguageCode()
{
    std::string code = g_languageSetting;
    if (code.empty()) {
        // The first non-empty variable decides, whatever its language: LC_ALL=en_US with
        // LANG=ja_JP gives "en".
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                code = value;
                break;
            }
        }
    }
    return code.substr(0, 2) == "ja" ? "ja" : "en";
}

LanguageType Application::getCurrentLanguage()
{
    return getCurrentLanguageCode() == "ja" ? LanguageType::Japanese : LanguageType::English;
}

void Application::setLanguageSetting(const std::string& code)
{
    g_languageSetting = code;
}

Platform Application::getTargetPlatform()
{
    return g_platform;
}

void Application::setTargetPlatform(Platform platform)
{
    g_platform = platform;
}

} // namespace engine
