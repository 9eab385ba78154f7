/*
 * Sets up a person as a Character, with a key made from the record number: 7 gives "people_no7".
 */
#include "System/Character/HbdPeople.h"

bool People::init(const velorinengine::SPeopleInfo& info, ECharDirection direction)
{
    if (!Character::init(info, "people_no" + std::to_string(info.no), direction))
        return false;
    // Only the address is kept, so the record must outlive the figure.
    m_PeopleInfo = &info;
    return true;
}

std::string People::getFaceFileName(EFaceType type) const
{
    return type == FaceNormal ? m_Name + "_face_normal.png" : "";
}
