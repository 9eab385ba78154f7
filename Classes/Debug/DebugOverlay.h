#pragma once

// Keeps the developer overlay on top of whichever scene runs, from attach() until detach():
// each frame a scene without it (a new screen, a pushed scene) gets one. Only development builds
// have it, and only when asked for (the runner's --debug, the debug tools' tests).

namespace velorin {

class LayerDebugTop;

class DebugOverlay {
public:
    static constexpr int kOverlayTag = 3200000;
    static constexpr int kOverlayZ = 1 << 20;

    static void attach();
    static void detach();
    static bool isAttached();
    // The overlay on the running scene, once the frame put it there.
    static LayerDebugTop* current();
};

} // namespace velorin
