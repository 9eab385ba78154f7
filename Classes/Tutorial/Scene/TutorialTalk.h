#pragma once

// The guide's talks of the scripted tutorial screens: a talk of a people record that a tap
// leads on from (with the next-page mark) or that only stands there, raised to the z order the
// script gives it among the overlay's windows.

#include <functional>
#include <string>

namespace velorin {

class SceneBase;

// With next >= 0 a tap removes the talk and moves the screen to that step.
void addTutorialTalk(SceneBase& screen, const std::string& key, int speaker, int next, bool animated = false,
                     int z = 0);
// The talk window closes (when one is open); then the callback, also when none is.
void closeTutorialTalk(SceneBase& screen, const std::function<void()>& then = {});

} // namespace velorin
