#pragma once

namespace activity {

// A scripted answer of the desktop activity: its code (a flag for yes/no answers: 0 is
// false), when it comes and whether it comes at all. delayFrames counts the frames that pass
// before the frame whose main-queue drain delivers it: 0 is the next drain. A negative delay
// takes the activity's default.
struct Reply {
    int code = 0;
    int delayFrames = -1;
    bool never = false;

    static Reply withCode(int code) { return Reply{code, -1, false}; }
    static Reply flag(bool value) { return Reply{value ? 1 : 0, -1, false}; }
    static Reply none() { return Reply{0, -1, true}; }
    Reply after(int frames) const { return Reply{code, frames, never}; }
};

} // namespace activity
