#pragma once

#include <gtest/gtest.h>

namespace testing_support {

// Puts back everything a test can leave behind, as a new process would have it:
//   engine: the director (scenes, scheduler, actions, listeners, frame counter) with a fresh
//     640 x 1136 show-all view, the virtual clock at Harness::kStartMicros, the random streams
//     seeded with 1, the main queue, the log (captured and cleared), the picture, font and
//     audio caches, files and search paths, the key-value store, the HTTP client (its
//     transfers, script and settings), open web views, language and platform settings, the
//     autorelease pool;
//   activity: the JNI-like registry and every pending listener slot;
//   game: every singleton (player state, API client, server clock, movie, sound, texts, XML
//     editor, master-data reader and its cache, Util's running ids, Math, FlashConvert,
//     BatchNodeMng), the master-data reader's and the texts' class-wide settings, and every
//     seam a test can install (save storage, friend-list source, time source, master lookup,
//     document loader, manual clock ticking).
void resetEverything();

// The fixture the others build on: everything reset before and after the test. Every test
// (fixture or not) is also checked by the test main: after the final reset the count of live
// engine objects must be back at its value at the start.
class FreshStateTest : public ::testing::Test {
protected:
    void SetUp() override { resetEverything(); }
    void TearDown() override { resetEverything(); }
};

} // namespace testing_support
