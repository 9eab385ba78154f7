/*
 * Reads and writes typed values in an XML tree that the caller holds, as the text of child
 * elements or as attributes. Setters turn a value into text and end in the setValueTag that takes
 * a C string, which finds or creates the child; getters find the text, convert it and return the
 * caller's default when any step fails. Arrays are children named "Ary0", "Ary1" and so on below a
 * holder element. The array setters take the holder's parent and its name, while the array getters
 * take the holder itself. New nodes come from the document of the element passed in, which owns
 * them.
 */
#include "Utility/kputil/XmlEditor.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLText;
using tinyxml2::XMLUtil;

namespace {

std::unique_ptr<XmlEditor>& instanceSlot()
{
    static std::unique_ptr<XmlEditor> instance;
    return instance;
}

// Builds the name that array entries are stored and looked up under, without leading zeros: 3
// gives "Ary3". The buffer holds the prefix, the longest int with its sign and the terminator.
std::string aryName(int i)
{
    char name[24];
    std::snprintf(name, sizeof name, "Ary%d", i);
    return name;
}

// The index of a child named exactly "Ary" followed by decimal digits; -1 for any other name.
long aryIndex(const char* name)
{
    // Once the first three characters match, name[3] is at worst the terminator, so reading it
    // stays inside the string. A bare "Ary" has no index.
    if (name == nullptr || std::strncmp(name, "Ary", 3) != 0 || name[3] == '\0')
        return -1;
    long index = 0;
    for (const char* p = name + 3; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        index = index * 10 + (*p - '0');
        // A number beyond the int range counts as no index, so writeArray leaves such a child in
        // place.
        if (index > 0x7fffffffL)
            return -1;
    }
    return index;
}

// Looks only at the first child node: an element without children, or one that starts with a
// nested element or a comment, gives null and so counts as having no text. The pointer belongs to
// the node and must be copied before that text is changed or deleted.
const char* textOf(const XMLElement* child)
{
    if (child == nullptr)
        return nullptr;
    const XMLNode* first = child->FirstChild();
    const XMLText* text = first != nullptr ? first->ToText() : nullptr;
    return text != nullptr ? text->Value() : nullptr;
}

// The toText overloads must stand above textsOf. For built-in types a template finds only the
// overloads declared before it, so one added further down would not be seen.
std::string toText(int v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%d", v);
    return b;
}
std::string toText(unsigned v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%u", v);
    return b;
}
// Digits rather than words; ToBool reads them back as numbers, with 0 as false.
std::string toText(bool v)
{
    return v ? "1" : "0";
}
// The XML library's own float forms, which read back to the same value.
std::string toText(float v)
{
    char b[64];
    XMLUtil::ToStr(v, b, sizeof b);
    return b;
}
std::string toText(double v)
{
    char b[64];
    XMLUtil::ToStr(v, b, sizeof b);
    return b;
}

// The convert overloads let readAttr and readText pick the parser by the type of the result, and
// must be declared before both. The library needs only a number at the start, so "12 px" reads as
// 12; false means that nothing could be read.
bool convert(const char* s, int* v)
{
    return XMLUtil::ToInt(s, v);
}
bool convert(const char* s, unsigned* v)
{
    return XMLUtil::ToUnsigned(s, v);
}
bool convert(const char* s, bool* v)
{
    return XMLUtil::ToBool(s, v);
}
bool convert(const char* s, float* v)
{
    return XMLUtil::ToFloat(s, v);
}
bool convert(const char* s, double* v)
{
    return XMLUtil::ToDouble(s, v);
}

// Shared by the typed attribute getters. The value is parsed into a local that is returned only on
// success, so a failed conversion gives the caller's default and not a zero.
template <typename T>
T readAttr(const XMLElement* element, const char* name, T defaultValue)
{
    if (element == nullptr || name == nullptr || *name == '\0')
        return defaultValue;
    const char* value = element->Attribute(name);
    T result{};
    if (value == nullptr || !convert(value, &result))
        return defaultValue;
    return result;
}

// Converts a plain array for writeArray. The caller vouches that count values can be read. A null
// pointer or a count of 0 or less gives an empty list, which writeArray takes as nothing to do.
template <typename T>
std::vector<std::string> textsOf(const T* values, int count)
{
    std::vector<std::string> texts;
    if (values == nullptr || count <= 0)
        return texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(toText(values[i]));
    return texts;
}

} // namespace

XmlEditor* XmlEditor::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new XmlEditor());
    return slot.get();
}

void XmlEditor::deleteInstance()
{
    instanceSlot().reset();
}

// Finds the first child of that name or appends a new one, so a call can change the tree even when
// the caller only means to read. Null comes back only for a null element or an empty or null name.
XMLElement* XmlEditor::getNameTag(XMLElement* element, const char* name) const
{
    if (element == nullptr || name == nullptr || *name == '\0')
        return nullptr;
    if (XMLElement* child = element->FirstChildElement(name))
        return child;
    // A node can only be inserted into the document that made it, so it is requested from the
    // element's own document.
    XMLElement* child = element->GetDocument()->NewElement(name);
    element->InsertEndChild(child);
    return child;
}

// Only looks the entry up and leaves the tree as it is; null when there is none. getNameTagAryInit
// is the form that creates it.
XMLElement* XmlEditor::getNameTagAry(XMLElement* element, int i) const
{
    if (element == nullptr || i < 0)
        return nullptr;
    return element->FirstChildElement(aryName(i).c_str());
}

XMLElement* XmlEditor::getNameTagAryInit(XMLElement* element, int i) const
{
    if (i < 0)
        return nullptr;
    return getNameTag(element, aryName(i).c_str());
}

// The other setters end here. A null text returns before anything is created, so it neither adds a
// child nor clears an existing value.
void XmlEditor::setValueTag(XMLElement* element, const char* name, const char* text) const
{
    if (element == nullptr || name == nullptr || *name == '\0' || text == nullptr)
        return;
    XMLElement* child = element->FirstChildElement(name);
    if (child == nullptr) {
        child = element->GetDocument()->NewElement(name);
        element->InsertEndChild(child);
    }
    // textOf reads only the first node, so the text has to go there. An existing text node is
    // rewritten in place; otherwise a new one is put in front of what the child already holds, and
    // nested elements stay.
    XMLNode* first = child->FirstChild();
    if (first != nullptr && first->ToText() != nullptr)
        first->SetValue(text);
    else
        child->InsertFirstChild(element->GetDocument()->NewText(text));
}

// Passed on as a C string, so the text ends at its first zero byte.
void XmlEditor::setValueTag(XMLElement* element, const char* name, const std::string& text) const
{
    setValueTag(element, name, text.c_str());
}

void XmlEditor::setValueTagChar(XMLElement* element, const char* name, const char* text) const
{
    setValueTag(element, name, text);
}

// The temporary string lives until the call returns, which is enough because the library copies
// the text into its node. The other numeric overloads rely on the same.
void XmlEditor::setValueTag(XMLElement* element, const char* name, int value) const
{
    setValueTag(element, name, toText(value).c_str());
}

void XmlEditor::setValueTag(XMLElement* element, const char* name, unsigned value) const
{
    setValueTag(element, name, toText(value).c_str());
}

void XmlEditor::setValueTag(XMLElement* element, const char* name, bool value) const
{
    setValueTag(element, name, toText(value).c_str());
}

void XmlEditor::setValueTag(XMLElement* element, const char* name, float value) const
{
    setValueTag(element, name, toText(value).c_str());
}

void XmlEditor::setValueTag(XMLElement* element, const char* name, double value) const
{
    setValueTag(element, name, toText(value).c_str());
}

// Shared by the typed getters for named tags and for array entries. A null child is allowed, as
// textOf answers it with null, so callers can pass a lookup result on unchecked.
template <typename T>
T XmlEditor::readText(XMLElement* child, T defaultValue) const
{
    const char* text = textOf(child);
    T result{};
    if (text == nullptr || !convert(text, &result))
        return defaultValue;
    return result;
}

std::string XmlEditor::getValueTag(XMLElement* element, const char* name, const char* defaultText) const
{
    const std::string fallback = defaultText != nullptr ? defaultText : "";
    if (element == nullptr || name == nullptr || *name == '\0')
        return fallback;
    const char* text = textOf(element->FirstChildElement(name));
    // A child that exists but holds no text node also gives the fallback, not an empty string.
    return text != nullptr ? std::string(text) : fallback;
}

std::string XmlEditor::getValueTag(XMLElement* element, const char* name, const std::string& defaultText) const
{
    return getValueTag(element, name, defaultText.c_str());
}

std::string XmlEditor::getValueTagChar(XMLElement* element, const char* name, const char* defaultText) const
{
    return getValueTag(element, name, defaultText);
}

// Generates one getter per type with the same checks. The type of the default picks the overload
// and with it the parser: 1.0f reads a float, 1.0 a double. The macro uses the readText template,
// which is defined above it.
#define XML_EDITOR_TYPED_TAG_GET(Type)                                                                                 \
    Type XmlEditor::getValueTag(XMLElement* element, const char* name, Type defaultValue) const                        \
    {                                                                                                                  \
        if (element == nullptr || name == nullptr || *name == '\0')                                                    \
            return defaultValue;                                                                                       \
        return readText(element->FirstChildElement(name), defaultValue);                                               \
    }
XML_EDITOR_TYPED_TAG_GET(int)
XML_EDITOR_TYPED_TAG_GET(unsigned)
XML_EDITOR_TYPED_TAG_GET(bool)
XML_EDITOR_TYPED_TAG_GET(float)
XML_EDITOR_TYPED_TAG_GET(double)
#undef XML_EDITOR_TYPED_TAG_GET

std::string XmlEditor::getValueAttr(XMLElement* element, const char* name, const char* defaultText) const
{
    const std::string fallback = defaultText != nullptr ? defaultText : "";
    if (element == nullptr || name == nullptr || *name == '\0')
        return fallback;
    const char* value = element->Attribute(name);
    // Unlike an element without text, an attribute that is present but empty is returned as an
    // empty string. The typed forms cannot convert it and return their default.
    return value != nullptr ? std::string(value) : fallback;
}

std::string XmlEditor::getValueAttr(XMLElement* element, const char* name, const std::string& defaultText) const
{
    return getValueAttr(element, name, defaultText.c_str());
}

std::string XmlEditor::getValueAttrChar(XMLElement* element, const char* name, const char* defaultText) const
{
    return getValueAttr(element, name, defaultText);
}

int XmlEditor::getValueAttr(XMLElement* element, const char* name, int defaultValue) const
{
    return readAttr(element, name, defaultValue);
}

unsigned XmlEditor::getValueAttr(XMLElement* element, const char* name, unsigned defaultValue) const
{
    return readAttr(element, name, defaultValue);
}

bool XmlEditor::getValueAttr(XMLElement* element, const char* name, bool defaultValue) const
{
    return readAttr(element, name, defaultValue);
}

float XmlEditor::getValueAttr(XMLElement* element, const char* name, float defaultValue) const
{
    return readAttr(element, name, defaultValue);
}

double XmlEditor::getValueAttr(XMLElement* element, const char* name, double defaultValue) const
{
    return readAttr(element, name, defaultValue);
}

// Stores the list as numbered children of one holder, which is created when missing. An empty list
// returns early, so an array stored before stays as it was.
void XmlEditor::writeArray(XMLElement* element, const char* name, const std::vector<std::string>& texts) const
{
    if (element == nullptr || name == nullptr || *name == '\0' || texts.empty())
        return;
    // The checks above rule out each case in which getNameTag returns null, so the holder can be
    // used directly.
    XMLElement* holder = getNameTag(element, name);
    const int count = static_cast<int>(texts.size());
    for (int i = 0; i < count; ++i)
        setValueTag(holder, aryName(i).c_str(), texts[static_cast<size_t>(i)].c_str());
    // Entries beyond the new length would otherwise read back as part of the array.
    XMLElement* child = holder->FirstChildElement();
    while (child != nullptr) {
        // DeleteChild destroys the node, so its successor is fetched first.
        XMLElement* next = child->NextSiblingElement();
        // When three texts replace five, "Ary3" and "Ary4" are deleted. Children with other names
        // have index -1, which is below any count, so they are kept.
        if (aryIndex(child->Name()) >= count)
            holder->DeleteChild(child);
        child = next;
    }
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const int* values, int count) const
{
    writeArray(element, name, textsOf(values, count));
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const unsigned* values, int count) const
{
    writeArray(element, name, textsOf(values, count));
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const bool* values, int count) const
{
    writeArray(element, name, textsOf(values, count));
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const float* values, int count) const
{
    writeArray(element, name, textsOf(values, count));
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const double* values, int count) const
{
    writeArray(element, name, textsOf(values, count));
}

// data() of an empty vector may be null, which textsOf accepts; the stored array is then left
// alone.
void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const std::vector<int>& values) const
{
    writeArray(element, name, textsOf(values.data(), static_cast<int>(values.size())));
}

void XmlEditor::setValueTagAry(XMLElement* element, const char* name, const std::vector<std::string>& texts) const
{
    writeArray(element, name, texts);
}

// The element is the holder of the entries, for example the result of getNameTag. A negative
// index, a missing entry and an entry without text all give the default, and a null default
// becomes an empty string.
std::string XmlEditor::getValueTagAry(XMLElement* element, int i, const char* defaultText) const
{
    const char* text = textOf(getNameTagAry(element, i));
    if (text != nullptr)
        return text;
    return defaultText != nullptr ? defaultText : "";
}

// No range check is needed here: getNameTagAry returns null for a null holder, a negative index or
// a missing entry, and readText turns that into the default.
int XmlEditor::getValueTagAry(XMLElement* element, int i, int defaultValue) const
{
    return readText(getNameTagAry(element, i), defaultValue);
}

unsigned XmlEditor::getValueTagAry(XMLElement* element, int i, unsigned defaultValue) const
{
    return readText(getNameTagAry(element, i), defaultValue);
}

bool XmlEditor::getValueTagAry(XMLElement* element, int i, bool defaultValue) const
{
    return readText(getNameTagAry(element, i), defaultValue);
}

float XmlEditor::getValueTagAry(XMLElement* element, int i, float defaultValue) const
{
    return readText(getNameTagAry(element, i), defaultValue);
}

double XmlEditor::getValueTagAry(XMLElement* element, int i, double defaultValue) const
{
    return readText(getNameTagAry(element, i), defaultValue);
}

// Lists the numbers in the names of the entries in document order, neither sorted nor freed of
// duplicates, so gaps stay visible: "Ary0", "Ary5", "Ary2" give 0, 5, 2. A null element gives an
// empty list.
std::vector<int> XmlEditor::getListTagAry(XMLElement* element) const
{
    std::vector<int> indices;
    if (element == nullptr)
        return indices;
    for (XMLElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* name = child->Name();
        // Looser than aryIndex: the name only has to contain "Ary". The number is read from the
        // fourth character on, and a name without one there gives 0.
        if (std::strstr(name, "Ary") == nullptr)
            continue;
        // Read like atoi, but a run of digits too long for an int clamps instead of overflowing.
        long long index = std::strtoll(std::strlen(name) >= 3 ? name + 3 : "", nullptr, 10);
        // strtoll itself stops at the limits of long long, so these two steps only have to bring
        // the value into the int range.
        if (index > INT_MAX)
            index = INT_MAX;
        if (index < INT_MIN)
            index = INT_MIN;
        indices.push_back(static_cast<int>(index));
    }
    return indices;
}
