// Every record kind of the sample content, read from the built packages through the cache with
// the game's search paths: the values the game's start, tutorial and quests rely on.

#include "VleFixtures.h"

#include "engine/AutoreleasePool.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include "Utility/archive/AtcSingleEntry.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <set>

using namespace velorinengine;

namespace {

// The fixture runs against the built package tree, not against files made in the test. Tests fetch
// records by number through the VleIF cache and compare them with literal values, often following
// a number in one record to the next, such as person to shop or hero to equipment. SetUp points
// the reader at the tree with nothing cached. TearDown empties the caches that a test may have
// filled, so tests do not depend on their order. A content change that touches one of these values
// needs the matching change here.
class VleContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before the reader is reset, and gtest then skips the
        // test body, so a missing build gives one clear message instead of many wrong values.
        // TearDown still runs.
        ASSERT_TRUE(std::filesystem::exists(vletest::packageRoot() + "Setting/setting.vle"))
            << "the content build has not run";
        // This also drops the cached records and any document loader left by another test, since
        // both would hide what the packages hold.
        vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    }
    void TearDown() override
    {
        VleIF::deleteInstance();
        // The sprite frame and texture caches are shared by the whole process. Without these
        // resets, a picture loaded by one test would still be found by the next, even if its own
        // load had failed.
        engine::SpriteFrameCache::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::AutoreleasePool::shared().drain();
    }
    VleIF* vle() { return VleIF::getInstance(); }
};

TEST_F(VleContentTest, TutorialRentalHeroes)
{
    const SHeroInfo* thorne = vle()->getHeroInfo(81);
    ASSERT_NE(thorne, nullptr);
    EXPECT_EQ(thorne->no, 81);
    // Records carry text keys, not display text. The last test of this file looks up this same key
    // in the text table.
    EXPECT_EQ(thorne->name, "hero_name_81");
    EXPECT_EQ(thorne->unit, "unit_class_2");
    EXPECT_EQ(thorne->rare, 5);
    EXPECT_EQ(thorne->basicHp, 180);
    EXPECT_FLOAT_EQ(thorne->growthHp, 12.0f);
    EXPECT_FLOAT_EQ(thorne->criticalRate, 10.0f);
    EXPECT_EQ(thorne->classNo, 2);
    EXPECT_EQ(thorne->specialNo, 2);
    EXPECT_EQ(thorne->skillNo, 8);
    EXPECT_EQ(thorne->levelUpNo, 3);
    EXPECT_EQ(thorne->weaponNo, 2001);
    EXPECT_EQ(thorne->armorNo, 2001);
    EXPECT_EQ(thorne->attackOffsetY, 50);
    const SHeroInfo* nyra = vle()->getHeroInfo(26);
    EXPECT_EQ(nyra->no, 26);
    EXPECT_EQ(nyra->classNo, 5);
    EXPECT_EQ(nyra->rare, 4);
}

TEST_F(VleContentTest, EveryHeroHasItsSkillsTablesAndEquipment)
{
    // These are the sixteen numbers that have a hero. The numbers between them are gaps, and the
    // loop checks those as well.
    const std::set<int> heroes{1, 2, 3, 4, 5, 6, 7, 12, 15, 26, 33, 41, 49, 55, 68, 81};
    std::set<int> classes;
    std::set<int> rarities;
    for (int no = 1; no <= vle()->getSettingInfo()->heroMaxNo; ++no) {
        SCOPED_TRACE(no);
        const SHeroInfo* hero = vle()->getHeroInfo(no);
        ASSERT_NE(hero, nullptr);
        // A number without a document still gives a record, with no set to 0. Comparing the two
        // truth values checks both directions: 81 must exist and 8 must not.
        EXPECT_EQ(hero->no != 0, heroes.count(no) == 1);
        if (hero->no == 0)
            continue;
        classes.insert(hero->classNo);
        rarities.insert(hero->rare);
        // A missing record would come back with number 0, so comparing the number with the one
        // asked for shows that the skill really exists.
        EXPECT_EQ(vle()->getHeroSkillInfo(hero->skillNo)->no, hero->skillNo);
        EXPECT_EQ(vle()->getSpAtkInfo(hero->specialNo)->no, hero->specialNo);
        // With 21 values the indexes 0 to 20 can be read.
        EXPECT_GE(vle()->getLevelUpInfo(hero->levelUpNo)->values.size(), 21u);
        const auto& weapons = vle()->getWeaponRecipeLevelInfo(hero->recipeWeaponNo)->items;
        const auto& armors = vle()->getArmorRecipeLevelInfo(hero->recipeArmorNo)->items;
        // The default equipment is the first step of each line, and the line goes on.
        ASSERT_GE(weapons.size(), 2u);
        // Both sizes are asserted rather than expected because index 1 is read below. A line with
        // one step would otherwise be read past its end.
        ASSERT_GE(armors.size(), 2u);
        EXPECT_EQ(weapons[0], hero->weaponNo);
        EXPECT_EQ(armors[0], hero->armorNo);
        EXPECT_EQ(vle()->getWeaponInfo(weapons[1])->no, weapons[1]);
        EXPECT_EQ(vle()->getArmorInfo(armors[1])->no, armors[1]);
    }
    EXPECT_EQ(classes.size(), 8u);
    // Comparing whole sets requires every rarity from 1 to 5 to occur and no other, while the
    // class check above looks only at how many different numbers there are.
    EXPECT_EQ(rarities, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(VleContentTest, TutorialPowerUpCostsWhatTheLessonSpends)
{
    // The tutorial blacksmith spends 1000 gold, 1 of material 8 and 5 of material 1004.
    const SWeaponInfo* next = vle()->getWeaponInfo(vle()->getWeaponRecipeLevelInfo(1)->items[1]);
    EXPECT_EQ(next->no, 1002);
    EXPECT_EQ(next->unit, "unit_weapon_1");
    EXPECT_EQ(next->synthesis.gold, 1000);
    // The size is asserted first because both entries are then read by index, and their order in
    // the document counts.
    ASSERT_EQ(next->synthesis.materials.size(), 2u);
    EXPECT_EQ(next->synthesis.materials[0].no, 8);
    EXPECT_EQ(next->synthesis.materials[0].num, 1);
    EXPECT_EQ(next->synthesis.materials[1].no, 1004);
    EXPECT_EQ(next->synthesis.materials[1].num, 5);
    EXPECT_EQ(next->priceKind, MoneyGold);
    EXPECT_EQ(next->sellPrice, 400);
    EXPECT_EQ(next->basicAtk, 29);
    EXPECT_FLOAT_EQ(next->rateAtk, 1.05f);
    EXPECT_EQ(next->effect.no, 1);
    EXPECT_EQ(vle()->getMaterialInfo(8)->materialType, MaterialEnemy);
    EXPECT_EQ(vle()->getMaterialInfo(1004)->materialType, MaterialTreasure);
    EXPECT_EQ(vle()->getMaterialInfo(1004)->hints.front(), 3); // found in the third tutorial quest
    const SArmorInfo* robe = vle()->getArmorInfo(2);
    EXPECT_EQ(robe->name, "armor_name_2");
    EXPECT_EQ(robe->basicDef, 15);
}

TEST_F(VleContentTest, ConsumablesAndShop)
{
    const SConsumInfo* feather = vle()->getConsumInfo(22);
    EXPECT_EQ(feather->itemType, ConsumCondition);
    EXPECT_EQ(feather->action, ConsumActionRevival);
    EXPECT_EQ(feather->priceKind, MoneyCharge);
    EXPECT_EQ(feather->buyPrice, 30);
    const SConsumInfo* coin = vle()->getConsumInfo(4);
    EXPECT_EQ(coin->itemType, ConsumDrop);
    EXPECT_EQ(coin->basicCoin, 10);
    EXPECT_EQ(coin->buyPrice, 0); // coins are not sold
    EXPECT_EQ(coin->sellPrice, 0);
    // The shop is reached through the shop number of person 4, so this checks the link as well as
    // the shop record.
    const SShopInfo* shop = vle()->getShopInfo(vle()->getPeopleInfo(4)->shopNo);
    EXPECT_EQ(shop->no, 1);
    ASSERT_EQ(shop->items.consums.size(), 5u); // one of them for gems
    // A buy price of 0 is how an item that is not sold reads, as with the coin above, so
    // everything on the shelf must cost more than that.
    for (const SItemDrop& good : shop->items.consums)
        EXPECT_GT(vle()->getConsumInfo(good.no)->buyPrice, 0);
}

TEST_F(VleContentTest, EnemiesAndBosses)
{
    const SEnemyInfo* slime = vle()->getEnemyInfo(1);
    EXPECT_EQ(slime->name, "enemy_name_1");
    EXPECT_EQ(slime->category, 1);
    // The word table knows this pattern only as "straigh", so the content must use that spelling.
    // With "straight" the pattern would read as 0 and this line would fail.
    EXPECT_EQ(slime->action.pattern, EnemyActionStraight);
    EXPECT_TRUE(slime->action.startRandom);
    EXPECT_EQ(slime->skillNo, 1);
    EXPECT_EQ(vle()->getEnemySkillInfo(slime->skillNo)->no, 1);
    // at() throws on an empty list, so a lost drop fails the test instead of reading past the end.
    EXPECT_EQ(slime->drops.materials.at(0).no, 1);
    EXPECT_EQ(VleManager::getInstance()->getMax(StatusHp, slime, 3), 48); // 30 + 3 x 6

    const SEnemyInfo* king = vle()->getEnemyInfo(101);
    EXPECT_EQ(king->category, 2);
    EXPECT_EQ(king->unit, "unit_boss");
    // The list keeps the document's order. The first reaction answers to HP with the value 50 and
    // uses a skill, the second carries an action of its own.
    ASSERT_EQ(king->reactions.size(), 2u);
    EXPECT_EQ(king->reactions[0].pattern, ReactionSkill);
    EXPECT_EQ(king->reactions[0].trigger, TriggerHp);
    EXPECT_FLOAT_EQ(king->reactions[0].value, 50.0f);
    EXPECT_EQ(king->reactions[0].effect.no, 11);
    EXPECT_EQ(king->reactions[1].action.pattern, EnemyActionStraight);
    EXPECT_EQ(vle()->getEnemyInfo(105)->skillNo, 6);
}

TEST_F(VleContentTest, StageQuestsPhasesAndMissions)
{
    const SStageInfo* stage = vle()->getStageInfo(1);
    EXPECT_EQ(stage->quests, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(vle()->getStageInfo(2)->quests.size(), 4u);
    const SQuestInfo* woods = vle()->getQuestInfo(4);
    EXPECT_EQ(woods->name, "quest_name_4");
    EXPECT_EQ(woods->stamina, 3);
    EXPECT_EQ(woods->exp, 20);
    EXPECT_EQ(woods->rank[1], 300);
    EXPECT_EQ(woods->rank[7], 2300);
    ASSERT_EQ(woods->stories.size(), 2u);
    EXPECT_EQ(woods->stories[0].charKind, CharKindPeople);
    EXPECT_EQ(woods->stories[1].charKind, CharKindEnemy);
    // The number has to be read together with charKind: here 6 is an enemy, not person 6.
    EXPECT_EQ(woods->stories[1].no, 6);
    ASSERT_EQ(woods->missions.size(), 3u);
    EXPECT_EQ(woods->missions[1].target, MissionTargetMaterial);
    EXPECT_EQ(woods->missions[1].rewards[0].type, "material");
    ASSERT_EQ(woods->phases.size(), 2u);
    // Phases are looked up by phase number, which starts at 1, not by a position from 0.
    const SPhaseData& first = woods->phases.at(1);
    EXPECT_EQ(first.boss.no, 101);
    EXPECT_EQ(first.boss.distance, 900);
    ASSERT_EQ(first.towns.size(), 1u);
    EXPECT_EQ(first.mapNo, 3);
    ASSERT_EQ(first.mapChips.size(), 2u);
    EXPECT_EQ(first.mapChips[0].no, 5);
    const SPhaseData& last = woods->phases.at(2);
    EXPECT_EQ(last.boss.no, 101);
    EXPECT_EQ(last.boss.bgmNo, 4);
    EXPECT_EQ(last.boss.action, BossThrough);
    EXPECT_EQ(last.normals.size(), 2u);
    ASSERT_EQ(last.towns.size(), 1u);
    EXPECT_EQ(vle()->getTownInfo(last.towns[0].no)->mapNo, 9);
    // A run plays phase 1 only, so every quest's first phase has its boss; every phase names
    // enemies that exist.
    for (int q : stage->quests) {
        SCOPED_TRACE(q);
        const SQuestInfo* quest = vle()->getQuestInfo(q);
        // This has to stop the test, because begin() of an empty container must not be
        // dereferenced on the next line.
        ASSERT_FALSE(quest->phases.empty());
        // A phase without a boss reads as boss number 0, so the comparison catches a missing boss
        // as well as an ordinary enemy such as number 1 put in its place.
        EXPECT_GT(quest->phases.begin()->second.boss.no, 100);
        for (const auto& [n, phase] : quest->phases)
            for (const SPhaseEnemyNormal& e : phase.normals)
                EXPECT_EQ(vle()->getEnemyInfo(e.no)->no, e.no);
    }
}

TEST_F(VleContentTest, SkillsSpecialAttacksAndEffects)
{
    const SSkillInfo* nova = vle()->getHeroSkillInfo(10);
    EXPECT_EQ(nova->type, SkillSupportDown);
    EXPECT_EQ(nova->trigger, SkillTriggerCycle);
    // The unit of a value decides which field receives it. This skill's own value is a float,
    // while its damage part is a percentage and so is found in valuePercent.
    EXPECT_FLOAT_EQ(nova->valueFloat, 2.0f);
    EXPECT_FLOAT_EQ(nova->cycleTime, 9.0f);
    ASSERT_EQ(nova->script.parts.size(), 1u);
    const SSkillPartParameter& part = nova->script.parts[0].part;
    EXPECT_EQ(part.kind, SkillKindDamage);
    EXPECT_FLOAT_EQ(part.valuePercent, 80.0f);
    EXPECT_EQ(part.target, TargetArea);
    EXPECT_EQ(part.limit, 4);
    // chain points to a further parameter set that follows this one, here a stun after the damage.
    // It is null when nothing follows, so it is checked before it is used.
    ASSERT_NE(part.chain, nullptr);
    EXPECT_EQ(part.chain->kind, SkillKindStun);

    const SSpAtkInfo* storm = vle()->getSpAtkInfo(1);
    EXPECT_EQ(storm->spAtkType, SpAtkOneByOne);
    ASSERT_EQ(storm->script.parts.size(), 2u);
    // An entry of a script either holds a nested block, through its script pointer, or is a plain
    // part. Entry 0 is a spawn block with two parts of its own, and entry 1 is a plain part.
    ASSERT_NE(storm->script.parts[0].script, nullptr);
    EXPECT_EQ(storm->script.parts[0].script->mode, ScriptSpawn);
    EXPECT_EQ(storm->script.parts[0].script->parts.size(), 2u);
    EXPECT_EQ(storm->script.parts[1].part.kind, SkillKindInvincibles);

    // Effect 1 is asked for only if the start effect is 12. Otherwise the number is 0, for which
    // the hero and town getters return null, so the null check below covers both conditions.
    const SEffectInfo* slash = vle()->getEffectInfo(storm->startEffect.no == 12 ? 1 : 0);
    ASSERT_NE(slash, nullptr);
    ASSERT_EQ(slash->modes.size(), 3u);
    EXPECT_EQ(slash->modes[0].sprite.name, "effect_slash_01");
    EXPECT_EQ(slash->modes[1].mode, EffectModeParticle);
    EXPECT_EQ(slash->modes[2].seMode, SeModePlay);
}

TEST_F(VleContentTest, PeopleTownsSettingsAndCredits)
{
    EXPECT_EQ(vle()->getPeopleInfo(1)->name, "people_name_1"); // the guide
    const SPeopleInfo* shopkeeper = vle()->getPeopleInfo(4);
    EXPECT_EQ(shopkeeper->shop.greeting, "people_shop_greeting_4");
    // A service that this person does not offer reads as empty text, not as an error.
    EXPECT_EQ(shopkeeper->church.greeting, "");
    const STownInfo* town = vle()->getTownInfo(1);
    ASSERT_EQ(town->people.size(), 3u);
    EXPECT_EQ(town->people[1].role, PeopleRoleChurch);
    EXPECT_EQ(vle()->getPeopleInfo(town->people[2].no)->inn.service, "people_inn_service_6");

    const SSettingInfo* setting = vle()->getSettingInfo();
    EXPECT_EQ(setting->goldExchangeOneCharge, 100);
    // The reader's built-in defaults are 100 here and 10 for naviComment, so the values 10 and 3
    // show that the settings document was really read.
    EXPECT_EQ(setting->chargeRecoverStamina, 10);
    EXPECT_EQ(setting->naviComment, 3);
    EXPECT_EQ(setting->heroSellBase.size(), 5u);
    ASSERT_EQ(setting->users.size(), 50u);
    EXPECT_EQ(setting->users[0].value, 0);
    EXPECT_EQ(setting->users[1].value, 25);
    EXPECT_EQ(setting->users[0].stamina, 10);
    EXPECT_FLOAT_EQ(setting->addSpTreasure, 5.0f);
    EXPECT_EQ(vle()->getLevelUpInfo(1)->values.size(), 51u);

    EXPECT_EQ(VleManager::getInstance()->getDataCreditCount(), 8);
    EXPECT_TRUE(vle()->getCreditInfo(5)->space);
    EXPECT_EQ(vle()->getCreditInfo(5)->name, " ");
    EXPECT_EQ(vle()->getCreditInfo(1)->className, " ") << "a heading names only its company";
    // Entry numbers past the end are clamped to the last one, so 99 gives entry 8 of 8. Text
    // absent from a credit reads as one space, not as an empty string.
    EXPECT_EQ(vle()->getCreditInfo(99)->name, " ") << "the last entry, without a name";
    EXPECT_EQ(vle()->getCreditInfo(99)->className, "credit_class_4");
}

TEST_F(VleContentTest, HeroMaximaWithDefaultEquipment)
{
    // The equipment goes in as arguments, so the hero's default numbers are passed on by hand. A
    // weapon number of 0 would make the whole result 0. Both sums below use level 20.
    const SHeroInfo* aldric = vle()->getHeroInfo(1);
    // (120 + 20 x 9.0 + sword 0 + chain mail 40) x 1.0 x 1.0
    EXPECT_EQ(VleManager::getInstance()->getMax(StatusHp, aldric, 20, aldric->weaponNo, aldric->armorNo), 340);
    // (24 + 20 x 2.2 + 13 + 0): the sword's attack
    EXPECT_EQ(VleManager::getInstance()->getMax(StatusAtk, aldric, 20, aldric->weaponNo, aldric->armorNo), 81);
}

TEST_F(VleContentTest, PicturesAndTextTablesAreWhereTheGameLooks)
{
    // The frames are dropped first, so a frame found below can only come from the loadTexture call
    // before it.
    engine::SpriteFrameCache::getInstance()->reset();
    VleManager::getInstance()->loadTexture("hero_no81");
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("hero_no81_u_seq1.png"));
    VleManager::getInstance()->loadTexture("material_list");
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("material_no1004.png"));
    engine::SpriteFrameCache::getInstance()->reset();
    engine::FileUtils& files = engine::FileUtils::shared();
    // These files are only looked up, not opened. A lookup that finds nothing hands back the bare
    // name, so a result different from the name means that the file lies in one of the search
    // paths.
    for (const char* name : {"map_no1.tmx", "map_stage_no1.tmx", "map_home.tmx", "particle_hit_nomal.plist",
                             "img_title_bg.png", "effect_no3.plist", "LocalizableInApp.vle"})
        EXPECT_NE(files.fullPathForFilename(name), name) << name;
    // The text table is read straight from its archive, without the record cache, using the same
    // password as the master data.
    const AtcEntryResult table =
        atcReadSingleEntryFile(files.fullPathForFilename("Localizable.vle"), VleManager::getArchivePassword(), 1 << 20);
    ASSERT_EQ(table.code, 0);
    const std::string text(table.bytes.begin(), table.bytes.end());
    // The search text includes the quotes, the equals sign and the semicolon, so the key and its
    // value must stand together in one entry.
    EXPECT_NE(text.find("\"hero_name_81\" = \"Thorne\";"), std::string::npos);
}

} // namespace
