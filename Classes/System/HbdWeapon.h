/*
 * A weapon item that points into the record it was made from, so that record must outlive it.
 */
#pragma once

#include "System/HbdItem.h"

class Weapon : public MovingItem {
public:
    static Weapon* create(const velorinengine::SWeaponInfo& record);
    bool init(const velorinengine::SWeaponInfo& record);
    const velorinengine::SSynthesisInfo* getSynthesisInfo() const { return m_Part; }

private:
    friend class Item;
    Weapon() = default;
    const velorinengine::SSynthesisInfo* m_Part = nullptr;
};
