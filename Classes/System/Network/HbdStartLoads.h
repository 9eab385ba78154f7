#pragma once

#include <array>

class NetCom;
class Playdata;

// The requests that load the player's state after the log-in, in the title's fixed order; a
// failure stops the chain at its index. The material list clears the held materials first.
struct SStartLoad {
    const char* label;
    bool (*send)(NetCom& net, Playdata& playdata); // whether the request was sent
};

constexpr int kStartLoadCount = 17;

const std::array<SStartLoad, kStartLoadCount>& startLoads();
