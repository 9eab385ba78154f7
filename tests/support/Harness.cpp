/*
 * Drives the director by hand, on the caller's thread. Touches are injected first and a frame is
 * ticked after each, so a gesture has been delivered in full when its call returns.
 */
#include "support/Harness.h"

#include "engine/Director.h"

namespace testing_support {

using engine::Director;

void Harness::resetAll()
{
    resetEverything();
}

void Harness::tick(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
        Director::getInstance()->tick(dt);
}

void Harness::tapAt(const engine::Vec2& worldPoint, int id)
{
    Director::getInstance()->injectTap(worldPoint.x, worldPoint.y, id);
    tick();
}

void Harness::drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int id)
{
    Director* director = Director::getInstance();
    director->injectTouch(engine::Event::TouchPhase::Began, from.x, from.y, id);
    tick();
    for (int i = 1; i <= steps; ++i) {
        // From x = 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, six frames in all
        // with began and ended.
        engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        director->injectTouch(engine::Event::TouchPhase::Moved, p.x, p.y, id);
        tick();
    }
    director->injectTouch(engine::Event::TouchPhase::Ended, to.x, to.y, id);
    tick();
}

} // namespace testing_support
