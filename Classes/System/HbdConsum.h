/*
 * Ties a moving item sprite to its consumable record, held by pointer, so the record must outlive
 * the sprite.
 */
#pragma once

#include "System/HbdItem.h"

class Consum : public MovingItem {
public:
    static Consum* create(const velorinengine::SConsumInfo& record);
    bool init(const velorinengine::SConsumInfo& record);
    const velorinengine::SConsumInfo* getConsumParameter() const { return m_Part; }

private:
    friend class Item;
    Consum() = default;
    const velorinengine::SConsumInfo* m_Part = nullptr;
};
