// The blacksmith and the shop.

#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/Network/NetJsonBody.h"
#include "System/Network/NetJsonRead.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Util.h"

#include <utility>
#include <vector>

namespace {

// The map holds each id once and in ascending order, so the array is sorted and free of repeats.
// An empty map still writes the key, with an empty array. A map of 3 to 2 becomes
// [{"itemId":"3","itemCount":"2"}], both numbers as quoted strings.
void writeItems(NetJsonBody& body, const char* key, const std::map<int, int>& items)
{
    body.beginArray(key);
    for (const auto& [id, count] : items)
        body.beginObject().number("itemId", id).number("itemCount", count).endObject();
    body.endArray();
}

// (itemId, itemCount) of each element of a list; false on a bad answer.
bool readItems(NetJsonRead& in, const rapidjson::Value& results, const char* key,
               std::vector<std::pair<int, int>>& items)
{
    // A missing or null key gives an empty list and counts as success. The pointer is null only
    // once the reader has failed, either here or in an earlier read through the same reader.
    const rapidjson::Value* list = in.array(results, key);
    if (list == nullptr)
        return false;
    for (const auto& entry : list->GetArray()) {
        // Needed before the two reads: a null element would otherwise pass as an object without
        // members and add an item with id 0 and count 0.
        if (!in.isObject(entry))
            return false;
        const int id = in.integer(entry, "itemId");
        items.emplace_back(id, in.integer(entry, "itemCount"));
    }
    // The reader is the caller's, so this also reports wrong types met before the list was read.
    return in.ok();
}

} // namespace

// ---- Blacksmith ----

std::string NetCom::makeJsonSynthesis(const std::string& trnHeroId, int gold, int kind, int itemNo,
                                      const std::map<int, int>& materials) const
{
    // The local kind is translated to the number sent instead of being passed through. A kind that
    // is neither weapon nor armor is not refused here; it goes out as -1.
    const int wireKind = kind == SynthItemWeapon ? 0 : kind == SynthItemArmor ? 1 : -1;
    NetJsonBody body;
    body.text("token", m_Token)
        .text("trnHeroId", trnHeroId)
        .number("mileage", gold)
        .number("kind", wireKind)
        .number("equipageId", itemNo);
    writeItems(body, "materials", materials);
    return body.formBody();
}

bool NetCom::doMaterialSynthesis(const std::string& trnHeroId, int gold, int kind, int itemNo,
                                 const std::map<int, int>& materials)
{
    // The lambda borrows trnHeroId and materials by reference, so it may run only while this call
    // is still active. Keeping it for later would need copies.
    return sendGame(
        "[API_BKS_001]",
        Util::getInstance()->sprintfString("heroID=%s gold=%d kind=%d itemNo=%d material.size=%d", trnHeroId.c_str(),
                                           gold, kind, itemNo, static_cast<int>(materials.size())),
        "/blacksmith/strengthening", true,
        [&, this] { return makeJsonSynthesis(trnHeroId, gold, kind, itemNo, materials); },
        &NetCom::onHttpReqMaterialSynthesis);
}

void NetCom::onHttpReqMaterialSynthesis(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            // Changes go into a copy that is stored only at the end, so an answer rejected halfway
            // leaves the previous result untouched.
            SNetSynthesisResult result = m_ResultSynthesis;
            result.trnHeroId.clear();
            // A null result is accepted: the hero id ends up empty, while the weapon id, armor id
            // and materials keep the values of the previous answer.
            if (!results.IsNull()) {
                NetJsonRead in;
                result.trnHeroId = in.text(results, "trnHeroId");
                // The key must keep exactly this spelling. A key that is not found reads as 0 and
                // raises no error, so a mismatch would show up only as a zero id.
                result.weaponId = in.integer(results, "weponId");
                result.armorId = in.integer(results, "armorId");
                std::vector<std::pair<int, int>> items;
                // This one check also covers the hero, weapon and armor reads above, because they
                // went through the same reader.
                if (!readItems(in, results, "materials", items))
                    return false;
                NETLOG("materials cnt:%d\n", static_cast<int>(items.size()));
                // The copy still carries the materials of the previous synthesis, which would
                // otherwise mix with the new ones.
                result.materials.clear();
                for (const auto& [id, count] : items)
                    result.materials[id] = count; // a repeated id keeps its last count
            }
            m_ResultSynthesis = std::move(result);
            return true;
        });
}

bool NetCom::getMaterialList()
{
    return sendGame(
        "[API_BKS_002]", {}, "/blacksmith/item/list", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqMaterialList);
}

void NetCom::onHttpReqMaterialList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            std::vector<std::pair<int, int>> items;
            // The whole list is read and checked before the player data is touched, so a bad
            // answer never applies half of its items.
            if (!readItems(in, results, "materials", items))
                return false;
            Playdata* playdata = Playdata::getInstance();
            // An empty list needs its own reset: the loop below would run zero times and leave the
            // old counts standing.
            if (items.empty()) {
                NETLOG("素材ボックスがカラッポです.[%d]\n", 0);
                playdata->initValItemMaterial();
                return true;
            }
            // Only listed ids are written, and an id the answer leaves out is not reset here. The
            // start load for materials therefore clears them all before it sends this request.
            for (const auto& [id, count] : items)
                playdata->setValItemMaterial(id, count);
            return true;
        });
}

std::string NetCom::makeJsonMaterialSale(int gold, const std::map<int, int>& materials) const
{
    NetJsonBody body;
    body.text("token", m_Token).number("mileage", gold);
    writeItems(body, "materials", materials);
    return body.formBody();
}

bool NetCom::doMaterialSale(int gold, const std::map<int, int>& materials)
{
    // As in doMaterialSynthesis, the lambda refers to the caller's map, so the body has to be
    // built before this call returns.
    return sendGame(
        "[API_BKS_004]",
        Util::getInstance()->sprintfString("saleGoldSum=%d itemId.size=%d", gold, static_cast<int>(materials.size())),
        "/blacksmith/item/sale", true, [&, this] { return makeJsonMaterialSale(gold, materials); },
        &NetCom::onHttpReqMaterialSale);
}

void NetCom::onHttpReqMaterialSale(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            SNetSaleResult result = m_ResultSellMaterial;
            // There is no separate case for a null result as in the synthesis handler. It reads as
            // mileage 0 and an empty list, and both are stored.
            result.mileage = in.integer(results, "mileage");
            std::vector<std::pair<int, int>> items;
            if (!readItems(in, results, "items", items))
                return false;
            // Each sale reports only its own materials.
            result.materials.clear();
            // Repeats are settled the other way round from the synthesis handler: the pairs (5, 2)
            // and (5, 7) leave 2 here and 7 there.
            for (const auto& [id, count] : items)
                result.materials.emplace(id, count); // an id already listed keeps its count
            m_ResultSellMaterial = std::move(result);
            return true;
        });
}

// ---- Shop ----

std::string NetCom::makeJsonStamina(int gold, int gem) const
{
    return NetJsonBody().text("token", m_Token).number("mileage", gold).number("gem", gem).formBody();
}

bool NetCom::setItemStamina(int gold, int gem)
{
    // Both numbers are captured by value, so this lambda does not depend on the lifetime of the
    // arguments. Only the gem amount is logged.
    return sendGame(
        "[API_SHO_001]", Util::getInstance()->sprintfString("costCharge=%d", gem), "/shop/life/recovery", true,
        [=, this] { return makeJsonStamina(gold, gem); }, &NetCom::onHttpReqItemStamina);
}

void NetCom::onHttpReqItemStamina(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const int gem = in.integer(results, "gem");
            // A missing "gem" reads as 0 and passes; only a value of the wrong type is refused,
            // and then the old result stays.
            if (!in.ok())
                return false;
            // Despite the member's name, the stored number is the "gem" value of the answer, not
            // an amount of stamina.
            m_ResultStamina = gem;
            return true;
        });
}

// The order here is gem, then gold, the reverse of makeJsonStamina. Both are int, so the compiler
// does not notice swapped arguments.
std::string NetCom::makeJsonItemBuy(int gem, int gold, const std::map<int, int>& consumables) const
{
    NetJsonBody body;
    body.text("token", m_Token).number("mileage", gold).number("gem", gem);
    // Without consumables the "items" member is left out altogether. Otherwise the list sits one
    // level deeper than in the blacksmith requests, as "items":{"consumes":[...]}.
    if (!consumables.empty()) {
        body.beginObject("items");
        writeItems(body, "consumes", consumables);
        body.endObject();
    }
    return body.formBody();
}

bool NetCom::setItemItemBuy(int gem, int gold, const std::map<int, int>& consumables)
{
    // The map is captured by reference and must outlive the building of the body.
    return sendGame(
        "[API_SHO_004]", {}, "/shop/item/buy", true, [&, this] { return makeJsonItemBuy(gem, gold, consumables); },
        &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonAddStockEdit(int gem, int count) const
{
    return NetJsonBody().text("token", m_Token).number("gem", gem).number("addHeroCount", count).formBody();
}

bool NetCom::setItemAddStockEdit(int gem, int count)
{
    return sendGame(
        "[API_SHO_005]", Util::getInstance()->sprintfString("costCharge=%d upValue=%d", gem, count), "/shop/bar/buy",
        true, [=, this] { return makeJsonAddStockEdit(gem, count); }, &NetCom::onHttpReqItemAddStockEdit);
}

void NetCom::onHttpReqItemAddStockEdit(engine::HttpClient*, engine::HttpResponse* response)
{
    // Nothing is read from the result and nothing is stored, so whoever relies on the larger stock
    // must update it elsewhere.
    handle(
        response, [](const rapidjson::Value&) { return true; });
}

std::string NetCom::makeJsonAddStockMaterial(int gem, int count) const
{
    return NetJsonBody().text("token", m_Token).number("gem", gem).number("materialBox", count).formBody();
}

bool NetCom::setItemAddStockMaterial(int gem, int count)
{
    return sendGame(
        "[API_SHO_006]", Util::getInstance()->sprintfString("costCharge=%d upValue=%d", gem, count),
        "/shop/itembox/buy", true, [=, this] { return makeJsonAddStockMaterial(gem, count); },
        &NetCom::onHttpReqItemAddStockMaterial);
}

void NetCom::onHttpReqItemAddStockMaterial(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response, [](const rapidjson::Value&) { return true; });
}

bool NetCom::getItemMyItemList()
{
    return sendGame(
        "[API_SHO_007]", {}, "/consume/item/list", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqItemGetMyItemList);
}

void NetCom::onHttpReqItemGetMyItemList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            std::vector<std::pair<int, int>> items;
            if (!readItems(in, results, "consumes", items))
                return false;
            Playdata* playdata = Playdata::getInstance();
            // Unlike the material list, an empty answer resets nothing: the loop does not run and
            // the held counts stay. Ids missing from a filled list keep their counts too.
            for (const auto& [id, count] : items)
                playdata->setValItemConsum(id, count);
            return true;
        });
}

std::string NetCom::makeJsonGemToMile(int gem, int gold) const
{
    return NetJsonBody().text("token", m_Token).number("gem", gem).number("mileage", gold).formBody();
}

bool NetCom::buyMile(int gem, int gold)
{
    return sendGame(
        "[API_SHO_008]", {}, "/shop/gem2mile", true, [=, this] { return makeJsonGemToMile(gem, gold); },
        &NetCom::onHttpReqItemGetGemToMile);
}

void NetCom::onHttpReqItemGetGemToMile(engine::HttpClient*, engine::HttpResponse* response)
{
    // The result is accepted unread, so the gem and gold amounts after the exchange are not
    // updated from it here.
    handle(
        response, [](const rapidjson::Value&) { return true; });
}
