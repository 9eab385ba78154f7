// The text markup on arbitrary bytes: the parser directly, then a whole dialog built from the
// same text, whose pieces must end. The first bytes give the number list.

#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/Dialog/TextMarkup.h"
#include "VelorinEngine/VleManager.h"

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class EchoNames final : public MarkupNameSource {
public:
    // Names that look like markup, to show they are never read again.
    std::string recordName(EMarkupName, int no) override { return no % 2 == 0 ? "<br>" : "<red"; }
    std::string userName() override { return "<num>"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        engine::Log::setSink(engine::LogSink::Null);
        velorinengine::VleManager::getInstance()->setDocumentLoader(
            [](const std::string&, std::vector<uint8_t>&) { return false; });
        return true;
    }();
    (void)once;
    const size_t count = size > 0 ? data[0] % 8 : 0;
    std::vector<int32_t> numbers;
    size_t at = 1;
    for (size_t i = 0; i < count && at + 4 <= size; ++i, at += 4) {
        numbers.push_back(static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                                               uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24));
    }
    const std::string text(reinterpret_cast<const char*>(data) + std::min(at, size), size - std::min(at, size));

    EchoNames names;
    std::string rest = text;
    std::vector<int32_t> left = numbers;
    engine::Color3B color;
    for (size_t pieces = 0;; ++pieces) {
        const SMarkupPiece piece = textmarkup::readPiece(rest, color, &left, names);
        if (piece.remnantIndex < 0)
            break;
        if (piece.remnantIndex <= 0 || static_cast<size_t>(piece.remnantIndex) > rest.size() || pieces > text.size())
            __builtin_trap(); // the text must get shorter with every piece
        rest = rest.substr(static_cast<size_t>(piece.remnantIndex));
        color = piece.remnantColor;
        left = piece.remnantNumbers;
    }

    SDialogInfo info;
    DialogBuilder::getInstance()->makeTextOnly(info, text, {0, 0}, {300, 60}, &numbers, "MTLmr3m", 20);
    Dialog* dialog = Dialog::create(info, 1);
    (void)dialog;
    engine::AutoreleasePool::shared().drain();
    return 0;
}
