#pragma once

// The request tester: one button per request of the API client (tags 0 to 53), each firing its
// request once with fixed test arguments. It neither waits for an answer nor shows one; the API
// client's trace log shows the traffic, a refusal included.

#include "engine/LayerColor.h"

struct SPlaydataQuest;

namespace engine {
class Ref;
}

namespace velorin {

class LayerDebugSocket : public engine::LayerColor {
public:
    static constexpr int kButtonCount = 54;
    static constexpr int kNoRequestTag = 43;

    static LayerDebugSocket* create();
    using engine::LayerColor::init;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Fires the request of a button's tag; false when the tag sends nothing or the client
    // refused to send.
    static bool fireRequest(int tag);
    // The quest result the tester reports.
    static SPlaydataQuest makeTestQuest();
    // Where button n stands (design coordinates from the top left) on a window of this height.
    static void buttonPlace(int n, float windowHeight, float& x, float& y);

private:
    void buttonCb(engine::Ref* sender);
};

} // namespace velorin
