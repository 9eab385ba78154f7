#pragma once

#include "VelorinEngine/VleCommonInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Skills, special attacks and effects: what the skill runner and the battle effects play.
namespace velorinengine {

struct SSkillParameter;

// One part of an action script. A part may chain a further part (child "skill").
struct SSkillPartParameter {
    SEffectSetting effect;
    int32_t kind = 0; // ESkillKind
    int32_t unit = 0; // ESkillPartUnit
    int32_t valueInt = 0;
    float valueFloat = 0.0f;
    float valuePercent = 0.0f;
    int32_t minInt = 0;
    int32_t maxInt = 0;
    float minFloat = 0.0f;
    float maxFloat = 0.0f;
    int32_t target = 0; // ESkillTarget
    int32_t limit = 0;
    std::unique_ptr<SSkillPartParameter> chain;
};

// An entry of a script: an ordinary part (script null), or a nested script (part fields 0).
struct SSkillPartInfo {
    SSkillPartParameter part;
    std::unique_ptr<SSkillParameter> script;
};

enum ESkillScriptMode : int32_t { ScriptNone = 0, ScriptSequence = 1, ScriptSpawn = 2 };

struct SSkillParameter {
    int32_t mode = ScriptNone;
    std::vector<SSkillPartInfo> parts;
};

struct SSkillInfo : SSkillCm {
    int32_t type = 0;      // ESkillType
    int32_t trigger = 0;   // ESkillTrigger
    int32_t condition = 0; // ESkillCondition
    int32_t unit = 0;      // ESkillUnit
    int32_t valueInt = 0;
    float valueFloat = 0.0f;
    float valuePercent = 0.0f;
    int32_t turn = 0;
    float time = 0.0f;
    float cycleTime = 0.0f;
    int32_t cycleLimit = 0;
    SEffectSetting startEffect;
    int32_t startSeNo = 0;
    float startTime = 0.0f;
    SSkillParameter script;
};

struct SSpAtkInfo : SSkillInfo {
    int32_t spAtkType = 0; // ESpAtkType
};

struct SEffectSprite {
    std::string name;
    float duration = 0.0f;
    float collisionRate = 0.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    float fromScale = 0.0f;
    float toScale = 0.0f;
    float rotationSpeed = 0.0f;
};

struct SEffectMode {
    int32_t mode = 0; // EEffectMode
    int32_t seNo = 0;
    int32_t seMode = 0; // ESeMode
    int32_t count = 0;
    float interval = 0.0f;
    SEffectSprite sprite;
};

struct SEffectInfo {
    std::vector<SEffectMode> modes;
};

} // namespace velorinengine
