/*
 * Adds to Character a person who is never dead and who holds a borrowed record pointer, null until
 * People::init succeeds.
 */
#pragma once

#include "System/Character/HbdCharacter.h"

// A town person figure.
class People : public Character {
public:
    bool init(const velorinengine::SPeopleInfo& info, ECharDirection direction);
    bool isDead() const override { return false; }
    std::string getFaceFileName(EFaceType type) const override;
    const velorinengine::SPeopleInfo* getPeopleInfo() const { return m_PeopleInfo; }

protected:
    People() = default;
    const velorinengine::SPeopleInfo* m_PeopleInfo = nullptr;
};
