// Arbitrary requests to the local game server, on every route: handling must never crash or
// hang, and every POST is answered with a JSON object that carries a status.
// Input: byte 0 picks the route (past the last one: a package name); byte 1, bit 0, sends the rest
// as the "json_data" form value (else as the raw body). "@T" in the rest stands for a valid token.

#include "gameserver/GameServer.h"
#include "gameserver/Routes.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> routePaths()
{
    std::vector<std::string> paths;
    for (const auto* table : {&gameserver::accountRoutes(), &gameserver::partyRoutes()})
        for (const auto& route : *table)
            paths.emplace_back(route.path);
    return paths;
}

std::string percentEncoded(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        out += '%';
        out += digits[c >> 4];
        out += digits[c & 0x0f];
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Server {
    gameserver::GameServer server{gameserver::GameServer::Options{}};
    std::string token;

    Server()
    {
        server.handle("POST", "/user/save", R"(json_data={"uuid":"fuzz-device","name":"fuzz","os":"1"})");
        const auto login = server.handle("POST", "/user/login", R"(json_data={"uuid":"fuzz-device"})");
        rapidjson::Document answer;
        answer.Parse(login.body.c_str());
        token = answer["results"]["token"].GetString();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> paths = routePaths();
    static std::unique_ptr<Server> instance;
    static size_t runs = 0;
    // A fresh world now and then, so that what the inputs register stays small.
    if (!instance || ++runs % 5000 == 0)
        instance = std::make_unique<Server>();
    if (size < 2)
        return 0;
    const std::string rest =
        replaced(std::string(reinterpret_cast<const char*>(data + 2), size - 2), "@T", instance->token);
    if (data[0] >= paths.size()) {
        (void)instance->server.handle("GET", "/public/package/" + rest, {});
        return 0;
    }
    const std::string body = (data[1] & 1) != 0 ? "json_data=" + percentEncoded(rest) : rest;
    const auto reply = instance->server.handle("POST", paths[data[0]], body);
    rapidjson::Document answer;
    answer.Parse(reply.body.c_str(), reply.body.size());
    if (reply.status != 200 || answer.HasParseError() || !answer.IsObject() || !answer.HasMember("status"))
        __builtin_trap();
    return 0;
}
