#pragma once

// The master-data records the player rules and the rule formulas read. Production reads them
// from the master-data cache; a test installs its own records, so the rules can be checked
// without building archives. Records are owned by the source and stay valid until it changes.

#include "VelorinEngine/VleCharInfo.h"
#include "VelorinEngine/VleItemInfo.h"
#include "VelorinEngine/VleQuestInfo.h"
#include "VelorinEngine/VleWorldInfo.h"

class MasterLookup {
public:
    virtual ~MasterLookup() = default;

    // Null when there is no record (numbers below 1 always give null).
    virtual const velorinengine::SSettingInfo* settings() = 0;
    virtual const velorinengine::SHeroInfo* hero(int no) = 0;
    virtual const velorinengine::SLevelUpInfo* levelUp(int no) = 0;
    virtual const velorinengine::SRecipeLevelInfo* weaponRecipe(int no) = 0;
    virtual const velorinengine::SRecipeLevelInfo* armorRecipe(int no) = 0;
    virtual const velorinengine::SMaterialInfo* material(int no) = 0;
    virtual const velorinengine::SStageInfo* stage(int no) = 0;
    virtual const velorinengine::SQuestInfo* quest(int no) = 0;
    // Status maximum of a hero (EStatusKind 1 HP, 2 ATK, 3 DEF) at a level with its equipment.
    virtual int heroStatusMax(int kind, const velorinengine::SHeroInfo& hero, int level, int weaponNo, int armorNo) = 0;

    // The source in use: the one installed, else the master-data cache.
    static MasterLookup& current();
    // Installs a source (tests); null restores the master-data cache. The caller keeps ownership.
    static void install(MasterLookup* source);
};
