#pragma once

// Popups of the menu screens on a test screen, for a player loaded from the local game server
// (its friends and friend requests are the seed's): the popups go onto the screen's overlay and
// are driven by taps through touch dispatch.

#include "Scene/ScreenFixture.h"

#include "Utility/archive/AtcPassword.h"

#include "engine/AudioEngine.h"
#include "engine/Label.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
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
        // The purchase sound besides the common ones.
        std::ofstream(m_Root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(7))) << "ogg";
        engine::FileUtils::shared().noteFilesChanged();
        m_Screen = startScreen(SaveTypeHome, 0);
        ASSERT_NE(m_Screen, nullptr);
    }

    engine::Node* overlay() const { return m_Screen->getOverlayLayer(); }

    // Adds the popup (when made) to the overlay under the tag, as an opener does, and lets its
    // window open.
    template <class Popup>
    Popup* open(Popup* popup, int tag, int z = 0)
    {
        if (popup != nullptr)
            overlay()->addChild(popup, z, tag);
        m_Driver.step(30);
        return popup;
    }

    // A node by a tag path from the scene, and a tap on one by a path below the overlay.
    engine::Node* findPath(const std::vector<int>& tags) const
    {
        engine::Node* node = m_Driver.scene();
        for (int tag : tags)
            node = node != nullptr ? node->getChildByTag(tag) : nullptr;
        return node;
    }
    bool tapPopup(std::initializer_list<int> path)
    {
        std::vector<int> tags{velorin::SceneBase::kOverlayLayerTag};
        tags.insert(tags.end(), path.begin(), path.end());
        return m_Driver.tapNode(findPath(tags), "popup node");
    }
    bool showsText(const std::string& text) const { return shows(nullptr, text); }
    bool isOpen(int tag) const { return overlay()->getChildByTag(tag) != nullptr; }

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
        const std::vector<std::string> texts = m_Driver.labelTexts(root);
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

    TestScreen* m_Screen = nullptr;
};
