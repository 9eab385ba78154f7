/*
 * Shows a white layer with a grid of numbered buttons, each of which fires one NetCom request with
 * fixed test arguments. A button's number is its tag, and the tag is the index into the table in
 * requests(), so the order of that table decides what a button does. init() asks buttonPlace() for
 * the positions, and a tap goes through buttonCb() to fireRequest(). The request's result is
 * returned by fireRequest() but isn't shown on the layer.
 */
#include "Debug/HbdLayerDebugSocket.h"

#include "Debug/DebugWidgets.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydataQuest.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Director.h"
#include "engine/Menu.h"

#include <cmath>
#include <functional>
#include <map>

namespace velorin {
namespace {

// Rows are 45 apart and columns 170 apart; buttonPlace() and thus the whole grid depend on these
// values.
constexpr int kRowHeight = 45;
constexpr int kColumnWidth = 170;
constexpr float kBottomMargin = 90.0f;

// Ten materials 255 to 264, one of each.
std::map<int, int> testMaterials()
{
    std::map<int, int> materials;
    // Both ends are included, which gives the ten entries; each maps a material number to its
    // count.
    for (int no = 255; no <= 264; ++no)
        materials[no] = 1;
    return materials;
}

using Request = std::function<bool(NetCom*)>;

const std::vector<Request>& requests()
{
    // Built on the first call and shared afterwards. An entry's place is its button's tag, so a
    // new one belongs at the end; inserting one earlier shifts all that follow. Entry 43 makes no
    // request and holds its place so that 44 and later keep their numbers.
    static const std::vector<Request> table = {
        /* 0 */ [](NetCom* n) { return n->getCmVersion(); },
        /* 1 */ [](NetCom* n) { return n->getCmServerStatus(); },
        /* 2 */ [](NetCom* n) { return n->getCmDateTime(); },
        /* 3 */ [](NetCom* n) { return n->tryUserSave(); },
        /* 4 */ [](NetCom* n) { return n->tryUserLogin(); },
        /* 5 */ [](NetCom* n) { return n->tryUserModify(); },
        /* 6 */ [](NetCom* n) { return n->getUserGet(); },
        /* 7 */ [](NetCom* n) { return n->getUserPunitive(); },
        /* 8 */ [](NetCom* n) { return n->setUserPunitive(4, 5, 6); },
        /* 9 */ [](NetCom* n) { return n->getRentalList(); },
        /* 10 */ [](NetCom* n) { return n->getRentalInfo("654"); },
        /* 11 */ [](NetCom* n) { return n->getRentalNew(); },
        /* 12 */ [](NetCom* n) { return n->getRentalStart("654"); },
        /* 13 */ [](NetCom* n) { return n->getRentalStatus("654"); },
        /* 14 */ [](NetCom* n) { return n->getRentalHero("654", 321); },
        /* 15 */ [](NetCom* n) { return n->getHeroList(); },
        /* 16 */ [](NetCom* n) { return n->addUnitHero(7, "432", 4); },
        /* 17 */ [](NetCom* n) { return n->delUnitHero(7, 4); },
        /* 18 */ [](NetCom* n) { return n->getNoticeList(); },
        /* 19 */ [](NetCom* n) { return n->getGiftList(); },
        /* 20 */ [](NetCom* n) { return n->getGiftInfo("234"); },
        // The ids go into the body as they are given, so each is quoted here, as every caller does.
        /* 21 */
        [](NetCom* n) {
            return n->getGift({"\"234\"", "\"567\"", "\"890\"", "\"123\"", "\"456\"", "\"789\"", "\"012\""});
        },
        /* 22 */ [](NetCom* n) { return n->getGiftOfCode("567"); },
        /* 23 */ [](NetCom* n) { return n->getQuestList(); },
        /* 24 */ [](NetCom* n) { return n->setQuestDetail(6); },
        /* 25 */ [](NetCom* n) { return n->getEventList(); },
        /* 26 */ [](NetCom* n) { return n->resultQuest(LayerDebugSocket::makeTestQuest()); },
        /* 27 */ [](NetCom* n) { return n->setResultFriendPoint("2468", 6666); },
        /* 28 */ [](NetCom* n) { return n->setResultFriendPointByUser("2468", 6666); },
        /* 29 */ [](NetCom* n) { return n->getFriendList(2); },
        /* 30 */ [](NetCom* n) { return n->getQuestUseFriendList(); },
        /* 31 */ [](NetCom* n) { return n->getFriendDetail("2468"); },
        /* 32 */ [](NetCom* n) { return n->setFriendReq("2468"); },
        /* 33 */ [](NetCom* n) { return n->setFriendReqAns("2468", 0); },
        /* 34 */ [](NetCom* n) { return n->setFriendRelease("2468"); },
        /* 35 */ [](NetCom* n) { return n->getFriendDetailByCode("56852"); },
        /* 36 */ [](NetCom* n) { return n->getUnitHeroList(2); },
        /* 37 */ [](NetCom* n) { return n->sellHero("745", 58); },
        /* 38 */ [](NetCom* n) { return n->setUnitHeroCurrentUnit(5); },
        /* 39 */ [](NetCom* n) { return n->doMaterialSynthesis("432", 444, 2, 32, testMaterials()); },
        /* 40 */ [](NetCom* n) { return n->getMaterialList(); },
        /* 41 */ [](NetCom* n) { return n->doMaterialSale(1024, testMaterials()); },
        /* 42 */ [](NetCom* n) { return n->setItemStamina(0, 555); },
        /* 43 */ [](NetCom*) { return false; },
        /* 44 */ [](NetCom* n) { return n->setItemAddStockEdit(666, 777); },
        /* 45 */ [](NetCom* n) { return n->setItemAddStockMaterial(666, 777); },
        /* 46 */ [](NetCom* n) { return n->getBookHero(); },
        /* 47 */ [](NetCom* n) { return n->getBookEnemy(); },
        /* 48 */ [](NetCom* n) { return n->setQuestStart(999, 4); },
        /* 49 */ [](NetCom* n) { return !n->setChargeLog("222", "11", 4).empty(); },
        /* 50 */ [](NetCom* n) { return n->setTutorial({}); },
        /* 51 */ [](NetCom* n) { return n->getTutorial(); },
        /* 52 */ [](NetCom* n) { return n->setSaveData("いろはにほへとちりぬるを"); },
        /* 53 */ [](NetCom* n) { return n->getSaveData(); },
    };
    return table;
}

} // namespace

// The quest result that entry 26 sends. Its values are constants, so repeated requests carry the
// same data, whatever the player's real state is.
SPlaydataQuest LayerDebugSocket::makeTestQuest()
{
    SPlaydataQuest quest;
    quest.questId = 0;
    quest.clear = true;
    quest.user.uuid = "9876";
    quest.user.name = "mobile";
    quest.user.gold = 789012;
    quest.user.charge = 345;
    quest.user.level = 24;
    quest.user.totalExp = 56789;
    quest.user.nextExp = 12;
    quest.user.stockHeroEx = 255;
    quest.user.stockMaterialEx = 512;
    quest.user.stamina = 5;
    quest.user.staminaDate = 123456789;
    quest.friendData.userId = "8520";
    quest.friendData.name = "tomodachi";
    // A reference into the quest, so the lines below fill the friend's hero in place.
    SPlaydataHero& hero = quest.friendData.hero;
    hero.trnHeroId = "9877";
    hero.position = HeroPositionRental;
    hero.heroId = 54;
    hero.lv = 123;
    hero.exp = 5698;
    hero.restExp = 1;
    hero.weaponId = 612;
    hero.armorId = 712;
    hero.rentalEndDate = 123456987;
    hero.gem = 500;
    quest.coin = 951753;
    quest.gold = 753951456;
    quest.chargeGet = 85;
    quest.chargeUse = 0;
    return quest;
}

// The range check keeps a tag without a table entry from reading past the table; it gives false
// and NetCom isn't touched. Otherwise the result is whatever the entry returns.
bool LayerDebugSocket::fireRequest(int tag)
{
    const auto& table = requests();
    if (tag < 0 || tag >= static_cast<int>(table.size()))
        return false;
    return table[static_cast<size_t>(tag)](NetCom::getInstance());
}

// Fills a column upwards from y = 0 and moves 170 to the right when it is full. At a window height
// of 990 a column has (990 - 90) / 45 = 20 rows, so button 19 is at (0, 855), button 20 at (170,
// 0) and button 25 at (170, 225). The height must be greater than 90, or the division has no
// useful result.
void LayerDebugSocket::buttonPlace(int n, float windowHeight, float& x, float& y)
{
    // Kept as a fraction: at height 1000 it is about 20.2, so button 20 still fits the first
    // column at y = 900, and button 21 opens the second at 945 - 910 = 35.
    const float rowsPerColumn = (windowHeight - kBottomMargin) / kRowHeight;
    const int column = static_cast<int>(std::floor(static_cast<float>(n) / rowsPerColumn));
    x = static_cast<float>(kColumnWidth * column);
    y = static_cast<float>(kRowHeight * n) - (windowHeight - kBottomMargin) * static_cast<float>(column);
}

// Gives null when init() fails, as createLayer() deletes the layer in that case.
LayerDebugSocket* LayerDebugSocket::create()
{
    return debugtools::createLayer<LayerDebugSocket>();
}

bool LayerDebugSocket::init()
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B::WHITE, window.width, window.height))
        return false;
    debugtools::addBackButton(this, [this](engine::Ref*) { removeFromParentAndCleanup(true); });
    // Counts down, so button 0 is added last.
    for (int n = kButtonCount - 1; n >= 0; --n) {
        float x = 0;
        float y = 0;
        buttonPlace(n, window.height, x, y);
        // n goes in as the button's tag, which buttonCb() reads back to choose the request.
        const SSwfLayout record{
            "img_title_button_gstart", x, y, 10, 0.5f, 0.5f, n, [this](engine::Ref* s) { buttonCb(s); }};
        // One record is passed for each call, hence the count of 1.
        FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&record, 1, this, 0, true);
    }
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerDebugSocket::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerDebugSocket::onExit()
{
    // Undone in the reverse order of onEnter(): the update stops first, then the base class
    // leaves.
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerDebugSocket::buttonCb(engine::Ref* sender)
{
    // The button is locked before the request is fired, with 0.5 as the time, to hold off a second
    // request from a quick double tap.
    CmUtil::buttonLockFree(sender, 0.5f);
    debugtools::playSe(1);
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The cast gives null for a sender that isn't a node; the sound has then played, but no
    // request goes out.
    if (button != nullptr)
        fireRequest(button->getTag());
}

} // namespace velorin
