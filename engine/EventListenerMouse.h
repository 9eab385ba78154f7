#pragma once

#include "engine/EventListener.h"

#include <functional>

namespace engine {

class Event;

// Mouse wheel: onMouseScroll gets an event whose getScrollY() holds the amount.
class EventListenerMouse : public EventListener {
public:
    using Handler = std::function<void(Event*)>;

    static EventListenerMouse* create();

    Handler onMouseScroll;

protected:
    EventListenerMouse() : EventListener(Kind::Mouse) {}
};

} // namespace engine
