/*
 * Walks a parsed request body depth first and reports the first value that an int could not hold.
 * Member names are matched at any level against a fixed set, and fitsInt tests the value of each
 * match. An empty string means that nothing was found, which is also how the recursion knows to go
 * on to the next element.
 */
#include "gameserver/RequestBounds.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace gameserver {
namespace {

// Every member the routes read as a number, wherever it stands in the body.
bool isNumberKey(std::string_view key)
{
    // A route that narrows a further member to int needs its name here, or this check passes it
    // over.
    static const std::unordered_set<std::string_view> keys = {
        "addHeroCount",
        "deckNo",
        "equipageId",
        "exp",
        "gem",
        "getGem",
        "heroId",
        "itemCount",
        "itemId",
        "killCount",
        "kind",
        "location",
        "lv",
        "materialBox",
        "mileage",
        "monsterId",
        "os",
        "progressId",
        "punitivePoint",
        "questId",
        "rank",
        "restExp",
        "restPunitivePoint",
        "status",
        "usedGem",
    };
    return keys.count(key) != 0;
}

bool fitsInt(const rapidjson::Value& value)
{
    if (value.IsString()) {
        // The game writes numbers as text: an optional sign and digits ("" reads as absent).
        const char* text = value.GetString();
        if (*text == '\0')
            return true;
        // strtoll would skip leading blanks; asking for a digit right after the sign refuses " 5"
        // and a lone "-".
        const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
        if (*digits < '0' || *digits > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        const long long number = std::strtoll(text, &end, 10);
        return errno == 0 && *end == '\0' && number >= INT_MIN && number <= INT_MAX;
    }
    if (value.IsInt())
        return true;
    // Integers beyond int fall through to the refusal below, while a double such as 3.0 passes and
    // 3.5 does not.
    if (value.IsNumber() && !value.IsInt64() && !value.IsUint64()) {
        const double number = value.GetDouble();
        return std::isfinite(number) && number == std::floor(number) && number >= INT_MIN && number <= INT_MAX;
    }
    return value.IsNull() || value.IsBool();
}

std::string firstOutOfRange(const rapidjson::Value& value, int depth)
{
    // Bounds the recursion, and with it the stack, at 64 levels below the body.
    if (depth > 64)
        return "the body nests too deeply"; // no request of the game comes near
    if (value.IsArray()) {
        for (const auto& element : value.GetArray())
            if (auto found = firstOutOfRange(element, depth + 1); !found.empty())
                return found;
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            if (isNumberKey(key) && !fitsInt(member.value))
                return std::string(key) + " is not a whole number in range";
            if (auto found = firstOutOfRange(member.value, depth + 1); !found.empty())
                return found;
        }
    }
    return {};
}

} // namespace

std::string numberOutOfRange(const rapidjson::Value& body)
{
    return firstOutOfRange(body, 0);
}

} // namespace gameserver
