/*
 * Creates an armor item from its master record, using the shared item setup.
 */
#include "System/HbdArmor.h"

Armor* Armor::create(const velorinengine::SArmorInfo& record)
{
    return createKind<Armor>(record);
}

bool Armor::init(const velorinengine::SArmorInfo& record)
{
    if (!initKind(record, "armor_list", "armor_no"))
        return false;
    // Set only after initKind succeeded, so a failed init leaves it null.
    m_Part = &record.synthesis;
    return true;
}
