#pragma once

#include "System/Character/HbdPeople.h"

// The guide figure of talk windows and menus.
class Navigator : public People {
public:
    static Navigator* create(const velorinengine::SPeopleInfo& info, ECharDirection direction);
    virtual bool init(const velorinengine::SPeopleInfo& info, ECharDirection direction);

private:
    Navigator() = default;
};
