/*
 * Expands the manifest's rows into concrete text keys and reports the ones a language's table
 * lacks. A one-cell row is looked up as it stands; a three-cell row first gathers a set of
 * numbers, from a range or from the master documents, and then forms one key per number. Faults go
 * to the caller's callback and checking goes on with the next row, except when the manifest itself
 * cannot be read.
 */
#include "ContentTextKeys.h"

#include "Tsv.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace {

using tinyxml2::XMLElement;

// The number at `path` in a document's root: "no" is the root's own; "a/b@attr" an attribute
// below it. False when the document does not have it.
bool numberAt(const tinyxml2::XMLDocument& document, const std::string& path, int& number)
{
    const XMLElement* element = document.FirstChildElement("root");
    std::string attribute = "no";
    if (path != "no") {
        const size_t at = path.find('@');
        if (at == std::string::npos)
            return false;
        attribute = path.substr(at + 1);
        std::stringstream steps(path.substr(0, at));
        std::string step;
        // For "enemy/exp@value" this goes from the root to the first "enemy", then to its first
        // "exp", and "value" is read there. A missing step leaves null, which ends the walk and
        // makes the result false.
        while (element != nullptr && std::getline(steps, step, '/'))
            element = element->FirstChildElement(step.c_str());
    }
    return element != nullptr && element->QueryIntAttribute(attribute.c_str(), &number) == tinyxml2::XML_SUCCESS;
}

// Only the first "#" is replaced: "hero_#_name" with 12 gives "hero_12_name", while "hero_name"
// gives "hero_name12".
std::string keyFor(const std::string& pattern, int number)
{
    const size_t at = pattern.find('#');
    const std::string digits = std::to_string(number);
    return at == std::string::npos ? pattern + digits : pattern.substr(0, at) + digits + pattern.substr(at + 1);
}

} // namespace

void checkTextKeys(const std::filesystem::path& manifest, const MasterDocuments& documents, const TextTables& texts,
                   const FaultReport& fail)
{
    bool ok = false;
    const std::vector<std::vector<std::string>> rows = readTsv(manifest.string(), ok);
    if (!ok) {
        fail("textkeys.tsv", "cannot read");
        return;
    }
    // A key absent from two languages is reported twice, once for each.
    auto need = [&](const std::string& where, const std::string& key) {
        for (const auto& [lang, table] : texts)
            if (!table.count(key))
                fail(where, "text key \"" + key + "\" is missing in " + lang);
    };
    for (const auto& row : rows) {
        if (row.size() == 1) {
            need("textkeys.tsv", row[0]);
            continue;
        }
        if (row.size() != 3) {
            fail("textkeys.tsv", "a line that is neither a key nor a pattern with its source: " + row[0]);
            continue;
        }
        const std::string& pattern = row[0];
        // A set, so that documents giving the same number lead to one lookup of the key.
        std::set<int> numbers;
        if (row[1] == "range") {
            char* end = nullptr;
            const long first = std::strtol(row[2].c_str(), &end, 10);
            // For "1-20" the first conversion stops at the dash and the second starts after it.
            // Without a dash, last becomes -1, so a plain "5" fails the test below.
            const long last = *end == '-' ? std::strtol(end + 1, nullptr, 10) : -1;
            // The difference is capped, so a range yields at most 1001 keys.
            if (last < first || last - first > 1000) {
                fail("textkeys.tsv", pattern + ": not a range: " + row[2]);
                continue;
            }
            for (long n = first; n <= last; ++n)
                numbers.insert(static_cast<int>(n));
        } else {
            for (const auto& [stem, document] : documents) {
                int number = 0;
                // A document that lacks the number is skipped; it is a fault only when none of the
                // matching documents gives one.
                if (stem.rfind(row[1], 0) == 0 && numberAt(*document, row[2], number))
                    numbers.insert(number);
            }
            if (numbers.empty())
                fail("textkeys.tsv", pattern + ": no " + row[1] + " document gives " + row[2]);
        }
        for (int number : numbers)
            need(pattern, keyFor(pattern, number));
    }
}
