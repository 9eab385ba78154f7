#pragma once

// Typed access to values held in XML documents: the texts of named child elements and the
// values of attributes, each read with a default that stands when the value is missing or does
// not convert. Arrays are child elements named "Ary0", "Ary1", ... under one named element.
// The editor has no state; the singleton only keeps call sites uniform with the other readers.

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class XmlEditor {
public:
    static XmlEditor* getInstance();
    static void deleteInstance();

    // The first child element of the name; a new one appended at the end when there is none.
    tinyxml2::XMLElement* getNameTag(tinyxml2::XMLElement* element, const char* name) const;
    // The child "Ary<i>"; null when missing or i < 0.
    tinyxml2::XMLElement* getNameTagAry(tinyxml2::XMLElement* element, int i) const;
    // The child "Ary<i>", created when missing; null when i < 0.
    tinyxml2::XMLElement* getNameTagAryInit(tinyxml2::XMLElement* element, int i) const;

    // Writing a value: the first child of the name gets the text as its first child (replacing
    // a text already there); the child is appended when missing. Null arguments do nothing.
    void setValueTag(tinyxml2::XMLElement* element, const char* name, const char* text) const;
    void setValueTag(tinyxml2::XMLElement* element, const char* name, const std::string& text) const;
    void setValueTagChar(tinyxml2::XMLElement* element, const char* name, const char* text) const;
    void setValueTag(tinyxml2::XMLElement* element, const char* name, int value) const;      // "%d"
    void setValueTag(tinyxml2::XMLElement* element, const char* name, unsigned value) const; // "%u"
    void setValueTag(tinyxml2::XMLElement* element, const char* name, bool value) const;     // "1" / "0"
    void setValueTag(tinyxml2::XMLElement* element, const char* name, float value) const;
    void setValueTag(tinyxml2::XMLElement* element, const char* name, double value) const;

    // Reading a value: the named child's text, or the default when the child is missing, has no
    // text, or (typed forms) the text does not convert. Bool accepts a number (non-zero is true)
    // or "true" / "false".
    std::string getValueTag(tinyxml2::XMLElement* element, const char* name, const char* defaultText) const;
    std::string getValueTag(tinyxml2::XMLElement* element, const char* name, const std::string& defaultText) const;
    std::string getValueTagChar(tinyxml2::XMLElement* element, const char* name, const char* defaultText) const;
    int getValueTag(tinyxml2::XMLElement* element, const char* name, int defaultValue) const;
    unsigned getValueTag(tinyxml2::XMLElement* element, const char* name, unsigned defaultValue) const;
    bool getValueTag(tinyxml2::XMLElement* element, const char* name, bool defaultValue) const;
    float getValueTag(tinyxml2::XMLElement* element, const char* name, float defaultValue) const;
    double getValueTag(tinyxml2::XMLElement* element, const char* name, double defaultValue) const;

    // Reading an attribute of the element itself, with the same defaults.
    std::string getValueAttr(tinyxml2::XMLElement* element, const char* name, const char* defaultText) const;
    std::string getValueAttr(tinyxml2::XMLElement* element, const char* name, const std::string& defaultText) const;
    std::string getValueAttrChar(tinyxml2::XMLElement* element, const char* name, const char* defaultText) const;
    int getValueAttr(tinyxml2::XMLElement* element, const char* name, int defaultValue) const;
    unsigned getValueAttr(tinyxml2::XMLElement* element, const char* name, unsigned defaultValue) const;
    bool getValueAttr(tinyxml2::XMLElement* element, const char* name, bool defaultValue) const;
    float getValueAttr(tinyxml2::XMLElement* element, const char* name, float defaultValue) const;
    double getValueAttr(tinyxml2::XMLElement* element, const char* name, double defaultValue) const;

    // Writing an array under the named child: afterwards it holds exactly Ary0 .. Ary<count-1>.
    // A null list, a count of 0 or less, or an empty list does nothing.
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const int* values, int count) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const unsigned* values, int count) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const bool* values, int count) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const float* values, int count) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const double* values, int count) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const std::vector<int>& values) const;
    void setValueTagAry(tinyxml2::XMLElement* element, const char* name, const std::vector<std::string>& texts) const;

    // Reading entry i of an array: `element` is the array's own element (the one holding the
    // "Ary" children). The default when i < 0, the entry is missing, has no text or does not convert.
    std::string getValueTagAry(tinyxml2::XMLElement* element, int i, const char* defaultText) const;
    int getValueTagAry(tinyxml2::XMLElement* element, int i, int defaultValue) const;
    unsigned getValueTagAry(tinyxml2::XMLElement* element, int i, unsigned defaultValue) const;
    bool getValueTagAry(tinyxml2::XMLElement* element, int i, bool defaultValue) const;
    float getValueTagAry(tinyxml2::XMLElement* element, int i, float defaultValue) const;
    double getValueTagAry(tinyxml2::XMLElement* element, int i, double defaultValue) const;

    // For each child element whose name contains "Ary", in document order, the integer read from
    // its name after the first three characters. Empty for a null element.
    std::vector<int> getListTagAry(tinyxml2::XMLElement* element) const;

private:
    XmlEditor() = default;
    template <typename T>
    T readText(tinyxml2::XMLElement* child, T defaultValue) const;
    void writeArray(tinyxml2::XMLElement* element, const char* name, const std::vector<std::string>& texts) const;
};
