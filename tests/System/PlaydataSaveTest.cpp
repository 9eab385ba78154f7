/*
 * Checks how Playdata writes its state to an XML document and reads it back. save builds the text
 * and hands it to the fixture, which keeps the bytes in stored, counts them in writes and can be
 * told to fail through failWrites; load reads those bytes again, while loadFromBytes takes a
 * document directly. The tests fix the exact text, the round trip, the treatment of damaged or odd
 * documents, the save mark, and saves from two threads. Many of them wipe the state between
 * writing and reading, so that a value found afterwards can come from the document alone.
 */
#include "PlaydataFixture.h"

#include "engine/Log.h"

#include <cstring>
#include <thread>

namespace {

// Cuts off the closing zero so that the text can be compared or loaded again. The empty case is
// handled first because size() - 1 would wrap around to a huge length.
std::string storedText(const std::vector<char>& bytes)
{
    return bytes.empty() ? std::string() : std::string(bytes.data(), bytes.size() - 1);
}

// The length passed leaves out the terminating zero, so the reader has to go by the size it is
// given.
bool loadText(Playdata* p, const std::string& text)
{
    return p->loadFromBytes(text.c_str(), text.size());
}

} // namespace

TEST_F(PlaydataTest, SavedDocumentIsExactlyTheStoredForm)
{
    pd->setUserUUID("DEVICE-ID");
    // setValStamina stamps this time, which is why it appears below as staminaDate.
    now = 1408032331;
    pd->setValStamina(7);
    pd->readNotice(3);
    pd->readNotice(5);
    // Despite its name this call records material 8 as obtained, which fills the getMaterial list
    // in the document.
    pd->getMaterial(8);
    ASSERT_TRUE(pd->save());
    // Order, indentation and line ends are all compared, so adding or moving an element breaks
    // this test. There is no readMaterial element because that list is empty, while the sort
    // kinds, volumes and gold fields are written with their defaults.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<root>\n"
                                 "    <user>\n"
                                 "        <uuid>DEVICE-ID</uuid>\n"
                                 "        <stamina>7</stamina>\n"
                                 "        <staminaDate>1408032331</staminaDate>\n"
                                 "        <todayGold>0</todayGold>\n"
                                 "        <todayGoldDate>0</todayGoldDate>\n"
                                 "    </user>\n"
                                 "    <sortHero>1</sortHero>\n"
                                 "    <sortMaterial>2</sortMaterial>\n"
                                 "    <readNotice>\n"
                                 "        <Ary0>3</Ary0>\n"
                                 "        <Ary1>5</Ary1>\n"
                                 "    </readNotice>\n"
                                 "    <getMaterial>\n"
                                 "        <Ary0>8</Ary0>\n"
                                 "    </getMaterial>\n"
                                 "    <system>\n"
                                 "        <bgmVol>50</bgmVol>\n"
                                 "        <seVol>50</seVol>\n"
                                 "        <msgSpeed>50</msgSpeed>\n"
                                 "    </system>\n"
                                 "</root>\n";
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), '\0'); // the block ends with the text's zero
    EXPECT_EQ(storedText(stored), expected);
}

TEST_F(PlaydataTest, SaveAndLoadRoundTrip)
{
    pd->setUserUUID("id-1");
    now = 5000;
    pd->setValStamina(4);
    // The clock differs from the one used for stamina, so swapped dates would be noticed after
    // loading.
    now = 6000;
    pd->addValTodayGold(1234);
    pd->addValItemMaterial(9, 1); // not in the document
    pd->setBgmVol(0);
    pd->setSeVol(100);
    pd->setMsgSpeed(33);
    pd->sortHero(CharSortMaxDef); // fewer than two heroes: the kind is not taken
    pd->addDataHero(hero("a", 1, 1), false);
    pd->addDataHero(hero("b", 1, 2), false);
    pd->sortHero(CharSortClass);
    pd->setValItemMaterial(9, 2);
    master.addMaterial(9, 1, 1, 1);
    pd->sortMaterial(ItemSortSellPrice);
    // The ids are deliberately out of order: the list must come back as 4, 2, 9 and not sorted.
    for (int id : {4, 2, 9})
        pd->readMaterial(id);
    pd->readNotice(100);
    // This has to be a copy, since the instance that owns the list is deleted before the
    // comparison.
    const std::vector<int32_t> obtained = pd->getGetMaterialList();
    pd->saveDoIfFlag();
    ASSERT_FALSE(pd->getSaveFlag());
    ASSERT_EQ(writes, 1);

    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getUserUUID(), "id-1");
    EXPECT_EQ(pd->getValStamina(), 4);
    EXPECT_EQ(pd->getUserInfo().staminaDate, 5000);
    EXPECT_EQ(pd->getUserInfo().todayGold, 1234u);
    EXPECT_EQ(pd->getUserInfo().todayGoldDate, 6000);
    EXPECT_EQ(pd->getHeroSortKind(), CharSortClass);
    EXPECT_EQ(pd->getMaterialSortKind(), ItemSortSellPrice);
    EXPECT_EQ(pd->getReadMaterialList(), (std::vector<int32_t>{4, 2, 9}));
    EXPECT_EQ(pd->getReadNoticeList(), std::vector<int32_t>{100});
    EXPECT_EQ(pd->getGetMaterialList(), obtained);
    EXPECT_EQ(pd->getBgmVol(), 0);
    EXPECT_EQ(pd->getSeVol(), 100);
    EXPECT_EQ(pd->getMsgSpeed(), 33);
    EXPECT_TRUE(pd->getItemMaterial().empty());
    EXPECT_FALSE(pd->getSaveFlag()); // loading is not a change
}

TEST_F(PlaydataTest, DatesBeyondSignedRangeSurviveTheRoundTrip)
{
    now = -1;
    pd->setValStamina(3); // a stopped clock stamps -1
    ASSERT_TRUE(pd->save());
    // The date is written as an unsigned 32-bit number, so -1 becomes 4294967295.
    EXPECT_NE(storedText(stored).find("<staminaDate>4294967295</staminaDate>"), std::string::npos);
    ASSERT_TRUE(loadText(pd, "<root><user><staminaDate>3000000000</staminaDate><todayGold>4294967295</todayGold>"
                             "<todayGoldDate>-5</todayGoldDate></user></root>"));
    // 3000000000 does not fit a signed 32-bit value and wraps to -1294967296. The reader also
    // takes a plain negative number such as the -5 below.
    EXPECT_EQ(pd->getUserInfo().staminaDate, static_cast<int32_t>(3000000000u));
    EXPECT_LT(pd->getUserInfo().staminaDate, 0);
    EXPECT_EQ(pd->getUserInfo().todayGold, 4294967295u);
    EXPECT_EQ(pd->getUserInfo().todayGoldDate, -5);
    // loadText changed the memory but not the stored bytes, so load brings back the earlier date,
    // and 4294967295 reads as -1 again.
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getUserInfo().staminaDate, -1);
}

TEST_F(PlaydataTest, DamagedDocumentsLeaveTheDefaults)
{
    // Log output is captured so that each case can check that its failure was reported. The sink
    // is set back at the end, because it outlives this test.
    engine::Log::setSink(engine::LogSink::Capture);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // These values differ from the defaults of 10, 1 and 50, so a partly applied document would
    // show. Cut in half, the text still holds the complete user element with stamina 3, and even
    // that must not be taken over.
    const std::string good =
        "<root><user><stamina>3</stamina></user><sortHero>4</sortHero><system><bgmVol>10</bgmVol></system></root>";
    const Case cases[] = {
        {"empty", "", false},
        {"truncated", good.substr(0, good.size() / 2), false},
        {"not XML", "\x01\x02garbage<<<", false},
        {"no root", "<other><user><stamina>3</stamina></user></other>", false},
        {"zero bytes only", std::string(16, '\0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        engine::Log::clearCaptured();
        EXPECT_EQ(loadText(pd, c.bytes), c.loads);
        EXPECT_EQ(pd->getValStamina(), 10);
        EXPECT_EQ(pd->getHeroSortKind(), 1);
        EXPECT_EQ(pd->getMaterialSortKind(), 2);
        EXPECT_EQ(pd->getBgmVol(), 50);
        EXPECT_TRUE(engine::Log::contains("save document")) << "the failure is logged";
    }
    // Nothing stored at all.
    Playdata::deleteInstance();
    // No save has run in this test, so there are no bytes to load: load returns false and the
    // defaults stand.
    pd = Playdata::getInstance();
    EXPECT_FALSE(pd->load());
    EXPECT_EQ(pd->getValStamina(), 10);
    engine::Log::setSink(engine::LogSink::Stdout);
}

TEST_F(PlaydataTest, PartialAndHostileDocuments)
{
    // Without "user" and "system" their values stay; the sort kinds always take their defaults.
    now = 1;
    pd->setValStamina(6);
    pd->setBgmVol(20);
    ASSERT_TRUE(loadText(pd, "<root/>"));
    EXPECT_EQ(pd->getValStamina(), 6);
    EXPECT_EQ(pd->getBgmVol(), 20);
    EXPECT_EQ(pd->getHeroSortKind(), 1);

    struct Case {
        const char* name;
        std::string doc;
        std::function<void(Playdata*)> check;
    };
    // Entries are looked up as Ary0, Ary1 and so on until a name is missing, so without Ary1 the 6
    // in Ary2 is not reached. In the second row both entries read as 0, and the duplicate is kept
    // once.
    const Case cases[] = {
        {"array gap stops the read", "<root><readNotice><Ary0>4</Ary0><Ary2>6</Ary2></readNotice></root>",
         [](Playdata* p) { EXPECT_EQ(p->getReadNoticeList(), std::vector<int32_t>{4}); }},
        {"entry without a number reads 0", "<root><readMaterial><Ary0>x</Ary0><Ary1/></readMaterial></root>",
         [](Playdata* p) { EXPECT_EQ(p->getReadMaterialList(), std::vector<int32_t>{0}); }},
        {"entries out of order, duplicates once",
         "<root><getMaterial><Ary1>7</Ary1><Ary0>7</Ary0><Ary01>9</Ary01><Ary2>8</Ary2></getMaterial></root>",
         [](Playdata* p) {
             // Ary0 and Ary1 both hold 7, which is kept once. Ary01 is not the name Ary1, so its 9
             // is skipped, and Ary2 adds the 8.
             EXPECT_EQ(p->getGetMaterialList(), (std::vector<int32_t>{7, 8}));
         }},
        {"uuid element without text empties", "<root><user><uuid/></user></root>",
         [](Playdata* p) {
             // The element is present, so it replaces the "keep" set before loading; stamina is
             // absent and keeps its value.
             EXPECT_EQ(p->getUserUUID(), "");
             EXPECT_EQ(p->getValStamina(), 10);
         }},
        {"out-of-range kinds and volumes",
         "<root><sortHero>99</sortHero><sortMaterial>-3</sortMaterial><system><bgmVol>500</bgmVol><seVol>-1</"
         "seVol><msgSpeed>70</msgSpeed></system></root>",
         [](Playdata* p) {
             // Values are judged one by one: the bad kinds and volumes leave their defaults, while
             // the 70 beside them is taken.
             EXPECT_EQ(p->getHeroSortKind(), 1);
             EXPECT_EQ(p->getMaterialSortKind(), 2);
             EXPECT_EQ(p->getBgmVol(), 50);
             EXPECT_EQ(p->getSeVol(), 50);
             EXPECT_EQ(p->getMsgSpeed(), 70);
         }},
        {"numbers that do not fit",
         "<root><user><stamina>99999999999</stamina><staminaDate>1e5</staminaDate></user></root>",
         [](Playdata* p) {
             // A number too large for the field leaves the default of 10, and 1e5 is read neither
             // as 1 nor as 100000.
             EXPECT_EQ(p->getValStamina(), 10);
             EXPECT_EQ(p->getUserInfo().staminaDate, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        pd->setUserUUID("keep");
        ASSERT_TRUE(loadText(pd, c.doc));
        c.check(pd);
    }
}

TEST_F(PlaydataTest, EmptyListsWriteNoElementAndTheTextEndsWithZero)
{
    ASSERT_TRUE(pd->save());
    const std::string text = storedText(stored);
    for (const char* name : {"readNotice", "readMaterial", "getMaterial"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    // Unlike the lists, an empty uuid still gets its element.
    EXPECT_NE(text.find("<uuid></uuid>"), std::string::npos);
    // What the activity hands back (text, its zero, and the reader's own zero) parses as is.
    std::vector<char> back = stored;
    back.push_back('\0');
    EXPECT_TRUE(pd->loadFromBytes(back.data(), back.size()));
}

TEST_F(PlaydataTest, FailedWriteKeepsTheStateMarked)
{
    pd->setUserName("x");
    // The mark may be cleared only after a successful write. If it were cleared earlier, the
    // second saveDoIfFlag would find nothing to do and the change would never reach the store.
    failWrites = true;
    pd->saveDoIfFlag();
    EXPECT_TRUE(pd->getSaveFlag());
    EXPECT_EQ(writes, 0);
    failWrites = false;
    pd->saveDoIfFlag();
    EXPECT_FALSE(pd->getSaveFlag());
    EXPECT_EQ(writes, 1);
    pd->saveDoIfFlag(); // clean: no write
    EXPECT_EQ(writes, 1);
}

TEST_F(PlaydataTest, SavesFromTwoThreadsDoNotOverlap)
{
    // The fifty ids are what the final load has to find again; a document mixed from two saves
    // would fail to parse or come back wrong.
    for (int id = 1; id <= 50; ++id)
        pd->readNotice(id);
    // Both threads may add to this counter, so it is atomic. The checks themselves wait until the
    // threads are joined.
    std::atomic<int> failures{0};
    auto saver = [&] {
        for (int i = 0; i < 100; ++i)
            if (!pd->save())
                ++failures;
    };
    std::thread a(saver);
    std::thread b(saver);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // save writes whether or not the state is marked, so two threads with 100 calls each give 200
    // writes.
    EXPECT_EQ(writes, 200);
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getReadNoticeList().size(), 50u);
}

TEST_F(PlaydataTest, PendingChargeLogsAreAnOptionalElementThatSurvivesTheDocument)
{
    ASSERT_TRUE(pd->save());
    EXPECT_EQ(storedText(stored).find("pendingCharge"), std::string::npos) << "nothing pending writes nothing";

    pd->addPendingChargeLog({"1200", "1300", 5});
    pd->addPendingChargeLog({"12000,000", "6900", 7});
    ASSERT_TRUE(pd->save());
    // Loading a document without the element empties the list, so the entries found after the next
    // load come from the stored text.
    ASSERT_TRUE(loadText(pd, "<root/>"));
    EXPECT_TRUE(pd->getPendingChargeLogs().empty()) << "a document without the element has none";
    ASSERT_TRUE(loadText(pd, storedText(stored)));
    ASSERT_EQ(pd->getPendingChargeLogs().size(), 2u);
    EXPECT_EQ(pd->getPendingChargeLogs()[1].payment, "12000,000");
    EXPECT_EQ(pd->getPendingChargeLogs()[1].gem, "6900");
    EXPECT_EQ(pd->getPendingChargeLogs()[1].kind, 7);

    // An entry without a positive gem count is no purchase; the others stay.
    ASSERT_TRUE(loadText(pd, "<root><pendingCharge><Ary0><payment>1</payment><gem>x</gem></Ary0>"
                             "<Ary1><gem>-5</gem></Ary1><Ary2><payment>&lt;1&gt;</payment><gem>100</gem>"
                             "<kind>3</kind></Ary2></pendingCharge></root>"));
    ASSERT_EQ(pd->getPendingChargeLogs().size(), 1u);
    EXPECT_EQ(pd->getPendingChargeLogs()[0].payment, "<1>");
    EXPECT_EQ(pd->getPendingChargeLogs()[0].kind, 3);

    pd->removeFirstPendingChargeLog();
    pd->removeFirstPendingChargeLog(); // none left: nothing happens
    EXPECT_TRUE(pd->getPendingChargeLogs().empty());
}

TEST_F(PlaydataTest, KeptReportsAndPendingPurchasesAreOptionalElementsThatSurviveTheDocument)
{
    ASSERT_TRUE(pd->save());
    EXPECT_EQ(storedText(stored).find("keptReport"), std::string::npos);
    EXPECT_EQ(storedText(stored).find("pendingPurchase"), std::string::npos);

    // The bodies are kept as raw text with quotes and braces, and the next one contains an &. They
    // must come back character for character after XML escaping.
    const std::string body = R"(,"questLogId":"LOG1","clear":"true","heros":[{"lv":"2"}]})";
    pd->setKeptReports({{"/result/point2user", R"(,"userId":"U&1","punitivePoint":"20"})"}, {"/result/save", body}});
    pd->addPendingChargeLog({"120", "100", 5, "gem.100"});
    pd->setPendingPurchase({"gem.100", 5, true});
    pd->setPendingPurchase({"gem.500", 7, false});
    // The same product replaces its entry: gem.500 changes from kind 7 to kind 4, and the list
    // stays at two.
    pd->setPendingPurchase({"gem.500", 4, false}); // one per product
    ASSERT_TRUE(pd->save());
    ASSERT_TRUE(loadText(pd, "<root/>"));
    EXPECT_TRUE(pd->getKeptReports().empty());
    EXPECT_TRUE(pd->getPendingPurchases().empty());
    ASSERT_TRUE(loadText(pd, storedText(stored)));
    ASSERT_EQ(pd->getKeptReports().size(), 2u);
    EXPECT_EQ(pd->getKeptReports()[0].body, R"(,"userId":"U&1","punitivePoint":"20"})");
    EXPECT_EQ(pd->getKeptReports()[1].path, "/result/save");
    EXPECT_EQ(pd->getKeptReports()[1].body, body);
    EXPECT_EQ(pd->getPendingChargeLogs().at(0).sku, "gem.100");
    ASSERT_EQ(pd->getPendingPurchases().size(), 2u);
    EXPECT_TRUE(pd->getPendingPurchases()[0].credited);
    EXPECT_EQ(pd->getPendingPurchases()[1].kind, 4);
    EXPECT_FALSE(pd->getPendingPurchases()[1].credited);

    // A damaged document sends nothing but quest reports and keeps no purchase without a product.
    ASSERT_TRUE(loadText(pd, "<root><keptReport><Ary0><path>/user/mod</path><body>}</body></Ary0>"
                             "<Ary1><path>/result/save</path></Ary1><Ary2><path>/result/save</path><body>}</body>"
                             "</Ary2></keptReport><pendingPurchase><Ary0><kind>5</kind></Ary0></pendingPurchase>"
                             "</root>"));
    ASSERT_EQ(pd->getKeptReports().size(), 1u);
    EXPECT_EQ(pd->getKeptReports()[0].body, "}");
    EXPECT_TRUE(pd->getPendingPurchases().empty());
}
