/*
 * Builds a material's sprite from its record and keeps the record once the picture has loaded.
 */
#include "System/HbdMaterial.h"

Material* Material::create(const velorinengine::SMaterialInfo& record)
{
    return createKind<Material>(record);
}

bool Material::init(const velorinengine::SMaterialInfo& record)
{
    if (!initKind(record, "material_list", "material_no"))
        return false;
    m_Part = &record;
    return true;
}
