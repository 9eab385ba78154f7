// Every response handler of the API client fed arbitrary bytes as an answer body: no crash, the
// in-flight flag always cleared, and the player state stays consistent (deck slots name held
// heroes or nothing).

#include "NoMasterData.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/NetTimeSource.h"

#include "engine/HttpResponse.h"
#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A slot may be -1, for no hero, or an index below the hero count: with 3 heroes, -1 to 2 pass and
// 3 aborts. With no heroes, only -1 passes.
void checkConsistent(Playdata* playdata)
{
    const int heroes = playdata->getHeroNum();
    for (const auto& deck : playdata->getDecks()) {
        for (const int slot : deck)
            if (slot < -1 || slot >= heroes)
                std::abort();
    }
}

} // namespace

// Passes one response through the handlers in table order, then through the deck handler. The
// player data is a single shared instance that is not reset here, so each handler starts from the
// state left by those before it, and a failure can depend on earlier inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static because its address is installed for the rest of the process.
    static NoMasterData master;
    static bool ready = [] {
        engine::Log::setSink(engine::LogSink::Null);
        MasterLookup::install(&master);
        // A fixed clock keeps results from depending on when the input is run.
        setNetTimeSource([] { return 1400000000LL; });
        // Saving reports success without storing anything and loading reports no data, so runs
        // leave no save behind.
        Playdata::setSaveStorage([](const char*, size_t) { return true; }, [](std::vector<char>&) { return false; });
        return true;
    }();
    (void)ready;

    using Plain = void (NetCom::*)(engine::HttpClient*, engine::HttpResponse*);
    // One pointer type covers these handlers because their signatures match; the handler that also
    // takes a deck number is called separately below.
    static const Plain handlers[] = {
        &NetCom::onHttpReqUserLogin,
        &NetCom::onHttpReqDownloadFile,
        &NetCom::onHttpReqNonData,
        &NetCom::onHttpReqUserGet,
        &NetCom::onHttpReqUserPunitiveGet,
        &NetCom::onHttpReqCmVersion,
        &NetCom::onHttpReqCmServerStatus,
        &NetCom::onHttpReqCmDateTime,
        &NetCom::onHttpReqGetTutorial,
        &NetCom::onHttpReqSaveDataGet,
        &NetCom::onHttpReqBookHero,
        &NetCom::onHttpReqBookEnemy,
        &NetCom::onHttpReqEventList,
        &NetCom::onHttpReqNoticeList,
        &NetCom::onHttpReqGiftList,
        &NetCom::onHttpReqGiftInfo,
        &NetCom::onHttpReqGiftOfCode,
        &NetCom::onHttpReqQuestList,
        &NetCom::onHttpReqQuestDetail,
        &NetCom::onHttpReqQuestStart,
        &NetCom::onHttpReqQuestResult,
        &NetCom::onHttpReqHeroList,
        &NetCom::onHttpReqRentalList,
        &NetCom::onHttpReqRentalInfo,
        &NetCom::onHttpReqRentalNew,
        &NetCom::onHttpReqRentalStatus,
        &NetCom::onHttpReqFriendList,
        &NetCom::onHttpReqFriendDetail,
        &NetCom::onHttpReqQuestUseFriendList,
        &NetCom::onHttpReqFriendDetailByCode,
        &NetCom::onHttpReqMaterialSynthesis,
        &NetCom::onHttpReqMaterialList,
        &NetCom::onHttpReqMaterialSale,
        &NetCom::onHttpReqItemStamina,
        &NetCom::onHttpReqItemAddStockEdit,
        &NetCom::onHttpReqItemAddStockMaterial,
        &NetCom::onHttpReqItemGetMyItemList,
        &NetCom::onHttpReqItemGetGemToMile,
    };

    NetCom* net = NetCom::getInstance();
    net->setTokenForTest("T");
    Playdata* playdata = Playdata::getInstance();
    const std::vector<uint8_t> body(data, data + size);
    // Success and status 200 are fixed, so only the body varies. The response is shared by all the
    // calls below and released once after the last.
    auto* response = new engine::HttpResponse(nullptr, true, 200, body, "");
    int status = 0;
    for (const Plain handler : handlers) {
        // The value follows the handler's place in the table: onHttpReqFriendList has index 26 and
        // so gets 2 on every input. Adding or moving a handler above it changes that value.
        net->setFriendStatusForTest(status++ % 6); // which friend list an answer fills
        // Raised before each call, so the check afterwards proves that this handler lowered it.
        net->setNetProcessForTest(true);
        (net->*handler)(nullptr, response);
        if (net->getIsNetProcess())
            std::abort();
        // Checked after each handler, so an abort points to the one that broke the decks.
        checkConsistent(playdata);
    }
    for (int deck = 0; deck <= 5; ++deck) {
        net->setNetProcessForTest(true);
        net->onHttpReqUnitHeroList(nullptr, response, deck);
        checkConsistent(playdata);
    }
    response->release();
    return 0;
}
