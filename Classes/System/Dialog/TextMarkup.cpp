/*
 * Cuts one piece off a marked-up text: everything up to the first break, split into coloured runs
 * with names and numbers filled in. readPiece() tests each tag in a fixed order: colour by exact
 * match, then break, then keyword. Names come from the MarkupNameSource passed in; game() supplies
 * the one backed by the game's records and player data. The piece also carries the index, colour
 * and numbers that the next call needs to continue.
 */
#include "System/Dialog/TextMarkup.h"

#include "System/HbdPlaydata.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleIF.h"

#include <array>
#include <string_view>

namespace {

using engine::Color3B;
using velorinengine::VleIF;

struct ColorTag {
    std::string_view name;
    Color3B color;
};

constexpr std::array<ColorTag, 9> kColorTags{{
    {"white", Color3B(255, 255, 255)},
    {"yellow", Color3B(255, 255, 0)},
    {"blue", Color3B(0, 0, 255)},
    {"green", Color3B(0, 255, 0)},
    {"red", Color3B(255, 80, 80)},
    {"magenta", Color3B(255, 0, 255)},
    {"black", Color3B(0, 0, 0)},
    {"orange", Color3B(255, 127, 0)},
    {"gray", Color3B(166, 166, 166)},
}};

// Nothing still counts as a name tag: it adds no text but can use up a number.
enum class Insert { UserName, Record, Nothing, Number };

struct NameTag {
    std::string_view keyword;
    Insert insert;
    EMarkupName record; // for Insert::Record
};

// In the order they are looked for: the first keyword found in the tag wins.
constexpr std::array<NameTag, 15> kNameTags{{
    {"userName", Insert::UserName, EMarkupName::Hero},
    {"heroName", Insert::Record, EMarkupName::Hero},
    {"enemyName", Insert::Record, EMarkupName::Enemy},
    {"peopleName", Insert::Record, EMarkupName::People},
    {"heroSkill", Insert::Record, EMarkupName::HeroSkill},
    {"enemySkill", Insert::Record, EMarkupName::EnemySkill},
    {"heroSpAttack", Insert::Record, EMarkupName::HeroSpAttack},
    {"heroClass", Insert::Nothing, EMarkupName::Hero},
    {"enemyCategory", Insert::Nothing, EMarkupName::Hero},
    {"consume", Insert::Record, EMarkupName::Consum},
    {"material", Insert::Record, EMarkupName::Material},
    {"weapon", Insert::Record, EMarkupName::Weapon},
    {"armor", Insert::Record, EMarkupName::Armor},
    {"quest", Insert::Record, EMarkupName::Quest},
    {"num", Insert::Number, EMarkupName::Hero},
}};

// The cache hands out an empty record (number 0) for a number it cannot read.
template <typename T>
std::string localizedName(const T* record)
{
    // The name is a localization key, so an empty one is not looked up.
    if (record == nullptr || record->no == 0 || record->name.empty())
        return "";
    return Localization::getInstance()->getString(record->name);
}

class GameNames final : public MarkupNameSource {
public:
    std::string recordName(EMarkupName kind, int no) override
    {
        // Covers the 0 that readPiece() passes when its list has run out; such a tag inserts no
        // text.
        if (no < 1)
            return "";
        VleIF* vle = VleIF::getInstance();
        switch (kind) {
        case EMarkupName::Hero: return localizedName(vle->getHeroInfo(no));
        case EMarkupName::Enemy: return localizedName(vle->getEnemyInfo(no));
        case EMarkupName::People: return localizedName(vle->getPeopleInfo(no));
        case EMarkupName::HeroSkill: return localizedName(vle->getHeroSkillInfo(no));
        case EMarkupName::EnemySkill: return localizedName(vle->getEnemySkillInfo(no));
        case EMarkupName::HeroSpAttack: return localizedName(vle->getSpAtkInfo(no));
        case EMarkupName::Consum: return localizedName(vle->getConsumInfo(no));
        case EMarkupName::Material: return localizedName(vle->getMaterialInfo(no));
        case EMarkupName::Weapon: return localizedName(vle->getWeaponInfo(no));
        case EMarkupName::Armor: return localizedName(vle->getArmorInfo(no));
        case EMarkupName::Quest: return localizedName(vle->getQuestInfo(no));
        }
        return "";
    }
    std::string userName() override { return Playdata::getInstance()->getUserName(); }
};

} // namespace

MarkupNameSource& MarkupNameSource::game()
{
    // Built on the first call and kept until the program ends, so the reference can be stored.
    static GameNames names;
    return names;
}

namespace textmarkup {

bool colorOfTag(const std::string& tag, Color3B& color)
{
    for (const ColorTag& entry : kColorTags) {
        // The whole tag must match: a trailing space already makes it no colour. Without a match
        // the caller's color stays as it was.
        if (tag == entry.name) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

SMarkupPiece readPiece(const std::string& text, const Color3B& color, const std::vector<int32_t>* numbers,
                       MarkupNameSource& names)
{
    SMarkupPiece piece;
    Color3B current = color;
    size_t nextNumber = 0; // numbers before it are used up
    // Only looks at the next number; 0 stands for no list or a list used up.
    const auto listNumber = [&] {
        return numbers != nullptr && nextNumber < numbers->size() ? (*numbers)[nextNumber] : 0;
    };
    // Takes current by reference, so a run gets the colour in force at the time of the call.
    const auto addRun = [&](std::string run) { piece.runs.push_back({std::move(run), current}); };

    size_t p = 0;
    while (p < text.size()) {
        const size_t open = text.find('<', p);
        if (open == std::string::npos) {
            addRun(text.substr(p));
            break;
        }
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos) {
            // Not markup: the rest stands as written.
            addRun(text.substr(p));
            break;
        }
        const std::string tag = text.substr(open + 1, close - open - 1);
        std::string before = text.substr(p, open - p);
        // Moved past the tag before the branches, so each path that continues makes progress.
        p = close + 1;

        Color3B tagColor;
        if (colorOfTag(tag, tagColor)) {
            // The text before the tag belongs to the old colour, so it must be added before
            // current changes. For a, a red tag and b, the runs are a in the start colour and b in
            // red.
            addRun(std::move(before));
            current = tagColor;
            continue;
        }
        // A tag with br anywhere in it is a break, so a new keyword with these letters would never
        // be reached. For ab, a four-character br tag and cd, the index is 6, where cd starts.
        if (tag.find("br") != std::string::npos) {
            addRun(std::move(before));
            piece.remnantIndex = static_cast<int>(p);
            break;
        }
        const NameTag* nameTag = nullptr;
        size_t keywordAt = std::string::npos;
        for (const NameTag& candidate : kNameTags) {
            keywordAt = tag.find(candidate.keyword);
            if (keywordAt != std::string::npos) {
                nameTag = &candidate;
                break;
            }
        }
        if (nameTag == nullptr) {
            addRun(std::move(before)); // an unknown tag is dropped
            continue;
        }
        const int number = listNumber();
        bool tookRecordNumber = false;
        int recordNo = number;
        if (nameTag->insert == Insert::Record) {
            // Searched from the keyword on. A tag "heroName no=5" asks for record 5 and leaves the
            // list alone.
            const size_t noAt = tag.find("no=", keywordAt);
            if (noAt != std::string::npos) {
                recordNo = Util::getInstance()->StringToInt(tag.substr(noAt + 3));
                tookRecordNumber = true;
            }
        }
        std::string inserted;
        switch (nameTag->insert) {
        case Insert::UserName: inserted = names.userName(); break;
        case Insert::Record: inserted = names.recordName(nameTag->record, recordNo); break;
        case Insert::Nothing: break;
        case Insert::Number: inserted = std::to_string(number); break;
        }
        // A number is used up only if it is positive and the tag did not bring its own; userName
        // and the tags that insert nothing use one too. With the list 3, 7, two num tags with a
        // slash between them give the runs "3" and "/7" and leave no numbers over.
        if (!tookRecordNumber && number > 0)
            ++nextNumber;
        addRun(before + inserted);
    }

    // The next piece starts with this, so a colour lasts across a break until another colour tag.
    piece.remnantColor = current;
    if (numbers != nullptr && nextNumber < numbers->size())
        piece.remnantNumbers.assign(numbers->begin() + static_cast<std::ptrdiff_t>(nextNumber), numbers->end());
    return piece;
}

} // namespace textmarkup
