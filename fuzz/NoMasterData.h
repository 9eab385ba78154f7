/*
 * Implements the master-data lookup with no records at all: pointer lookups return null whatever
 * the number, and the status maximum is 0. Fuzz targets install one static instance before running
 * game code, which then has to cope with every record being absent.
 */
#pragma once

#include "System/MasterLookup.h"

// Master data without records, so the fuzzed code runs on its defaults.
class NoMasterData final : public MasterLookup {
public:
    const velorinengine::SSettingInfo* settings() override { return nullptr; }
    const velorinengine::SHeroInfo* hero(int) override { return nullptr; }
    const velorinengine::SLevelUpInfo* levelUp(int) override { return nullptr; }
    const velorinengine::SRecipeLevelInfo* weaponRecipe(int) override { return nullptr; }
    const velorinengine::SRecipeLevelInfo* armorRecipe(int) override { return nullptr; }
    const velorinengine::SMaterialInfo* material(int) override { return nullptr; }
    const velorinengine::SStageInfo* stage(int) override { return nullptr; }
    const velorinengine::SQuestInfo* quest(int) override { return nullptr; }
    int heroStatusMax(int, const velorinengine::SHeroInfo&, int, int, int) override { return 0; }
};
