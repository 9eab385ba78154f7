#pragma once

#include <rapidjson/document.h>

#include <string>

namespace gameserver {

// The first member of a request body that the server reads as a count, an amount or an id and
// whose value is not a whole number the player's state can hold (a 32-bit integer): its name, or
// empty when every such number fits. Such a request is refused whole, rather than clamped.
std::string numberOutOfRange(const rapidjson::Value& body);

} // namespace gameserver
