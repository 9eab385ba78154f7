#pragma once

#include "engine/Node.h"

namespace engine {

class Event;
class Touch;

// A plain window-sized container, subclassed by screens and popups. The touch handlers are
// virtuals a subclass overrides and binds to a one-by-one listener itself, e.g.
//   listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
class Layer : public Node {
public:
    Layer() = default;
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
};

} // namespace engine
