/*
 * Replaces what the player state reads and writes with members a test can change at will. SetUp
 * installs the fake master, a clock that returns a member and a pair of save functions, then
 * fetches the Playdata instance into pd. Tests fill the maps, move the clock or make writes fail,
 * and then check pd. The installed functions hold a pointer to the fixture, so a change to a
 * member shows at the next call, with nothing to install again.
 */
#pragma once

// Shared set-up of the player-state tests: a fresh Playdata, master records held in memory,
// a pinned server time and save bytes kept in memory.

#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/NetTimeSource.h"

#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

// Lookups hand out pointers into the maps. std::map does not move its nodes, so a record stays
// valid while a test adds others.
class FakeMaster : public MasterLookup {
public:
    velorinengine::SSettingInfo settingInfo;
    bool hasSettings = true;
    std::map<int, velorinengine::SHeroInfo> heroes;
    std::map<int, velorinengine::SLevelUpInfo> levelUps;
    std::map<int, velorinengine::SRecipeLevelInfo> weaponRecipes;
    std::map<int, velorinengine::SRecipeLevelInfo> armorRecipes;
    std::map<int, velorinengine::SMaterialInfo> materials;
    std::map<int, velorinengine::SStageInfo> stages;
    std::map<int, velorinengine::SQuestInfo> quests;
    // heroStatusMax: by hero number, the maximum for kinds 1 to 3 (level and equipment ignored).
    std::map<int, std::array<int, 3>> statusMax;

    const velorinengine::SSettingInfo* settings() override { return hasSettings ? &settingInfo : nullptr; }
    const velorinengine::SHeroInfo* hero(int no) override { return find(heroes, no); }
    const velorinengine::SLevelUpInfo* levelUp(int no) override { return find(levelUps, no); }
    const velorinengine::SRecipeLevelInfo* weaponRecipe(int no) override { return find(weaponRecipes, no); }
    const velorinengine::SRecipeLevelInfo* armorRecipe(int no) override { return find(armorRecipes, no); }
    const velorinengine::SMaterialInfo* material(int no) override { return find(materials, no); }
    const velorinengine::SStageInfo* stage(int no) override { return find(stages, no); }
    const velorinengine::SQuestInfo* quest(int no) override { return find(quests, no); }
    int heroStatusMax(int kind, const velorinengine::SHeroInfo& h, int, int, int) override
    {
        auto it = statusMax.find(h.no);
        // Kinds are 1-based and the array is 0-based: with {500, 80, 40}, kind 2 reads index 1 and
        // gives 80. A hero without a row, or a kind outside 1 to 3, gives 0.
        return it != statusMax.end() && kind >= 1 && kind <= 3 ? it->second[static_cast<size_t>(kind - 1)] : 0;
    }

    // User rows: row i gets experience value values[i] and stamina stamina[i] (10 when absent).
    void setUserRows(const std::vector<int>& values, const std::vector<int>& stamina = {})
    {
        settingInfo.users.clear();
        // For values {0, 100} and stamina {12} the rows become {0, 12, 0} and {100, 10, 0}.
        for (size_t i = 0; i < values.size(); ++i)
            settingInfo.users.push_back({values[i], i < stamina.size() ? stamina[i] : 10, 0});
    }
    velorinengine::SHeroInfo& addHero(int no, int rare, int classNo, int levelUpNo = 1)
    {
        // Adding a number twice overwrites these four fields and keeps the rest. The reference
        // points at the stored record, so a caller can set further fields, such as the recipe
        // numbers, through it.
        auto& h = heroes[no];
        h.no = no;
        h.rare = rare;
        h.classNo = classNo;
        h.levelUpNo = levelUpNo;
        return h;
    }
    void addMaterial(int no, int rare, int type, int sellPrice)
    {
        auto& m = materials[no];
        m.no = no;
        m.rare = rare;
        m.materialType = type;
        m.sellPrice = sellPrice;
    }

private:
    template <typename T>
    static const T* find(const std::map<int, T>& map, int no)
    {
        // Numbers below 1 mean no record, even if a test put one in the map under such a key.
        if (no < 1)
            return nullptr;
        auto it = map.find(no);
        return it != map.end() ? &it->second : nullptr;
    }
};

class PlaydataTest : public testing_support::FreshStateTest {
protected:
    void SetUp() override
    {
        FreshStateTest::SetUp();
        MasterLookup::install(&master);
        // Reads the member at each call, so assigning now is enough to move the server time.
        setNetTimeSource([this] { return now; });
        Playdata::setSaveStorage(
            [this](const char* data, size_t length) {
                // A refused write leaves both the stored bytes and the write count as they were.
                if (failWrites)
                    return false;
                stored.assign(data, data + length);
                ++writes;
                return true;
            },
            [this](std::vector<char>& bytes) {
                // With nothing stored the read reports failure and leaves the caller's buffer
                // alone, as on a first run.
                if (stored.empty())
                    return false;
                bytes = stored;
                return true;
            });
        // Fetched after the master, clock and storage are in place, so what pd asks for from here
        // on comes from the fakes.
        pd = Playdata::getInstance();
    }

    static SPlaydataHero hero(const std::string& id, int heroId, int lv, EHeroPosition pos = HeroPositionNormal)
    {
        SPlaydataHero h;
        h.trnHeroId = id;
        h.heroId = heroId;
        h.lv = lv;
        h.position = pos;
        return h;
    }
    std::vector<std::string> heroIds()
    {
        std::vector<std::string> ids;
        for (const auto& h : pd->getDataHero())
            ids.push_back(h.trnHeroId);
        return ids;
    }
    // A clean slate for save-flag checks.
    void clearFlag()
    {
        // Saving is what lowers the flag, so this needs failWrites to be false. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        pd->saveDoIfFlag();
        ASSERT_FALSE(pd->getSaveFlag());
    }

    FakeMaster master;
    long long now = 1000;
    bool failWrites = false;
    int writes = 0;
    std::vector<char> stored;
    Playdata* pd = nullptr;
};
