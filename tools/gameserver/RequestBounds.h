#pragma once

#include <rapidjson/document.h>

#include <string>

namespace gameserver {

// Why the request body is refused, empty when it is not: its first member that the server reads
// as a count, an amount or an id and whose value is not a whole number the player's state can
// hold (a 32-bit integer). Such a request is refused whole, rather than clamped.
std::string numberOutOfRange(const rapidjson::Value& body);

} // namespace gameserver
