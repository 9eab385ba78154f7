#pragma once

// Popups of the menu screens on a test screen, for a player loaded from the local game server
// (its friends and friend requests are the seed's): the popups go onto the screen's overlay and
// are driven by taps through touch dispatch.

#include "Scene/ScreenFixture.h"

#include "Utility/archive/AtcPassword.h"

#include "engine/AudioEngine.h"
#include "engine/Label.h"

#include <algorithm>
#include <string>
#include <vector>

class PopupFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The text tables of the packages are archives.
        Localization::setCipher(atcConfiguredPassword(), "vle");
        Localization::deleteInstance();
        logInAndLoad();
        m_screen = startScreen(velorin::SaveTypeHome, 0);
        ASSERT_NE(m_screen, nullptr);
    }

    engine::Node* overlay() const { return m_screen->getOverlayLayer(); }

    // How often the sound effect has played so far.
    static int plays(int se)
    {
        const std::string name = Sound::getSeFileName(static_cast<ESoundSe>(se));
        int count = 0;
        for (const auto& play : engine::AudioEngine::shared().effectPlays())
            count += play.path == name ? 1 : 0;
        return count;
    }

    bool shows(const engine::Node* root, const std::string& text) const
    {
        const std::vector<std::string> texts = m_driver.labelTexts(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    static std::string labelText(const engine::Node* parent, int tag)
    {
        const auto* label = parent != nullptr ? parent->getChildByTag<engine::Label*>(tag) : nullptr;
        return label != nullptr ? label->getString() : "<no label>";
    }

    // A tap that must be refused (covered, disabled or gone); the refusal is no test failure.
    bool refusedTap(std::initializer_list<int> path)
    {
        driver::ScreenDriver probe([](const std::string&) {});
        return !probe.tap(path);
    }

    TestScreen* m_screen = nullptr;
};
