/*
 * Ties a moving item sprite to its material record, held by pointer, so the record must outlive
 * the sprite.
 */
#pragma once

#include "System/HbdItem.h"

class Material : public MovingItem {
public:
    static Material* create(const velorinengine::SMaterialInfo& record);
    bool init(const velorinengine::SMaterialInfo& record);
    const velorinengine::SMaterialInfo* getMaterialParameter() const { return m_Part; }

private:
    friend class Item;
    Material() = default;
    const velorinengine::SMaterialInfo* m_Part = nullptr;
};
