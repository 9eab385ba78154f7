/*
 * Turns the state of a running game into lines of narration and keeps the tallies for a closing
 * summary. A call to frame compares what the driver and the game's singletons show now with what
 * was remembered from the call before, tells only the differences, and then remembers the new
 * state. The word tables near the top decide which screens, windows and quest states have words. A
 * road is opened by watchPlayer and closed by endRoad; between the two, the player's figures are
 * watched and the screen and request counts also go to the last entry of m_Roads. The totals over
 * the whole run are kept beside these, so summary can print both.
 */
#include "PlayWatch.h"

#include "driver/ScreenDriver.h"

#include "Scene/HbdSceneBase.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/HbdSceneHome.h"
#include "Scene/HbdSceneMission.h"
#include "Scene/HbdSceneOther.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"

#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <sstream>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace play {

namespace {

// A row of the tables searched by wordsFor: the exact, case-sensitive name and the words told for
// it.
struct SWords {
    const char* name;
    const char* words;
};

// Searched by screenWords. A screen without a row is still narrated, as "a screen", so a new
// screen needs a row only to be told in its own words.
const SWords kScreenWords[] = {
    {"SceneBoot", "the boot screen: the store's gem products, then the caution picture"},
    {"SceneTitle", "the title: picture, version and start button"},
    {"ScenePrologue", "the prologue, where a new player's tutorial begins"},
    {"SceneTutorialHome", "the tutorial's home"},
    {"SceneTutorialMission", "the tutorial's quest selection"},
    {"SceneTutorialBar", "the tutorial's tavern"},
    {"SceneTutorialResult", "the tutorial quest's result: missions, experience, materials, score, the helper"},
    {"SceneTutorialBlacksmith", "the tutorial's blacksmith: the own hero's weapon powered up"},
    {"SceneTutorialTown", "the tutorial's town"},
    {"SceneTutorialBasic", "the tutorial's quest: the prologue battle, then tutorial quests 2 and 3"},
    {"SceneHome", "home"},
    {"SceneMission", "quest selection: the stage map, its quests, their details, the helper and the party"},
    {"SceneBlacksmith", "the blacksmith: equipment power-ups and the material list"},
    {"SceneShop", "the shop: gems, a stamina refill, items and bigger boxes"},
    {"SceneEdit", "the tavern: the decks, the heroes, contracts and sales, friends and the friend search"},
    {"SceneGameBasic", "the quest: the party's automatic battle on the scrolling field"},
    {"SceneGameResult", "the clear result: missions, experience, materials, score and gold, points"},
    {"SceneGameRetireResult", "the retire result: what the run gathered and what a retire loses"},
    {"SceneOther", "the other menu: options, picture books, help pages, gift code and staff credits"},
};

// The windows worth telling, by class; the wait layer and talk windows come with nearly every step.
const SWords kWindowWords[] = {
    {"LayerStory", "the quest's story pages"},
    {"LayerFriend", "the friend list: the requests other players sent"},
    {"LayerYesNo", "a yes/no question"},
    {"LayerResultMission", "the quest's missions, met or not"},
    {"LayerGameOver", "the game-over popup: a revival for gems, or retire"},
    {"LayerDescription", "a help page"},
    {"LayerCharge", "the gem shop"},
    {"LayerHeroDetail", "a hero's details"},
    {"LayerSynthesis", "a hero's equipment and its power-up"},
    {"LayerSellItem", "the materials chosen for sale"},
    {"LayerItemDetail", "a material's details"},
    {"LayerShopItem", "the item shop"},
    {"LayerBuyItem", "a purchase to confirm"},
    {"LayerHeroDeck", "the deck strip: the four decks, three places each"},
    {"LayerHeroEdit", "the hero picker: every hero, to put into the chosen place"},
    {"LayerHeroList", "the hero list"},
    {"LayerFriendSearch", "the friend search: the own code and a code to look for"},
};

// The windows a screen builds itself, by the screen and the window's tag.
struct STaggedWindow {
    // Compared with the driver's screen name, so the same tag number on another screen does not
    // match this row.
    const char* screen;
    // Taken from the screen's own constants, so that a renumbering there carries over to this
    // table.
    int tag;
    // The name told, and also the key under which the window counts as shown. Two rows of one
    // screen sharing a name would be merged into one window.
    const char* name;
    // Told after the name when the window comes into view.
    const char* words;
};

// The watch remembers a found window by its row's index here, so the rows must stay fixed while
// the program runs, as const ensures. The order of the rows has no meaning.
const STaggedWindow kTaggedWindows[] = {
    {"SceneHome", velorin::SceneHome::kNoticeWindow, "notices", "the unread notices"},
    {"SceneMission", velorin::SceneMission::kDetailWindow, "quest detail", "the quest's missions, boss and stamina"},
    {"SceneMission", velorin::SceneMission::kHelperWindow, "helpers", "the helpers to take along"},
    {"SceneMission", velorin::SceneMission::kConfWindow, "party", "the party over the four decks, and start"},
    {"SceneGameResult", velorin::SceneGameResult::TagMissionWindow, "missions", "the missions met"},
    {"SceneGameResult", velorin::SceneGameResult::TagRewardWindow, "reward", "a mission's reward"},
    {"SceneGameResult", velorin::SceneGameResult::TagLevelUpWindow, "experience", "the heroes' experience"},
    {"SceneGameResult", velorin::SceneGameResult::TagMaterialWindow, "materials", "the materials gathered"},
    {"SceneGameResult", velorin::SceneGameResult::TagScoreWindow, "score", "the score, its gold and the exits"},
    {"SceneGameResult", velorin::SceneGameResult::TagMessage, "points", "the player's points"},
    {"SceneGameResult", velorin::SceneGameResult::TagThankYouWindow, "thank-you", "the helper's thanks and points"},
    {"SceneGameRetireResult", velorin::SceneGameRetireResult::TagResultWindow, "result",
     "what the run gathered, what a retire loses, and the exits"},
    {"SceneOther", velorin::SceneOther::kOptionWindow, "options", "the music and effect volumes, the review link"},
    {"SceneOther", velorin::SceneOther::kHeroBookWindow, "hero book", "every hero, the owned ones shown"},
    {"SceneOther", velorin::SceneOther::kEnemyBookWindow, "monster book", "every monster, the met ones shown"},
    {"SceneOther", velorin::SceneOther::kBossBookWindow, "boss book", "every boss, the met ones shown"},
    {"SceneOther", velorin::SceneOther::kHeroDetail, "hero detail", "a known hero's number, class and type"},
    {"SceneOther", velorin::SceneOther::kHelpWindow, "help", "the help page in the web view"},
    {"SceneOther", velorin::SceneOther::kInquiryWindow, "inquiry", "the inquiry page in the web view"},
    {"SceneOther", velorin::SceneOther::kTermsWindow, "terms", "the terms page in the web view"},
    {"SceneOther", velorin::SceneOther::kPasswordWindow, "gift code", "the code's edit box and decide button"},
    {"SceneOther", velorin::SceneOther::kMessage, "gift answer", "whether the code gave a present"},
    {"SceneOther", velorin::SceneOther::kCreditWindow, "staff credits", "headings, persons and spacers"},
};

// The table is taken by reference to an array so that its length N is deduced and no end marker is
// needed.
template <size_t N>
const char* wordsFor(const SWords (&table)[N], const std::string& name)
{
    for (const SWords& row : table)
        if (name == row.name)
            return row.words;
    // Null is a normal answer: screenWords replaces it with general words, and watchWindows uses
    // it to pass over nodes that are not worth telling.
    return nullptr;
}

// The class of a node without its namespace ("velorin::LayerStory" -> "LayerStory"), each class
// named once.
const std::string& className(const engine::Node& node)
{
    // Demangling allocates and parses, and a look through the tree asks for many nodes of the same
    // classes, so the short name is kept per type. References to elements of an unordered_map
    // survive a rehash, which is why the name can be returned by reference.
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(node));
    if (auto known = names.find(type); known != names.end())
        return known->second;
    int status = 0;
    // __cxa_demangle hands out memory from malloc, so the deleter has to be std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
    // When demangling fails, the mangled name stands in. It has no "::", so it is kept whole and
    // matches no row of the window table.
    std::string name = status == 0 && demangled ? demangled.get() : typeid(node).name();
    const size_t colon = name.rfind("::");
    return names.emplace(type, colon == std::string::npos ? name : name.substr(colon + 2)).first->second;
}

// Null for a status without words; watchQuest then remembers the status but tells nothing.
const char* bossWords(int status)
{
    switch (status) {
    case BossStsWalking: return "the party walks the field; enemies come in waves";
    case BossStsWaitRoom: return "the boss's distance is walked: the boss waits for room on the field";
    case BossStsBanner: return "the boss's banner";
    case BossStsOnField: return "the boss is on the field";
    case BossStsGone: return "the boss is down";
    default: return nullptr;
    }
}

// Only the states that open or end a run have words; the others give null and pass silently.
const char* questWords(int status)
{
    switch (status) {
    case QuestStsWarp: return "the warp hole opens";
    case QuestStsClear: return "the quest is cleared";
    case QuestStsGameOver: return "the whole party is down: game over";
    default: return nullptr;
    }
}

// Appends one figure to the list in `out`. An unchanged figure is left out unless `always` is set.
// For gold going from 100 to 150 it writes "gold 100 -> 150 (+50)"; for 150 to 120 it writes
// "(-30)", where the minus comes from the number itself and only the plus has to be added.
void change(std::ostringstream& out, const char* what, int64_t before, int64_t after, bool always)
{
    if (before == after && !always)
        return;
    // The separator depends on what was really written, not on the figure's place, so skipped
    // figures leave no stray commas.
    if (out.tellp() > 0)
        out << ", ";
    out << what << " " << before << " -> " << after;
    if (before != after)
        out << " (" << (after > before ? "+" : "") << after - before << ")";
}

// With `always` false the result is empty when nothing changed, and frame relies on that to stay
// silent.
std::string figures(const SPlayerFigures& a, const SPlayerFigures& b, bool always)
{
    std::ostringstream out;
    change(out, "gold", a.gold, b.gold, always);
    change(out, "gems", a.gems, b.gems, always);
    change(out, "level", a.level, b.level, always);
    change(out, "experience", a.experience, b.experience, always);
    change(out, "heroes' experience", a.heroExperience, b.heroExperience, always);
    change(out, "stamina", a.stamina, b.stamina, always);
    change(out, "quests cleared", a.questsCleared, b.questsCleared, always);
    change(out, "heroes", a.heroes, b.heroes, always);
    return out.str();
}

} // namespace

std::string screenWords(const std::string& name)
{
    const char* words = wordsFor(kScreenWords, name);
    return words != nullptr ? words : "a screen";
}

SPlayerFigures SPlayerFigures::now()
{
    Playdata* pd = Playdata::getInstance();
    SPlayerFigures f;
    f.gold = pd->getValGold();
    f.gems = pd->getValCharge();
    f.level = pd->getValLevel();
    f.experience = pd->getValTotalExp();
    // The experience of the heroes is summed into one figure, so a gain shows as the party's total
    // and not per hero.
    for (const SPlaydataHero& hero : pd->getDataHero())
        f.heroExperience += hero.exp;
    f.stamina = pd->getValStamina();
    f.questsCleared = pd->getQuestClearNum(1);
    f.heroes = pd->getHeroNum();
    return f;
}

std::string SPlayerFigures::changesTo(const SPlayerFigures& after) const
{
    // Only the figures that differ; an empty string when both sides are equal.
    return figures(*this, after, false);
}

std::string SPlayerFigures::beside(const SPlayerFigures& after) const
{
    // All the figures, changed or not, so that the rows of the road table can be compared with
    // each other.
    return figures(*this, after, true);
}

// Opens a new entry in m_Roads, which the counters and endRoad reach as the last element. It also
// takes a fresh m_Last, so changes made before the road are not told as part of it.
void PlayWatch::watchPlayer(const std::string& road)
{
    m_WatchingPlayer = true;
    m_Last = SPlayerFigures::now();
    SRoadFigures figures;
    figures.road = road;
    // Both ends start equal, so a road that is never ended prints its starting figures without a
    // difference.
    figures.before = figures.after = m_Last;
    // The steady clock keeps the road's duration right even if the system time is set during the
    // run.
    figures.started = std::chrono::steady_clock::now();
    m_Roads.push_back(std::move(figures));
}

// Does nothing to the figures when no road is being watched, so a second call cannot overwrite the
// outcome of a road already closed.
void PlayWatch::endRoad(const std::string& outcome)
{
    if (m_WatchingPlayer && !m_Roads.empty()) {
        SRoadFigures& road = m_Roads.back();
        road.after = SPlayerFigures::now();
        road.outcome = outcome;
        road.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - road.started).count();
    }
    // From here until the next watchPlayer, screens and requests count only towards the run's
    // totals.
    m_WatchingPlayer = false;
}

// Meant to be called once per frame of the game, since watchQuest takes its count of calls as the
// play time.
void PlayWatch::frame(const driver::ScreenDriver& driver)
{
    const velorin::SceneBase* screen = driver.screen();
    watchWindows(driver);
    if (dynamic_cast<const velorin::SceneGameBasic*>(screen) != nullptr) {
        watchQuest();
    } else {
        // Away from the quest screen, or with no screen at all, the quest's memory is cleared. The
        // next run then starts its frame count and fallen heroes from zero, and its first states
        // are compared with -1 instead of with the last run's end.
        m_QuestStatus = m_BossStatus = -1;
        m_DeadHeroes = m_QuestFrames = 0;
    }
    if (m_WatchingPlayer) {
        const SPlayerFigures now = SPlayerFigures::now();
        if (const std::string changes = m_Last.changesTo(now); !changes.empty())
            tell("    the player: " + changes);
        // Moving m_Last on each frame makes a line show only the step since the frame before; the
        // sum over the road comes from the entry's own before and after.
        m_Last = now;
    }
}

void PlayWatch::watchWindows(const driver::ScreenDriver& driver)
{
    // The tree is looked at again only once a node came or went; a frame in which nothing was
    // added or removed costs a look at the visibility of the tagged windows found.
    const std::string screenName = driver.screenName();
    // The screen's name is checked too because it selects the rows of kTaggedWindows. Between two
    // looks m_TaggedFound holds plain node pointers, so this refresh has to come before they are
    // used below: a removed node changes the counter and its pointer is dropped.
    if (engine::Node::getTreeChanges() != m_TreeSeen || screenName != m_ScreenSeen) {
        m_TreeSeen = engine::Node::getTreeChanges();
        m_ScreenSeen = screenName;
        m_ClassWindows.clear();
        auto look = [this](const engine::Node* node) {
            const std::string& name = className(*node);
            if (wordsFor(kWindowWords, name) != nullptr)
                m_ClassWindows.insert(name);
        };
        if (const velorin::SceneBase* screen = driver.screen()) {
            for (const engine::Node* child : screen->getChildren())
                look(child);
            // Under the overlay layer the look goes two levels down, against one level under the
            // screen itself, so a listed window wrapped in another node there is found as well.
            if (const engine::Node* overlay = screen->getOverlayLayer()) {
                for (const engine::Node* child : overlay->getChildren()) {
                    look(child);
                    for (const engine::Node* grandchild : child->getChildren())
                        look(grandchild);
                }
            }
        }
        m_TaggedFound.clear();
        for (size_t row = 0; row < std::size(kTaggedWindows); ++row) {
            if (screenName == kTaggedWindows[row].screen) {
                // A window not built yet is simply not recorded; adding it later changes the tree
                // and brings a new look.
                if (const engine::Node* node = driver.findTag(kTaggedWindows[row].tag))
                    m_TaggedFound.emplace_back(node, row);
            }
        }
    }
    // Class windows count as shown as long as they are in the tree, while tagged ones also have to
    // be visible, because a screen can hide and show them without adding or removing a node.
    std::set<std::string> shown = m_ClassWindows;
    std::map<std::string, const char*> taggedWords;
    for (const auto& [node, row] : m_TaggedFound) {
        if (node->isVisible()) {
            shown.insert(kTaggedWindows[row].name);
            taggedWords[kTaggedWindows[row].name] = kTaggedWindows[row].words;
        }
    }
    // The usual case for a frame: the same set of names as before, so there is nothing to tell.
    if (shown == m_Windows)
        return;
    for (const std::string& name : shown) {
        if (m_Windows.count(name) == 0) {
            const auto tagged = taggedWords.find(name);
            // The words cannot be null here: a name without an entry in taggedWords came from
            // m_ClassWindows, which takes only classes with a row in kWindowWords.
            tell("    window " + name + ": " +
                 (tagged != taggedWords.end() ? tagged->second : wordsFor(kWindowWords, name)));
        }
    }
    // Windows that went away are dropped without a line, so one that closes and opens again in a
    // later frame is told again.
    m_Windows = std::move(shown);
}

void PlayWatch::watchQuest()
{
    QuestManager* run = QuestManager::getInstance();
    // Counted before the states are looked at, so the first frame of a run is frame 1.
    ++m_QuestFrames;
    // The status is remembered even when it has no words, so a state is told on entering it and
    // not again on each frame it lasts.
    if (run->getEnemyStatus() != m_BossStatus) {
        m_BossStatus = run->getEnemyStatus();
        if (const char* words = bossWords(m_BossStatus)) {
            tell("    the quest, " + std::to_string(QuestManager::getMoveMeter(run->getMoveDistance())) +
                 " m walked: " + words);
        }
    }
    if (run->getDeadHeroCount() > m_DeadHeroes) {
        m_DeadHeroes = run->getDeadHeroCount();
        tell("    the quest: a hero falls (" + std::to_string(m_DeadHeroes) + " of 4 down)");
    }
    if (run->getStatus() != m_QuestStatus) {
        m_QuestStatus = run->getStatus();
        if (const char* words = questWords(m_QuestStatus)) {
            // The seconds are reckoned at 60 frames each and cut to whole ones: 150 frames read as
            // 2 s. They are play time, apart from the real time endRoad measures.
            tell("    the quest, after " + std::to_string(m_QuestFrames) + " frames (" +
                 std::to_string(m_QuestFrames / 60) + " s of play): " + words);
        }
    }
}

// The map counts the visits, and the first visit also puts the name into m_ScreenOrder, since the
// map alone does not keep the order of arrival. Home, quest selection, home gives two names in
// order, with home at 2.
void PlayWatch::countScreen(const std::string& name)
{
    if (m_ScreenVisits[name]++ == 0)
        m_ScreenOrder.push_back(name);
    if (m_WatchingPlayer && !m_Roads.empty()) {
        std::vector<std::string>& screens = m_Roads.back().screens;
        // A road lists a screen once, at its first visit, however often it comes back to it.
        if (std::find(screens.begin(), screens.end(), name) == screens.end())
            screens.push_back(name);
    }
}

// Works like countScreen for the run's totals, but a road keeps only the number of requests,
// repeated paths included, and not the paths.
void PlayWatch::countRequest(const std::string& path)
{
    if (m_Requests[path]++ == 0)
        m_RequestOrder.push_back(path);
    if (m_WatchingPlayer && !m_Roads.empty())
        ++m_Roads.back().requests;
}

void PlayWatch::summary() const
{
    tell("summary");
    std::ostringstream screens;
    for (const std::string& name : m_ScreenOrder) {
        screens << (screens.tellp() > 0 ? ", " : "") << name;
        // at() is needed because operator[] cannot be used in a const method. It finds the name,
        // since countScreen adds to the order only names it has counted.
        if (const int visits = m_ScreenVisits.at(name); visits > 1)
            screens << " x" << visits;
    }
    tell("  screens visited: " + screens.str());
    int total = 0;
    for (const auto& [path, count] : m_Requests)
        total += count;
    tell("  requests by path (" + std::to_string(total) + " in all, in the order first sent):");
    for (const std::string& path : m_RequestOrder)
        tell("    " + path + " x" + std::to_string(m_Requests.at(path)));
    for (const SRoadFigures& road : m_Roads)
        tell("  the player before and after " + road.road + ": " + road.before.beside(road.after));
    for (const std::string& line : roadTable())
        tell(line);
}

// The heading comes first, then one line per road in the order they were opened; with no road the
// heading stands alone. Columns are parted by " | " because the screens and figures inside them
// already use commas.
std::vector<std::string> PlayWatch::roadTable() const
{
    std::vector<std::string> lines = {"road table (road | outcome | screens | requests | the player before -> after | "
                                      "time)"};
    for (const SRoadFigures& road : m_Roads) {
        std::ostringstream line;
        // An empty outcome is how a road still open, or left without endRoad, is recognised.
        line << "  " << road.road << " | " << (road.outcome.empty() ? "not ended" : road.outcome) << " | ";
        for (size_t i = 0; i < road.screens.size(); ++i)
            line << (i > 0 ? ", " : "") << road.screens[i];
        line << " | " << road.requests << " | " << road.before.beside(road.after) << " | " << std::fixed
             << std::setprecision(1) << road.seconds << " s";
        lines.push_back(line.str());
    }
    return lines;
}

} // namespace play
