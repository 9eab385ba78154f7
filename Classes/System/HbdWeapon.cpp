/*
 * Fills a weapon from its record through the shared item setup, then links its synthesis data.
 */
#include "System/HbdWeapon.h"

Weapon* Weapon::create(const velorinengine::SWeaponInfo& record)
{
    return createKind<Weapon>(record);
}

bool Weapon::init(const velorinengine::SWeaponInfo& record)
{
    if (!initKind(record, "weapon_list", "weapon_no"))
        return false;
    m_Part = &record.synthesis;
    return true;
}
