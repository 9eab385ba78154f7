// The master-data parsers on arbitrary document bytes: every record kind is parsed from the
// same input (as record number 1), as a hostile package could deliver it.

#include "VelorinEngine/VleManager.h"

#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace velorinengine;

// Gives the shared reader one loader for the whole run, then parses each kind into a fresh record
// in its own block, so no record carries fields over from an earlier kind. Results are ignored,
// since reaching the end is the test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        engine::Log::setSink(engine::LogSink::Null);
        return true;
    }();
    (void)once;
    const std::vector<uint8_t> input(data, data + size);
    VleManager* reader = VleManager::getInstance();
    // The loader ignores the document name and holds the input by reference, so it is valid only
    // until this call returns.
    reader->setDocumentLoader([&input](const std::string&, std::vector<uint8_t>& xml) {
        xml = input;
        return true;
    });
    {
        SSettingInfo r;
        reader->getDataSetting(&r);
    }
    {
        SStageInfo r;
        reader->getDataStage(1, &r);
    }
    {
        SQuestInfo r;
        reader->getDataQuest(1, &r);
    }
    {
        SHeroInfo r;
        reader->getDataHero(1, &r);
        // Runs on whatever the parse left in the record, even if it failed. The first number comes
        // from the input size, so it repeats for the same input and stays within 1 to 50: 120
        // bytes give 21.
        reader->getMax(StatusHp, &r, 1 + static_cast<int>(size % 50), 1, 1);
    }
    {
        SEnemyInfo r;
        reader->getDataEnemy(1, &r);
        reader->getMax(StatusAtk, &r, 1 + static_cast<int>(size % 50));
    }
    {
        SPeopleInfo r;
        reader->getDataPeople(1, &r);
    }
    {
        SWeaponInfo r;
        reader->getDataWeapon(1, &r);
    }
    {
        SArmorInfo r;
        reader->getDataArmor(1, &r);
    }
    {
        SConsumInfo r;
        reader->getDataConsum(1, &r);
    }
    {
        SMaterialInfo r;
        reader->getDataMaterial(1, &r);
    }
    {
        SSkillInfo r;
        reader->getDataHeroSkill(1, &r);
    }
    {
        SSkillInfo r;
        reader->getDataEnemySkill(1, &r);
    }
    {
        SSpAtkInfo r;
        reader->getDataSpAtk(1, &r);
    }
    {
        SEffectInfo r;
        reader->getDataEffect(1, &r);
    }
    {
        SLevelUpInfo r;
        reader->getDataLevelUp(1, &r);
    }
    {
        SRecipeLevelInfo r;
        reader->getDataRecipeWeapon(1, &r);
    }
    {
        SRecipeLevelInfo r;
        reader->getDataRecipeArmor(1, &r);
    }
    {
        SShopInfo r;
        reader->getDataShop(1, &r);
    }
    {
        STownInfo r;
        reader->getDataTown(1, &r);
    }
    {
        SCreditInfo r;
        // Here the number runs from 0 to 6, so zero is tried as well.
        reader->getDataCredit(static_cast<int>(size % 7), &r);
        reader->getDataCreditCount();
    }
    // The reader outlives this call, so the loader must be replaced before the input it refers to
    // is destroyed.
    reader->setDocumentLoader({});
    return 0;
}
