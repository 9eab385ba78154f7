#pragma once

// The touch listener of the screens the quest run plays on: one touch at a time, every phase
// handed to the run (which always claims the touch that begins).

namespace engine {
class EventListenerTouchOneByOne;
}

namespace velorin {

// A new listener, not yet registered (autoreleased).
engine::EventListenerTouchOneByOne* makeQuestTouchListener();

} // namespace velorin
