/*
 * Turns XML property list text into a tree of PlistValue. readFile loads the bytes under a size
 * limit and passes them to parse, which has tinyxml2 build the document, unwraps the plist element
 * and gives the single value inside to Reader. Reader descends recursively, with value and dict
 * calling each other for nested containers. The first error ends the whole parse: its message
 * travels back through Reader, and the caller's output is left as a default value.
 */
#include "engine/Plist.h"

#include "engine/FileUtils.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

using tinyxml2::XMLElement;

class Reader {
public:
    // Containers call this again with depth + 1, and the limit bounds the recursion on deeply
    // nested input. In an array holding one integer, the array is at depth 1 and the integer at 2.
    // On failure the output may be partly filled, which is why parse passes a local value.
    bool value(const XMLElement* element, int depth, PlistValue& out)
    {
        if (depth > Plist::kMaxDepth)
            return fail("nesting too deep");
        const char* name = element->Name();
        if (std::strcmp(name, "dict") == 0)
            return dict(element, depth, out);
        if (std::strcmp(name, "array") == 0) {
            out = PlistValue::makeArray();
            for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                PlistValue item;
                if (!value(child, depth + 1, item))
                    return false;
                out.append(std::move(item));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            out = PlistValue::makeString(text(element));
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = PlistValue::makeString(text(element), PlistValue::Type::Date);
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            // The content stays as the text in the file. Decoding is left to the user of the
            // value, as the particle system does for its embedded picture.
            out = PlistValue::makeString(text(element), PlistValue::Type::Data);
            return true;
        }
        if (std::strcmp(name, "integer") == 0)
            return integer(element, out);
        if (std::strcmp(name, "real") == 0)
            return real(element, out);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // The first letter is enough, since only the two names tested above get here.
            out = PlistValue::makeBool(name[0] == 't');
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

    // Meaningful only after value has returned false. Outer levels pass the failure on without
    // calling fail again, so the innermost reason survives.
    std::string message;

private:
    bool fail(std::string text)
    {
        message = std::move(text);
        return false;
    }

    static std::string text(const XMLElement* element)
    {
        // GetText returns null for an element without text, and a std::string must not be built
        // from null.
        const char* content = element->GetText();
        return content != nullptr ? content : "";
    }

    // Used for numbers only, where trailing blanks would fail the end check after conversion.
    // Strings and keys keep their whitespace.
    static std::string trimmed(const XMLElement* element)
    {
        std::string content = text(element);
        const size_t first = content.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        const size_t last = content.find_last_not_of(" \t\r\n");
        return content.substr(first, last - first + 1);
    }

    bool integer(const XMLElement* element, PlistValue& out)
    {
        const std::string content = trimmed(element);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        const long long number = std::strtoll(content.c_str(), &end, 10);
        // Empty text needs its own test because it also ends at the terminator. "12x" is refused
        // as the conversion stops at x, and so is "0x1F", since base 10 stops there too.
        if (content.empty() || *end != '\0' || errno == ERANGE)
            return fail("bad <integer> \"" + content + "\"");
        out = PlistValue::makeInteger(number);
        return true;
    }

    bool real(const XMLElement* element, PlistValue& out)
    {
        const std::string content = trimmed(element);
        char* end = nullptr;
        errno = 0;
        // strtod also accepts words such as "nan" and "inf", so a real is not necessarily finite
        // and users must check, as number() in the particle system does.
        const double number = std::strtod(content.c_str(), &end);
        if (content.empty() || *end != '\0' || errno == ERANGE)
            return fail("bad <real> \"" + content + "\"");
        out = PlistValue::makeReal(number);
        return true;
    }

    bool dict(const XMLElement* element, int depth, PlistValue& out)
    {
        out = PlistValue::makeDict();
        for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0)
                return fail(std::string("<") + child->Name() + "> where a <key> belongs");
            const XMLElement* valueElement = child->NextSiblingElement();
            if (valueElement == nullptr)
                return fail("key \"" + text(child) + "\" has no value");
            // Caught here to name the key that lacks a value; value would only report an unknown
            // element.
            if (std::strcmp(valueElement->Name(), "key") == 0)
                return fail("key \"" + text(child) + "\" is followed by another key");
            PlistValue item;
            if (!value(valueElement, depth + 1, item))
                return false;
            out.set(text(child), std::move(item));
            // Together with the loop's own step this moves on by two elements, from one key past
            // its value to the next key.
            child = valueElement;
        }
        return true;
    }
};

} // namespace

bool Plist::parse(const char* data, size_t size, PlistValue& out, std::string* error)
{
    // Cleared before any check, so no failure leaves the caller with an earlier result.
    out = PlistValue();
    auto failWith = [error](const std::string& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    if (data == nullptr || size == 0)
        return failWith("empty document");
    // Owns every element pointer used below, so it must live until Reader is done.
    tinyxml2::XMLDocument document;
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS)
        return failWith(std::string("not XML: ") + document.ErrorStr());
    const XMLElement* root = document.RootElement();
    if (root == nullptr)
        return failWith("no root element");
    // The usual form wraps one value in <plist>; a bare value is accepted too.
    const XMLElement* top = root;
    if (std::strcmp(root->Name(), "plist") == 0) {
        top = root->FirstChildElement();
        if (top == nullptr)
            return failWith("<plist> holds no value");
        if (top->NextSiblingElement() != nullptr)
            return failWith("<plist> holds more than one value");
    }
    Reader reader;
    PlistValue value;
    // Filled apart from the output, so a failure halfway through a dict does not hand over half a
    // tree.
    if (!reader.value(top, 1, value))
        return failWith(reader.message);
    out = std::move(value);
    return true;
}

bool Plist::readFile(const std::string& fileName, PlistValue& out, std::string* error)
{
    // Cleared here as well, because a failed read returns before parse is reached.
    out = PlistValue();
    std::vector<uint8_t> bytes;
    if (!FileUtils::shared().getFileData(fileName, bytes, FileUtils::kMaxDescriptionFileSize)) {
        if (error != nullptr)
            *error = "cannot read " + fileName + " (missing, unreadable or too large)";
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, error);
}

} // namespace engine
