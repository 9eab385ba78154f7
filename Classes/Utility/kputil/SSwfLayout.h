#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Ref;
}

// One picture or button of a screen, designed on the 640 x 1136 screen with the origin at the
// top left and y growing downwards. The Put placements rewrite x and y in place, so an array
// of records is placed once.
struct SSwfLayout {
    std::string name; // sprite-frame name or picture file; empty places nothing
    float x = 0.0f;   // designed top-left corner
    float y = 0.0f;
    float z = 0.0f; // used as a truncated integer
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t tag = 0;                              // set on sprites and one-image buttons only when above 0
    std::function<void(engine::Ref*)> callback{}; // buttons only; gets the pressed item
};

// A record at unit scale.
inline SSwfLayout swfLayout(std::string name, float x, float y, float z, int32_t tag = 0,
                            std::function<void(engine::Ref*)> callback = {})
{
    SSwfLayout layout;
    layout.name = std::move(name);
    layout.x = x;
    layout.y = y;
    layout.z = z;
    layout.tag = tag;
    layout.callback = std::move(callback);
    return layout;
}
