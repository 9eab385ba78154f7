/*
 * An armor item that also gives access to the synthesis part of its record.
 */
#pragma once

#include "System/HbdItem.h"

class Armor : public MovingItem {
public:
    static Armor* create(const velorinengine::SArmorInfo& record);
    bool init(const velorinengine::SArmorInfo& record);
    const velorinengine::SSynthesisInfo* getSynthesisInfo() const { return m_Part; }

private:
    friend class Item;
    Armor() = default;
    /* Points into the record passed to init, not to a copy, so that record must outlive the item. */
    const velorinengine::SSynthesisInfo* m_Part = nullptr;
};
