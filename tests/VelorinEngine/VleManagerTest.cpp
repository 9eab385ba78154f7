// The master-data reader on small archives written in the test: defaults for absent values,
// refused and malformed documents, the word tables, the status maxima and the sprite loader.

#include "VleFixtures.h"

#include "engine/SpriteFrameCache.h"
#include "engine/TextureKey.h"

#include <gtest/gtest.h>

#include <climits>

using namespace velorinengine;

namespace {

// The fixture gives each test an empty folder as its only search path, and put() fills it with
// archives made by the game's own writer. A test then has the reader parse a document into a
// struct that the test owns, and checks which fields were set and which fell back to defaults. The
// getData calls read the file again each time, so a loop can write one file name over and over.
// Records fetched through VleIF stay cached instead, which the last test checks. Log output is
// captured so that error messages can be checked too.
class VleManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must exist before the reader is pointed at it. Its name contains the process
        // id and a counter, so tests running in parallel do not share files.
        m_Dir = vletest::uniqueFolder("reader");
        vletest::resetReader({m_Dir});
        engine::Log::setSink(engine::LogSink::Capture);
        // Without this, a message captured earlier in the same process could satisfy a later check
        // of the log.
        engine::Log::clearCaptured();
    }
    void TearDown() override
    {
        // The sink belongs to the whole process, so it is put back for whatever runs next.
        engine::Log::setSink(engine::LogSink::Stdout);
        VleIF::deleteInstance();
        std::filesystem::remove_all(m_Dir);
    }
    // One archive named `file` holding one document.
    void put(const std::string& file, const std::string& xml)
    {
        // The entry inside the archive gets the same name as the file. A fatal assertion leaves
        // only this helper, not the test that called it: the failure is recorded, but the test
        // goes on.
        ASSERT_TRUE(vletest::writeArchive(m_Dir + file, {{file, xml}}));
    }
    // The manager outlives each test. resetReader clears its document loader but not its other
    // settings, so a test that changes one of those has to restore it.
    VleManager* reader() { return VleManager::getInstance(); }

    std::string m_Dir;
};

TEST_F(VleManagerTest, FileNamesNeedANumberFromOne)
{
    // The number is appended without padding. Numbers below 1 give an empty name, as the last two
    // lines show with 0 and -3, while the settings file takes no number at all.
    EXPECT_EQ(VleManager::getFileNameHero(81), "hero_no81.vle");
    EXPECT_EQ(VleManager::getFileNameRecipeWeapon(2), "recipe_weapon_no2.vle");
    EXPECT_EQ(VleManager::getFileNameMap(9), "map_no9.tmx");
    EXPECT_EQ(VleManager::getFileNameStageMap(1), "map_stage_no1.tmx");
    EXPECT_EQ(VleManager::getFileNameSetting(), "setting.vle");
    EXPECT_EQ(VleManager::getFileNameQuest(0), "");
    EXPECT_EQ(VleManager::getFileNameSpAtk(-3), "");
}

TEST_F(VleManagerTest, HeroPartsMissingTakeTheirDefaults)
{
    // "char" present without children, "hero" missing: char defaults, hero fields 0.
    put("hero_no7.vle", R"(<root no="7"><common><name>k7</name><summary/></common><char/></root>)");
    // A plain struct is filled directly, without the cache, so the checks below see just what the
    // reader writes.
    SHeroInfo hero;
    reader()->getDataHero(7, &hero);
    EXPECT_EQ(hero.no, 7);
    EXPECT_EQ(hero.name, "k7");
    EXPECT_EQ(hero.summary, "");
    EXPECT_EQ(hero.rare, 1);
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.limitHp, 9999);
    EXPECT_EQ(hero.limitDef, 9999);
    EXPECT_FLOAT_EQ(hero.collisionRate, 1.0f);
    EXPECT_FLOAT_EQ(hero.criticalRate, 5.0f);
    // Defaults belong to an element that is present. Without a hero element the class is 0; in the
    // second document, where the element exists without values, it is 1.
    EXPECT_EQ(hero.classNo, 0);
    EXPECT_EQ(hero.attackWidth, 0);

    // The attack element works the same way: present but empty, it gives a box of 100 by 100 with
    // a vertical offset of 50, where the first document gave a width of 0.
    put("hero_no8.vle", R"(<root no="8"><common/><hero><attack/></hero></root>)");
    SHeroInfo withHero;
    reader()->getDataHero(8, &withHero);
    EXPECT_EQ(withHero.classNo, 1);
    EXPECT_EQ(withHero.typeNo, 1);
    EXPECT_EQ(withHero.specialNo, 0);
    EXPECT_EQ(withHero.attackWidth, 100);
    EXPECT_EQ(withHero.attackHeight, 100);
    EXPECT_EQ(withHero.attackOffsetX, 0);
    EXPECT_EQ(withHero.attackOffsetY, 50);
}

TEST_F(VleManagerTest, UnreadableDocumentsGiveAnEmptyRecord)
{
    // Each case pairs a label for the trace with a function that puts a file of the given name
    // into the folder, or leaves it out.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // This document is valid for number 5. Cases that use it unchanged therefore fail because of
    // the archive around it, not because of its content.
    const std::string good = R"(<root no="5"><common><name>n</name></common></root>)";
    const Case cases[] = {
        {"no file", [](const std::string&) {}},
        {"wrong root number",
         [&](const std::string& f) { put(f, R"(<root no="6"><common><name>n</name></common></root>)"); }},
        {"two entries",
         [&](const std::string& f) {
             // Both entries hold the valid document, and the archive is still refused: a document
             // archive must have exactly one entry.
             ASSERT_TRUE(vletest::writeArchive(m_Dir + f, {{"a", good}, {"b", good}}));
         }},
        {"wrong password",
         [&](const std::string& f) {
             ASSERT_TRUE(vletest::writeArchive(m_Dir + f, {{f, good}}, "not-the-password"));
         }},
        {"not an archive", [&](const std::string& f) { std::ofstream(m_Dir + f) << good; }},
        {"empty file", [&](const std::string& f) { std::ofstream(m_Dir + f) << ""; }},
        {"truncated archive",
         [&](const std::string& f) {
             put(f, good);
             // Cutting 40 bytes off the end leaves the start of the archive as it was, so the
             // reader has to notice the loss further on.
             std::filesystem::resize_file(m_Dir + f, std::filesystem::file_size(m_Dir + f) - 40);
         }},
        {"broken XML", [&](const std::string& f) { put(f, "<root no=\"5\"><common><name>n</common>"); }},
        {"no root", [&](const std::string& f) { put(f, R"(<other no="5"><common><name>n</name></common></other>)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case is removed, so that a case which writes nothing really has
        // no file, wherever it stands in the list.
        std::filesystem::remove(m_Dir + "weapon_no5.vle");
        c.make("weapon_no5.vle");
        // A new struct in each round keeps values from an earlier case out of the checks. Whatever
        // the cause, the result is the same empty record with number 0.
        SWeaponInfo weapon;
        reader()->getDataWeapon(5, &weapon);
        EXPECT_EQ(weapon.no, 0);
        EXPECT_EQ(weapon.name, "");
        EXPECT_EQ(weapon.priceKind, 0);
        EXPECT_TRUE(weapon.synthesis.materials.empty());
    }
    // This runs after the loop, so it shows that the message was logged for at least one case, not
    // for each of them.
    EXPECT_TRUE(engine::Log::contains("XML read error!! FileName=weapon_no5.vle"));
}

TEST_F(VleManagerTest, OversizedEntryIsRefused)
{
    put("armor_no3.vle", R"(<root no="3"><common><name>big</name></common></root>)");
    // The limit is static and would stay in force for later tests, so the old value is kept and
    // put back right after the one read that needs the small limit.
    const size_t saved = VleManager::getMaxDocumentSize();
    // The XML text is longer than 16 bytes, so this limit refuses it.
    VleManager::setMaxDocumentSize(16);
    SArmorInfo armor;
    reader()->getDataArmor(3, &armor);
    VleManager::setMaxDocumentSize(saved);
    EXPECT_EQ(armor.no, 0);
    // The same file reads well under the normal limit, so the size alone caused the refusal, and
    // the refused read left nothing behind.
    SArmorInfo again;
    reader()->getDataArmor(3, &again);
    EXPECT_EQ(again.name, "big");
}

TEST_F(VleManagerTest, ItemPricesAndConsumableDefaults)
{
    struct Case {
        const char* item;
        int kind, buy, sell;
    };
    // The kind follows the type of the buy price. No price at all gives 0, a price without a type
    // gives 2, even if only a selling price is present, and "charge" gives 3. An unknown or empty
    // type gives 0, but the amount is kept: "gem" with 30 reads as kind 0, price 30.
    const Case cases[] = {
        {"<item/>", 0, 0, 0},
        {"<item><price><sell>7</sell></price></item>", 2, 0, 7},
        {"<item><price><buy>40</buy></price></item>", 2, 40, 0},
        {R"(<item><price><buy type="charge">30</buy></price></item>)", 3, 30, 0},
        {R"(<item><price><buy type="gem">30</buy></price></item>)", 0, 30, 0},
        {R"(<item><price><buy type="">30</buy></price></item>)", 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        put("consum_no4.vle", std::string(R"(<root no="4"><common/>)") + c.item + "<consum/></root>");
        SConsumInfo consum;
        reader()->getDataConsum(4, &consum);
        EXPECT_EQ(consum.priceKind, c.kind);
        EXPECT_EQ(consum.buyPrice, c.buy);
        EXPECT_EQ(consum.sellPrice, c.sell);
        EXPECT_EQ(consum.itemType, ConsumDrop);
        EXPECT_EQ(consum.action, ConsumActionNone);
        EXPECT_EQ(consum.rare, 1);
        EXPECT_FLOAT_EQ(consum.rateCoin, 1.0f);
    }
    // Each word is looked up on its own, so the known type is still taken although the action is
    // not recognised.
    put("consum_no4.vle", R"(<root no="4"><common/><consum type="phase" action="revival"/></root>)");
    SConsumInfo words;
    reader()->getDataConsum(4, &words);
    EXPECT_EQ(words.itemType, ConsumPhase);
    EXPECT_EQ(words.action, 0); // the documents spell it "reviva"
}

TEST_F(VleManagerTest, MaterialHintsKeepOnlyPositiveNumbers)
{
    struct Case {
        const char* material;
        std::vector<int32_t> hints;
    };
    // Hints that are 0, negative or without a number are dropped and the rest keep their order, so
    // 3, 0, 7 becomes 3, 7. If none is left, or the material element is missing, the list is a
    // single 1.
    const Case cases[] = {
        {"<material/>", {1}},
        {R"(<material><hint no="0"/><hint no="-4"/><hint/></material>)", {1}},
        {R"(<material type="treasure"><hint no="3"/><hint no="0"/><hint no="7"/></material>)", {3, 7}},
        {"", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        put("material_no9.vle", std::string(R"(<root no="9"><common/>)") + c.material + "</root>");
        SMaterialInfo material;
        reader()->getDataMaterial(9, &material);
        EXPECT_EQ(material.hints, c.hints);
    }
}

TEST_F(VleManagerTest, EnemyCategoryReactionsAndDrops)
{
    // This form has one reaction, written as attributes of the reaction element itself. The
    // category element is present but empty, which counts as 1, whereas the second document has
    // none and gets 0.
    put("enemy_no3.vle", R"(<root no="3"><common/><enemy>
        <category/>
        <reaction pattern="attack" trigger="hp" value="50" rate="25" after="flee"><effect no="4" front="true"/></reaction>
        <item><consum no="2" rate="10"/><gold no="1"/><material no="8" rate="50"/><consum no="3"/></item>
      </enemy></root>)");
    SEnemyInfo single;
    reader()->getDataEnemy(3, &single);
    EXPECT_EQ(single.category, 1);
    EXPECT_EQ(single.action.pattern, 0);
    EXPECT_FLOAT_EQ(single.action.speed, 0.0f); // movement missing: speed 0 too
    ASSERT_EQ(single.reactions.size(), 1u);
    EXPECT_EQ(single.reactions[0].pattern, ReactionAttack);
    EXPECT_EQ(single.reactions[0].trigger, TriggerHp);
    EXPECT_EQ(single.reactions[0].after, "flee");
    EXPECT_EQ(single.reactions[0].effect.no, 4);
    EXPECT_TRUE(single.reactions[0].effect.front);
    // Drops are sorted into one list per kind. Consumables 2 and 3 end up side by side although
    // gold and a material stand between them, and a drop without a rate gets 0.
    ASSERT_EQ(single.drops.consums.size(), 2u);
    EXPECT_EQ(single.drops.consums[1].no, 3);
    EXPECT_FLOAT_EQ(single.drops.consums[1].rate, 0.0f);
    ASSERT_EQ(single.drops.materials.size(), 1u);

    // This form uses the outer reaction element as a list. Its inner reaction elements are read in
    // order and the other element is skipped, which leaves two. The one with pattern "none" still
    // takes a place.
    put("enemy_no3.vle", R"(<root no="3"><common/><enemy>
        <action pattern="straight" speed="2"/>
        <reaction><reaction pattern="none"/><other/><reaction pattern="skill" trigger="time"><action pattern="straigh"/></reaction></reaction>
      </enemy></root>)");
    SEnemyInfo list;
    reader()->getDataEnemy(3, &list);
    EXPECT_EQ(list.category, 0);
    EXPECT_EQ(list.action.pattern, 0); // only "straigh" is pattern 2
    EXPECT_FLOAT_EQ(list.action.speed, 2.0f);
    ASSERT_EQ(list.reactions.size(), 2u);
    EXPECT_EQ(list.reactions[1].trigger, TriggerTime);
    EXPECT_EQ(list.reactions[1].action.pattern, EnemyActionStraight);
    // An action element without a speed gets 1.0, while in the first document the missing action
    // left the speed at 0.
    EXPECT_FLOAT_EQ(list.reactions[1].action.speed, 1.0f);
}

TEST_F(VleManagerTest, QuestPhasesStoriesAndMissions)
{
    put("quest_no6.vle", R"(<root no="6"><common><name>q</name></common>
      <quest rankE="250">
        <story><msg value="a"><no value="3"/><no/></msg><msg char="dragon" no="4"/><msg char="hero"/></story>
        <mission type="collect" target="gold" value="300" main="true"><reward type="material"/></mission>
        <phase speed="9"/><phase><enemy><boss no="101"/></enemy></phase>
        <phase><map no="2"><chip no="5" action="hp" value="-10"/></map><town/><town no="3" rate="5"/></phase>
      </quest></root>)");
    SQuestInfo quest;
    reader()->getDataQuest(6, &quest);
    EXPECT_EQ(quest.no, 6);
    EXPECT_EQ(quest.stamina, 1);
    EXPECT_EQ(quest.exp, 1);
    // Of the ranks only rankE is given, as 250. The other thresholds are the reader's defaults, so
    // a single attribute does not disturb its neighbours.
    const std::array<int32_t, 8> ranks{0, 250, 250, 500, 800, 1200, 1700, 2300};
    EXPECT_EQ(quest.rank, ranks);
    ASSERT_EQ(quest.stories.size(), 3u);
    // A message without a char attribute is spoken by a person, number 1 by default. An unknown
    // word is different: "dragon" gives 0, not that default.
    EXPECT_EQ(quest.stories[0].charKind, CharKindPeople);
    EXPECT_EQ(quest.stories[0].no, 1);
    // The empty no element keeps its place in the list as 0.
    EXPECT_EQ(quest.stories[0].numbers, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(quest.stories[1].charKind, 0);
    EXPECT_EQ(quest.stories[2].charKind, CharKindHero);
    ASSERT_EQ(quest.missions.size(), 1u);
    EXPECT_EQ(quest.missions[0].target, MissionTargetGold);
    EXPECT_TRUE(quest.missions[0].main);
    ASSERT_EQ(quest.missions[0].rewards.size(), 1u);
    EXPECT_EQ(quest.missions[0].rewards[0].no, 0);
    EXPECT_EQ(quest.missions[0].rewards[0].value, 0);

    // Phases are numbered from 1 by their position in the document, so the three phase elements
    // become 1, 2 and 3 without stating a number.
    ASSERT_EQ(quest.phases.size(), 3u);
    EXPECT_EQ(quest.phases.at(1).phaseNo, 1);
    EXPECT_FLOAT_EQ(quest.phases.at(1).speed, 9.0f);
    const SPhaseData& second = quest.phases.at(2);
    EXPECT_EQ(second.shift, 640);
    EXPECT_FLOAT_EQ(second.encountCycle, 3.0f);
    EXPECT_EQ(second.cost, 10);
    EXPECT_FLOAT_EQ(second.mapSpeed, 1.0f);
    EXPECT_EQ(second.enemyCost, 10);
    EXPECT_EQ(second.boss.no, 101);
    // The boss element is present without a distance, so it gets the default of 100. The first
    // phase has no boss element and keeps 0.
    EXPECT_EQ(second.boss.distance, 100);
    EXPECT_EQ(quest.phases.at(1).boss.distance, 0); // no boss: all 0
    const SPhaseData& third = quest.phases.at(3);
    ASSERT_EQ(third.mapChips.size(), 1u);
    EXPECT_EQ(third.mapChips[0].action, MapTipHp);
    EXPECT_FLOAT_EQ(third.mapChips[0].value, -10.0f);
    // An empty town element still counts as a town, with number 1. It is not skipped.
    ASSERT_EQ(third.towns.size(), 2u);
    EXPECT_EQ(third.towns[0].no, 1);
    EXPECT_EQ(third.towns[1].no, 3);
}

TEST_F(VleManagerTest, SkillValuesFollowTheUnit)
{
    struct Case {
        const char* attrs;
        int unit;
        int asInt;
        float asFloat, asPercent;
    };
    // The unit chooses the one field that receives the value, and the other two stay 0. For
    // example, 150 as percent is found only in asPercent. An empty unit stores the value nowhere.
    const Case cases[] = {
        {R"(unit="float" value="2.5")", SkillUnitFloat, 0, 2.5f, 0.0f},
        {R"(unit="int" value="7")", SkillUnitInt, 7, 0.0f, 0.0f},
        {R"(unit="percent" value="150")", SkillUnitPercent, 0, 0.0f, 150.0f},
        {R"(unit="" value="3")", 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // The same attributes go on the script element and on a part inside it, so one document
        // checks both the skill's own value and the value of the part.
        put("hero_skill_no2.vle", std::string(R"(<root no="2"><common/><script )") + c.attrs + "><sequence><part " +
                                      c.attrs + "/></sequence></script></root>");
        SSkillInfo skill;
        reader()->getDataHeroSkill(2, &skill);
        EXPECT_EQ(skill.unit, c.unit);
        EXPECT_EQ(skill.valueInt, c.asInt);
        EXPECT_FLOAT_EQ(skill.valueFloat, c.asFloat);
        EXPECT_FLOAT_EQ(skill.valuePercent, c.asPercent);
        ASSERT_EQ(skill.script.parts.size(), 1u);
        EXPECT_EQ(skill.script.parts[0].part.valueInt, c.asInt);
        EXPECT_FLOAT_EQ(skill.script.parts[0].part.valueFloat, c.asFloat);
    }
}

TEST_F(VleManagerTest, ActionScriptReadsOnlyTheFirstBlock)
{
    // The document mixes plain parts, a nested block and chained skills, and adds a second
    // sequence after the first one.
    put("enemy_skill_no1.vle", R"(<root no="1"><common/><script>
        <start time="0.5"><effect no="3"/><se no="9"/></start>
        <sequence>
          <part kind="stun" unit="intRandom" min="2" max="5" target="enemies"/>
          <spawn><part kind="hp" unit="floatRandom" min="1.5" max="2.5"/><sequence/></spawn>
          <part kind="pig" unit="infinity" value="8"><skill kind="sleep" unit="int" value="4"><skill kind="gold"/></skill></part>
        </sequence>
        <sequence><part kind="hp"/></sequence>
      </script></root>)");
    SSkillInfo skill;
    reader()->getDataEnemySkill(1, &skill);
    EXPECT_EQ(skill.startEffect.no, 3);
    EXPECT_EQ(skill.startSeNo, 9);
    EXPECT_FLOAT_EQ(skill.startTime, 0.5f);
    EXPECT_EQ(skill.script.mode, ScriptSequence);
    // Three parts come from the first sequence. A fourth would mean that the second sequence had
    // been read as well.
    ASSERT_EQ(skill.script.parts.size(), 3u);
    const SSkillPartInfo& first = skill.script.parts[0];
    EXPECT_EQ(first.script, nullptr);
    EXPECT_EQ(first.part.kind, SkillKindStun);
    // A random integer unit fills minInt and maxInt, while the floatRandom part further down fills
    // the float limits instead.
    EXPECT_EQ(first.part.minInt, 2);
    EXPECT_EQ(first.part.maxInt, 5);
    EXPECT_EQ(first.part.target, TargetEnemies);
    const SSkillPartInfo& nested = skill.script.parts[1];
    ASSERT_NE(nested.script, nullptr);
    // An entry that holds a block has no part of its own, so its kind stays 0. Callers tell the
    // two forms apart by the script pointer.
    EXPECT_EQ(nested.part.kind, 0);
    EXPECT_EQ(nested.script->mode, ScriptSpawn);
    ASSERT_EQ(nested.script->parts.size(), 2u);
    EXPECT_FLOAT_EQ(nested.script->parts[0].part.maxFloat, 2.5f);
    // Even an empty sequence element makes a script node, with its mode set and no parts.
    ASSERT_NE(nested.script->parts[1].script, nullptr);
    EXPECT_EQ(nested.script->parts[1].script->mode, ScriptSequence);
    const SSkillPartParameter& chained = skill.script.parts[2].part;
    EXPECT_EQ(chained.unit, PartUnitInfinity);
    // The document gives the value 8, but with the unit infinity it is not stored.
    EXPECT_EQ(chained.valueInt, 0);
    ASSERT_NE(chained.chain, nullptr);
    EXPECT_EQ(chained.chain->kind, SkillKindSleep);
    EXPECT_EQ(chained.chain->valueInt, 4);
    ASSERT_NE(chained.chain->chain, nullptr);
    EXPECT_EQ(chained.chain->chain->kind, SkillKindGold);
    // Each nested skill element hangs on the one around it, and the last link has a null chain.
    // Code that walks the chain relies on that null to stop.
    EXPECT_EQ(chained.chain->chain->chain, nullptr);
}

// Scripts nest and parts chain to any depth the XML parser takes; a deeper document is refused
// whole by the parser.
TEST_F(VleManagerTest, DeepScriptsAndChainsAreReadWhole)
{
    // Builds one document with two nestings of the given depth: skills chained inside a part, and
    // after that part a tower of spawn blocks. Depth 2 gives two skills inside each other, then
    // two spawns inside each other, with each closing tag matched to its opening one.
    auto nested = [](int depth) {
        std::string chain, close, blocks, blocksClose;
        for (int i = 0; i < depth; ++i) {
            chain += "<skill kind=\"hp\">";
            close += "</skill>";
            blocks += "<spawn>";
            blocksClose += "</spawn>";
        }
        return R"(<root no="3"><common/><script><sequence><part kind="damage">)" + chain + close + "</part>" + blocks +
               blocksClose + R"(</sequence></script><spattack type="contact"/></root>)";
    };
    put("spattack_no3.vle", nested(90));
    SSpAtkInfo sp;
    reader()->getDataSpAtk(3, &sp);
    EXPECT_EQ(sp.no, 3);
    EXPECT_EQ(sp.spAtkType, SpAtkContact);
    ASSERT_EQ(sp.script.parts.size(), 2u);
    int chainDepth = 0;
    // The walk starts at the first link behind the part, so the part itself is not counted and the
    // result equals the depth.
    for (const SSkillPartParameter* p = sp.script.parts[0].part.chain.get(); p; p = p->chain.get())
        ++chainDepth;
    EXPECT_EQ(chainDepth, 90);
    int scriptDepth = 0;
    // The innermost spawn is empty, so its list of parts must be checked before index 0 is read.
    // With depth 2 the outer block counts 1, its entry 0 leads to the inner block, which counts 2,
    // and the empty list then ends the loop.
    for (const SSkillParameter* s = sp.script.parts[1].script.get(); s; ++scriptDepth)
        s = s->parts.empty() ? nullptr : s->parts[0].script.get();
    EXPECT_EQ(scriptDepth, 90);

    put("spattack_no4.vle", nested(5000));
    SSpAtkInfo deep;
    reader()->getDataSpAtk(4, &deep);
    EXPECT_EQ(deep.no, 0);
    EXPECT_TRUE(deep.script.parts.empty());
}

TEST_F(VleManagerTest, EffectStepsByElementName)
{
    put("effect_no2.vle", R"(<root no="2"><effect>
        <sprite duration="0.5" offsetX="4">slash</sprite><unknown/><se no="5" mode="loop" num="2"/>
        <particle toScale="2">dust</particle><sprite/></effect></root>)");
    SEffectInfo effect;
    reader()->getDataEffect(2, &effect);
    // The kind of a step comes from its element name. The unknown element is skipped without
    // leaving a gap, so five children give four steps and the sound is step 1.
    ASSERT_EQ(effect.modes.size(), 4u);
    EXPECT_EQ(effect.modes[0].mode, EffectModeSprite);
    EXPECT_EQ(effect.modes[0].sprite.name, "slash");
    EXPECT_EQ(effect.modes[0].sprite.offsetX, 4);
    EXPECT_FLOAT_EQ(effect.modes[0].sprite.fromScale, 1.0f);
    EXPECT_EQ(effect.modes[1].mode, EffectModeSe);
    EXPECT_EQ(effect.modes[1].seMode, 0); // "loop" is no sound mode
    EXPECT_EQ(effect.modes[1].count, 2);
    EXPECT_EQ(effect.modes[2].mode, EffectModeParticle);
    EXPECT_FLOAT_EQ(effect.modes[2].sprite.toScale, 2.0f);
    // A sprite element without text is still a step, only with an empty name.
    EXPECT_EQ(effect.modes[3].sprite.name, "");
}

TEST_F(VleManagerTest, SettingsDefaultsAndRows)
{
    // The folder has no settings file yet, so these are the values that the reader falls back on
    // when nothing can be read.
    SSettingInfo missing;
    reader()->getDataSetting(&missing);
    EXPECT_EQ(missing.chargeRecoverStamina, 100);
    EXPECT_EQ(missing.goldRecoverStamina, 1000);
    EXPECT_EQ(missing.heroMaxNo, 105);
    EXPECT_EQ(missing.naviComment, 10);
    EXPECT_TRUE(missing.heroSellBase.empty());
    EXPECT_TRUE(missing.users.empty());

    put("setting.vle", R"(<root><setting><character><heroSellBase/><heroSellBase value="2000"/></character>
        <user><level0 value="9"/><level1 value="0"/><row value="100" stamina="13"/><x friend="30"/></user></setting></root>)");
    SSettingInfo setting;
    reader()->getDataSetting(&setting);
    EXPECT_EQ(setting.enemyMaxNo, 179);
    // A heroSellBase element without a value counts as 1000. The list is empty only when there are
    // no such elements.
    EXPECT_EQ(setting.heroSellBase, (std::vector<int32_t>{1000, 2000}));
    // The first child of user gives no row: its value of 9 does not turn up in the checks below.
    // The other three become rows whatever their names are, so level1, row and x are rows 0, 1 and
    // 2.
    ASSERT_EQ(setting.users.size(), 3u);
    EXPECT_EQ(setting.users[0].stamina, 12);
    EXPECT_EQ(setting.users[1].value, 100);
    EXPECT_EQ(setting.users[1].stamina, 13);
    EXPECT_EQ(setting.users[2].friendMax, 30);
}

TEST_F(VleManagerTest, TownPeopleAndLevelTablesRunToTheEnd)
{
    put("town_no2.vle", R"(<root no="2"><common/><town><map no="9"/><other no="1"/>
        <people no="4" posX="10" posY="20" role="church"/><guard no="5" role="inn"/></town></root>)");
    STownInfo town;
    reader()->getDataTown(2, &town);
    EXPECT_EQ(town.mapNo, 9);
    // The element before the first people element is not counted, but the guard after it is read
    // as a person, although its name differs.
    ASSERT_EQ(town.people.size(), 2u);
    EXPECT_EQ(town.people[0].role, PeopleRoleChurch);
    EXPECT_EQ(town.people[1].no, 5);
    EXPECT_EQ(town.people[1].role, PeopleRoleInn);

    put("levelup_no1.vle", R"(<root no="1"><start value="5"/><level1 value="0"/><level2 value="10"/><lv3/></root>)");
    SLevelUpInfo table;
    reader()->getDataLevelUp(1, &table);
    // As with the user rows, the first child is left out, so the 5 of the start element is
    // missing. The other names do not matter, and lv3 without a value gives 0.
    EXPECT_EQ(table.values, (std::vector<int32_t>{0, 10, 0}));
}

TEST_F(VleManagerTest, CreditEntriesAreClamped)
{
    put("credit.vle", R"(<root><credit><name>First</name><company/><plist/></credit><credit><space/></credit></root>)");
    EXPECT_EQ(reader()->getDataCreditCount(), 2);
    SCreditInfo zero, one, past;
    // Entries count from 1, and a number outside the range is moved to the nearest end: 0 gives
    // the first entry and 99 the second of the two.
    reader()->getDataCredit(0, &zero);
    reader()->getDataCredit(1, &one);
    reader()->getDataCredit(99, &past);
    EXPECT_EQ(zero.name, "First");
    EXPECT_EQ(one.name, "First");
    // An element that is present but empty gives an empty string, while an absent one, such as
    // degree below, gives a single space. Code that tests for missing text has to allow for both.
    EXPECT_EQ(one.company, "");
    EXPECT_EQ(one.plist, "");
    EXPECT_EQ(one.degree, " ");
    EXPECT_EQ(one.face, " ");
    EXPECT_FALSE(one.space);
    EXPECT_TRUE(past.space);
    EXPECT_EQ(past.name, " ");

    put("credit.vle", "<root/>");
    EXPECT_EQ(reader()->getDataCreditCount(), 0);
    SCreditInfo untouched;
    // A marker is set beforehand because, without any entries, there is nothing to clamp to and
    // the reader leaves the caller's struct as it is.
    untouched.name = "kept";
    reader()->getDataCredit(1, &untouched);
    EXPECT_EQ(untouched.name, "kept");
}

TEST_F(VleManagerTest, WordTables)
{
    // The expected values are plain numbers instead of enum names, so a change in the order of an
    // enum shows up here.
    EXPECT_EQ(VleManager::getActionPatternString2Enum("straigh"), 2);
    EXPECT_EQ(VleManager::getActionPatternString2Enum("straight"), 0);
    // The lookup depends on upper and lower case. Unknown words and the empty string give 0.
    EXPECT_EQ(VleManager::getActionPatternString2Enum("Stop"), 0);
    EXPECT_EQ(VleManager::getConsumItemActionString2Enum("reviva"), 2);
    EXPECT_EQ(VleManager::getSkillKindString2Enum("counterattack"), 17);
    EXPECT_EQ(VleManager::getSkillKindString2Enum("damageImpart"), 10);
    EXPECT_EQ(VleManager::getSkillPartUnitString2Enum("infinity"), 6);
    EXPECT_EQ(VleManager::getTargetString2Enum("screen"), 7);
    EXPECT_EQ(VleManager::getBossActionString2Enum("pendulum"), 5);
    EXPECT_EQ(VleManager::getMoneyKindString2Enum("charge"), 3);
    EXPECT_EQ(VleManager::getMoneyKindString2Enum(""), 0);
    EXPECT_EQ(VleManager::getSeModeString2Enum("stop"), 3);
}

TEST_F(VleManagerTest, StatusMaxima)
{
    SEnemyInfo enemy;
    // Level 0 gives 0 even for HP. The lower limit of 1 for HP applies from level 1 on, as the
    // next line shows.
    EXPECT_EQ(reader()->getMax(StatusHp, &enemy, 0), 0);
    EXPECT_EQ(reader()->getMax(StatusHp, &enemy, 1), 1);
    EXPECT_EQ(reader()->getMax(StatusAtk, &enemy, 1), 0);
    // 4 is not one of the known status kinds and gives 0.
    EXPECT_EQ(reader()->getMax(4, &enemy, 1), 0);
    enemy.basicHp = -10;
    enemy.growthHp = 9.5f;
    enemy.basicDef = 3;
    enemy.growthDef = -3.5f;
    EXPECT_EQ(reader()->getMax(StatusHp, &enemy, 1), 1); // -0.5 truncates to 0, then HP is raised to 1
    // 3 - 3.5 is -0.5, which truncates to 0. At level 2 it is 3 - 7 = -4, and that stays negative
    // because only HP is raised to 1.
    EXPECT_EQ(reader()->getMax(StatusDef, &enemy, 1), 0);
    EXPECT_EQ(reader()->getMax(StatusDef, &enemy, 2), -4);
    // The product is far beyond the range of int, where a plain conversion from float is undefined
    // in C++. The result must therefore be limited to INT_MAX first.
    enemy.growthAtk = 1e30f;
    EXPECT_EQ(reader()->getMax(StatusAtk, &enemy, 5), INT_MAX);

    put("weapon_no1.vle",
        R"(<root no="1"><common/><item><basic><hp value="0"/></basic><rate><hp value="1.0"/></rate></item></root>)");
    put("armor_no2.vle",
        R"(<root no="2"><common/><item><basic><hp value="20"/><def value="4"/></basic><rate><hp value="1.1"/></rate></item></root>)");
    SHeroInfo hero;
    hero.basicHp = 100;
    hero.growthHp = 2.5f;
    hero.basicDef = 10;
    // The hero has 100 + 10 x 2.5 = 125, the weapon adds 0 and the armor 20, which makes 145.
    // Times the rates 1.0 and 1.1 this is 159.5, cut off to 159. The rates apply to the whole sum,
    // not just to the hero's part.
    EXPECT_EQ(reader()->getMax(StatusHp, &hero, 10, 1, 2), 159);
    EXPECT_EQ(reader()->getMax(StatusDef, &hero, 10, 1, 2), 14);
    // A weapon number of 0 or a level of 0 makes the result 0 for all three kinds, without the
    // lower limit of 1 for HP.
    for (int kind : {StatusHp, StatusAtk, StatusDef}) {
        EXPECT_EQ(reader()->getMax(kind, &hero, 10, 0, 2), 0);
        EXPECT_EQ(reader()->getMax(kind, &hero, 0, 1, 2), 0);
    }
    // Missing equipment reads as an item without values: basic 0, rates 1.0.
    EXPECT_EQ(reader()->getMax(StatusHp, &hero, 10, 5, 6), 125);
}

TEST_F(VleManagerTest, DocumentLoaderReplacesTheArchives)
{
    // The loader gets the file name and fills in plain XML, so neither an archive nor a password
    // is involved. Returning false means that there is no such document, which ends in an empty
    // record. The loader stays set until the next resetReader.
    reader()->setDocumentLoader([](const std::string& name, std::vector<uint8_t>& xml) {
        if (name != "stage_no2.vle")
            return false;
        const std::string doc =
            R"(<root no="2"><common><name>s</name></common><normal><quest no="9"/><quest/></normal></root>)";
        xml.assign(doc.begin(), doc.end());
        return true;
    });
    SStageInfo stage;
    reader()->getDataStage(2, &stage);
    EXPECT_EQ(stage.no, 2);
    // Unlike the hints of a material, a quest element without a number is kept, as 0.
    EXPECT_EQ(stage.quests, (std::vector<int32_t>{9, 0}));
    SStageInfo other;
    reader()->getDataStage(3, &other);
    EXPECT_EQ(other.no, 0);
}

TEST_F(VleManagerTest, LoadTextureHandsOverTheKeyOnlyForProtectedSheets)
{
    // The key parts are static state, so they are cleared before the test, to make the first check
    // meaningful, and again at its end.
    engine::TextureKey::reset();
    reader()->loadTexture("");
    reader()->loadTexture("plain_sheet");
    EXPECT_FALSE(engine::TextureKey::isPartSet(0));
    // The content is not a real texture. That a file with this ending exists is enough for the key
    // to be handed over.
    std::ofstream(m_Dir + "guarded_sheet.pvr.ccz") << "x";
    // writeArchive makes this call itself, but this file is written directly, so the test has to
    // do it.
    engine::FileUtils::shared().noteFilesChanged();
    reader()->loadTexture("guarded_sheet");
    EXPECT_TRUE(engine::TextureKey::isComplete());
    EXPECT_EQ(engine::TextureKey::getPart(2), VleManager::getTextureKey()[2]);
    engine::TextureKey::reset();
}

TEST_F(VleManagerTest, CacheKeepsRecordsUntilCleared)
{
    VleIF* cache = VleIF::getInstance();
    EXPECT_EQ(cache->getHeroInfo(0), nullptr);
    EXPECT_EQ(cache->getHeroInfo(-1), nullptr);
    EXPECT_EQ(cache->getTownInfo(0), nullptr);
    // There is no such file, yet the result is a record with number 0 and not null. Null is the
    // answer only to numbers below 1, so callers have to check the number as well as the pointer.
    const SHeroInfo* missing = cache->getHeroInfo(9999);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->no, 0);
    // The same pointer comes back the second time, so the empty record is cached like any other.
    EXPECT_EQ(cache->getHeroInfo(9999), missing);

    put("people_no2.vle", R"(<root no="2"><common><name>before</name></common><people><shop no="3"/></people></root>)");
    const SPeopleInfo* person = cache->getPeopleInfo(2);
    EXPECT_EQ(person->name, "before");
    EXPECT_EQ(person->shopNo, 3);
    put("people_no2.vle", R"(<root no="2"><common><name>after</name></common></root>)");
    EXPECT_EQ(cache->getPeopleInfo(2)->name, "before"); // kept until cleared
    cache->cacheClear();
    EXPECT_EQ(cache->getPeopleInfo(2)->name, "after");
    // The new document has no shop. The 0 shows that the record was built afresh and not laid over
    // the old one, which had shop 3.
    EXPECT_EQ(cache->getPeopleInfo(2)->shopNo, 0);
}

} // namespace
