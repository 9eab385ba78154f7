/*
 * Builds a consumable's sprite from its record and keeps the record once the picture has loaded.
 */
#include "System/HbdConsum.h"

Consum* Consum::create(const velorinengine::SConsumInfo& record)
{
    return createKind<Consum>(record);
}

bool Consum::init(const velorinengine::SConsumInfo& record)
{
    if (!initKind(record, "consum_list", "consum_no"))
        return false;
    m_Part = &record;
    return true;
}
