// Arbitrary bytes as the stored save document: parsing and reading them must never crash or
// hang, and whatever state they leave must save and read back.

#include "NoMasterData.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/NetTimeSource.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string g_saved;

void setUp()
{
    static NoMasterData master;
    engine::Log::setSink(engine::LogSink::Null);
    MasterLookup::install(&master);
    setNetTimeSource([] { return 1700000000LL; });
    Playdata::setSaveStorage(
        [](const char* data, size_t length) {
            g_saved.assign(data, length);
            return true;
        },
        [](std::vector<char>& bytes) {
            bytes.assign(g_saved.begin(), g_saved.end());
            return !bytes.empty();
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    Playdata* pd = Playdata::getInstance();
    pd->clearData();
    if (pd->loadFromBytes(reinterpret_cast<const char*>(data), size)) {
        pd->updateStamina();
        (void)pd->getStaminaRestTime();
        (void)pd->getStaminaPercent();
        (void)pd->getValTodayGold();
        const size_t notices = pd->getReadNoticeList().size();
        if (!pd->save())
            std::abort();
        pd->clearData();
        // What was saved must read back: a save the game cannot load again loses the player's marks.
        if (!pd->load() || pd->getReadNoticeList().size() != notices)
            std::abort();
    }
    return 0;
}
