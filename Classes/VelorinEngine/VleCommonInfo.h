#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Parts shared by several master-data records. A fresh record has numbers 0, texts empty and
// lists empty; the reader fills it in place.
namespace velorinengine {

// Leading part of characters (element "common"); number 0 means the record was not found.
struct SCharCm {
    int32_t no = 0;
    std::string name; // localization keys
    std::string summary;
    std::string unit;
};

struct SItemCm {
    int32_t no = 0;
    std::string name;
    std::string summary;
    std::string unit;
};

struct SSkillCm {
    int32_t no = 0;
    std::string name;
    std::string summary;
};

struct STownCm {
    int32_t no = 0;
    std::string name;
    std::string summary;
};

// Where and how an effect is shown (an element named "effect").
struct SEffectSetting {
    int32_t no = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t repeat = 0;
    float interval = 0.0f;
    float duration = 0.0f;
    float vectorX = 0.0f;
    float vectorY = 0.0f;
    float angle = 0.0f;
    bool front = false;
};

struct SItemDrop {
    int32_t no = 0;
    float rate = 0.0f;
};

// A drop list: consumables and materials, each in document order.
struct SItemRate {
    std::vector<SItemDrop> consums;
    std::vector<SItemDrop> materials;
};

} // namespace velorinengine
