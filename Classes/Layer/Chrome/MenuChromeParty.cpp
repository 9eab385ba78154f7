// The party window of the menu chrome: the active deck's heroes with their hit points or level,
// and the friend's hero taken along.

#include "Layer/Chrome/MenuChrome.h"

#include "System/Character/HbdCharacter.h"
#include "System/FigurePictures.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// Places of the own party. The friend's hero is not one of them and has its own position and tags.
constexpr int kPlaces = 3;
constexpr float kFriendX = 515;
// The destructor stops the timer with the same text written out, so both have to change together.
const char* const kCycleKey = "cycleHeroDeckLevelHp";

// Centres at 95, 235 and 375. The friend's x of 515 continues the same 140 step as a fourth place.
float placeX(int place)
{
    return 95.0f + 140.0f * static_cast<float>(place);
}

// Gives "Lv:12" for level 12, or the maximum hit points for that level with the hero's weapon and
// armor. A hero without master data, or with number 0 there, reads "HP:0".
std::string blockText(const SPlaydataHero& hero, bool levelForm)
{
    if (levelForm)
        return "Lv:" + std::to_string(hero.lv);
    const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
    const int hp = info != nullptr && info->no != 0
                       ? velorinengine::VleManager::getInstance()->getMax(velorinengine::StatusHp, info, hero.lv,
                                                                          hero.weaponId, hero.armorId)
                       : 0;
    return "HP:" + std::to_string(hp);
}

void addBlockText(engine::Node* window, const std::string& text, float x, int tag)
{
    WindowLabels::addLabel(window, text, 25, engine::Vec2(0.5f, 0.5f), engine::Vec2(x, 22), tag);
}

} // namespace

void MenuChrome::updateBaseHeroDeck()
{
    for (int place = 0; place < kPlaces; ++place)
        addHeroDeckBlock(place);
}

void MenuChrome::addHeroDeckBlock(int place)
{
    addDeckBlock(place, false);
}

void MenuChrome::addHeroDeckBlockOfLevel(int place)
{
    addDeckBlock(place, true);
}

// Draws the level form at once, then starts the timer, whose first tick comes 3 seconds later.
// Without a party window there is no timer.
void MenuChrome::updateBaseHeroDeckOfLevel()
{
    for (int place = 0; place < kPlaces; ++place)
        addHeroDeckBlockOfLevel(place);
    if (engine::Node* window = getDeckWindow())
        window->schedule([this](float) { cycleHeroDeckLevelHp(); }, 3.0f, kCycleKey);
}

// One tick: swaps just the texts of the own party and leaves portraits and the friend's block
// alone.
void MenuChrome::cycleHeroDeckLevelHp()
{
    engine::Node* window = getDeckWindow();
    if (window == nullptr)
        return;
    Playdata* playdata = Playdata::getInstance();
    for (int place = 0; place < kPlaces; ++place) {
        engine::Node* old = window->getChildByTag(kFigureText + place);
        const SPlaydataHero* hero = playdata->getDataPartyHero(place);
        if (old == nullptr || hero == nullptr)
            continue;
        // The new label takes the old one's x, read before the old one is removed.
        const float x = old->getPositionX();
        window->removeChild(old);
        // With the toggle false this writes hit points, with true the level. It starts false, so
        // the first tick after the level form shows hit points.
        addBlockText(window, blockText(*hero, m_LevelHpToggle), x, kFigureText + place);
    }
    m_LevelHpToggle = !m_LevelHpToggle;
    // Asked after the swap, so a host that says no still gets this tick's change, and then the
    // texts stay as they are. Without a host the timer ends after one tick.
    if (m_Host == nullptr || !m_Host->getCycleChenge())
        window->unschedule(kCycleKey);
}

void MenuChrome::addDeckBlock(int place, bool levelForm)
{
    engine::Node* window = getDeckWindow();
    if (window == nullptr || place < 0 || place >= kPlaces)
        return;
    // The old block goes before the hero is looked up, so a place whose hero is gone ends up empty
    // instead of keeping the old picture.
    window->removeChildByTag(kFigure + place);
    window->removeChildByTag(kFigureText + place);
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    const SPlaydataHero* hero = Playdata::getInstance()->getDataPartyHero(place);
    if (hero != nullptr)
        addBlock(*hero, placeX(place), kFigure + place, kFigureText + place, levelForm);
}

void MenuChrome::addBlock(const SPlaydataHero& hero, float x, int figureTag, int textTag, bool levelForm)
{
    engine::Node* window = getDeckWindow();
    engine::Sprite* figure = FigurePictures::makePortrait(CharKindHero, hero.heroId);
    // Without a portrait the text is left out as well, so a block has both or neither.
    if (window == nullptr || figure == nullptr)
        return;
    figure->setPosition(x, 85);
    window->addChild(figure, 1, figureTag);
    addBlockText(window, blockText(hero, levelForm), x, textTag);
    const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
    const velorinengine::SSkillInfo* skill = velorinengine::VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
    // A skill number of 0 counts as no skill. Type 3 would load "quest_cockpit_skill_03.png".
    if (skill != nullptr && skill->no != 0) {
        if (engine::Sprite* icon =
                FlashConvert::makeSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")) {
            icon->setAnchorPoint(engine::Vec2(0, 0));
            icon->setPosition(0, 0);
            // As a child of the portrait the icon is removed together with it; the negative order
            // draws it behind the portrait's own picture.
            figure->addChild(icon, -1);
        }
    }
}

void MenuChrome::addFriendCharacter(const SPlaydataFriend& helper)
{
    engine::Node* window = getDeckWindow();
    if (window == nullptr)
        return;
    // Removing the earlier friend first keeps it to one friend's block at a time.
    removeFriendCharacter();
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    addBlock(helper.hero, kFriendX, kFriendFigure, kFriendText, false);
}

void MenuChrome::addFriendCharacter(int n)
{
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    // The negative check has to come before the cast, which would turn -1 into a huge index.
    if (n < 0 || static_cast<size_t>(n) >= helpers.size())
        return;
    addFriendCharacter(helpers[static_cast<size_t>(n)]);
}

void MenuChrome::removeFriendCharacter()
{
    if (engine::Node* window = getDeckWindow()) {
        window->removeChildByTag(kFriendFigure);
        window->removeChildByTag(kFriendText);
    }
}

// Hides the window with the blocks on it; the blocks are kept and come back unchanged.
void MenuChrome::setVisibleHeroDeckWindow(bool visible)
{
    if (engine::Node* window = getDeckWindow())
        window->setVisible(visible);
}

} // namespace velorin
