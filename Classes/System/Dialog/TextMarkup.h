#pragma once

// The markup of localized texts shown in dialogs: "<" name ">" tags for colours, a line break
// ("br") and names inserted from the master data, the player's name or numbers the caller
// gives. One call reads one piece: the text up to its first line break, as runs of one colour
// each, and where the text continues.
//
// Inserted names are never read as markup again, so a player's or friend's name holding "<br>"
// stays text. A "<" without a closing ">" shows the rest of the text as it stands; a tag of no
// known kind is dropped. Either way the piece ends.

#include "engine/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The records a name tag can name.
enum class EMarkupName {
    Hero,
    Enemy,
    People,
    HeroSkill,
    EnemySkill,
    HeroSpAttack,
    Consum,
    Material,
    Weapon,
    Armor,
    Quest,
};

// Where inserted texts come from. Each gives the localized text, or "" when there is none.
class MarkupNameSource {
public:
    virtual ~MarkupNameSource() = default;
    virtual std::string recordName(EMarkupName kind, int no) = 0;
    virtual std::string userName() = 0;

    // The master-data cache, the text tables and the player state.
    static MarkupNameSource& game();
};

struct SMarkupRun {
    std::string text;
    engine::Color3B color;
};

struct SMarkupPiece {
    std::vector<SMarkupRun> runs;
    // Byte index just after the "br" that ended this piece, or -1 when the text ended.
    int remnantIndex = -1;
    engine::Color3B remnantColor;
    std::vector<int32_t> remnantNumbers;
};

namespace textmarkup {

// The colour a colour tag names; false for any other tag.
bool colorOfTag(const std::string& tag, engine::Color3B& color);

// Reads one piece of `text` starting in `color`, numbers for the name and number tags taken
// from the front of `numbers` (none: every number is 0).
SMarkupPiece readPiece(const std::string& text, const engine::Color3B& color, const std::vector<int32_t>* numbers,
                       MarkupNameSource& names);

} // namespace textmarkup
