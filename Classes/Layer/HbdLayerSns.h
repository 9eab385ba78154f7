#pragma once

// The post of a quest result to an SNS service: the prepared message ("<br>" marks a line
// break), a post button and a back button. It closes when the platform answers the post or when
// the player goes back, whichever comes first, and then runs the opener's first callback once.
// It stops listening for the post's answer when it leaves, so a late answer changes nothing.

#include "Platform/PifTypes.h"
#include "Platform/SnsListener.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Ref;
}

namespace velorin {

struct SSnsLayerPara {
    pif::ESnsKind kind = pif::ESnsKind_Twitter;
    std::string message;
    std::vector<std::function<void()>> callbacks; // only the first is used: "closed"
};

class LayerSns : public engine::LayerColor, public pif::SnsListener {
public:
    static constexpr int kWindowTag = 1800002;
    static constexpr int kTitleTag = 1800003;
    static constexpr int kMessageTag = 1800005;
    static constexpr int kTextDialogTag = NodeTagDialog;
    // The menus of the two buttons inside the window (the buttons have no tag of their own).
    static constexpr int kPostMenuTag = 1800006;
    static constexpr int kBackMenuTag = 1800007;

    static LayerSns* create(pif::ESnsKind kind, std::string& message, std::vector<std::function<void()>>& callbacks);
    using engine::LayerColor::init;
    bool init(const SSnsLayerPara& para);

    // The text the post sends: the message with every "<br>" as a line break.
    static std::string getPostText(const std::string& message);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void onSnsResult(pif::ESnsRespons respons) override;

private:
    void seqInitialize();
    void actionBtnCb(engine::Ref* sender);
    void backBtnCb(engine::Ref* sender);
    void close();

    SSnsLayerPara m_Para;
    int m_BuildState = 0;
    bool m_Closing = false;
};

} // namespace velorin
