#pragma once

#include "Utility/kputil/XmlEditor.h"

#include <tinyxml2.h>

#include <cstdint>
#include <string>

// Short forms of the typed reads the record parsers make; every one accepts a null element and
// then gives the default, so a missing part reads exactly like a part without attributes.
namespace velorinengine::vlexml {

using tinyxml2::XMLElement;

inline XMLElement* child(XMLElement* el, const char* name)
{
    return el ? el->FirstChildElement(name) : nullptr;
}

inline int32_t attrInt(XMLElement* el, const char* name, int def)
{
    return XmlEditor::getInstance()->getValueAttr(el, name, def);
}

inline float attrFloat(XMLElement* el, const char* name, float def)
{
    return XmlEditor::getInstance()->getValueAttr(el, name, def);
}

inline bool attrBool(XMLElement* el, const char* name, bool def)
{
    return XmlEditor::getInstance()->getValueAttr(el, name, def);
}

inline std::string attrText(XMLElement* el, const char* name)
{
    return XmlEditor::getInstance()->getValueAttr(el, name, "");
}

inline bool hasAttr(XMLElement* el, const char* name)
{
    return el && el->Attribute(name) != nullptr;
}

// Attribute `name` of the child element `childName`.
inline int32_t childAttrInt(XMLElement* el, const char* childName, const char* name, int def)
{
    return attrInt(child(el, childName), name, def);
}

inline float childAttrFloat(XMLElement* el, const char* childName, const char* name, float def)
{
    return attrFloat(child(el, childName), name, def);
}

inline std::string tagText(XMLElement* el, const char* name)
{
    return XmlEditor::getInstance()->getValueTag(el, name, "");
}

inline int32_t tagInt(XMLElement* el, const char* name, int def)
{
    return XmlEditor::getInstance()->getValueTag(el, name, def);
}

// The element's own text, empty when it has none.
inline std::string ownText(XMLElement* el)
{
    const char* text = el ? el->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

inline bool nameIs(const XMLElement* el, const char* name)
{
    return el && el->Name() && std::string(el->Name()) == name;
}

// The leading part every numbered record shares (element "common"): its number, name and summary
// keys; a missing element leaves number 0, which marks the record as not found. Null records are
// ignored.
template <typename Record>
void readCommon(int no, XMLElement* el, Record* record)
{
    if (!record)
        return;
    if (!el) {
        record->no = 0;
        return;
    }
    record->no = no;
    record->name = tagText(el, "name");
    record->summary = tagText(el, "summary");
}

} // namespace velorinengine::vlexml
