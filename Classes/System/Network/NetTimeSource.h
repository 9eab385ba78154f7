#pragma once

// The server time as the player rules read it. Every rule that depends on time (stamina
// recovery, today's gold, rental ends) asks here instead of reaching the server clock itself,
// so a test can pin the time without a counting thread.

#include <functional>

// Seconds since the epoch by the server clock, or -1 while the clock is stopped (or was never
// started). By default this is NetTime::getTimeSec().
long long netTimeNowSec();

// Replaces the source of netTimeNowSec (tests); an empty function restores the server clock.
// Main thread only, like the rules that read it.
void setNetTimeSource(std::function<long long()> source);
