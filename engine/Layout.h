#pragma once

#include "engine/Widget.h"

namespace engine {

// A plain widget container: the pages of a page view, the inner container of a scroll view.
// Anchor at the bottom left; touch off.
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    Layout() = default;
};

} // namespace engine
