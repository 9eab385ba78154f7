/*
 * Turns a dirty screen's type and mode into a save kind and runs that kind's requests to the
 * server over many frames. saveKindFor picks the kind, scripts() holds a list of entries per kind,
 * and SaveScriptRunner walks the list with an entry index, a request index and a count taken when
 * the entry is reached. The send functions read the shared Playdata at the moment they run and
 * pass the request to NetCom. begin sets the kind, step is then called until it gives Done or
 * Failed, and settle waits for a request already out.
 */
#include "System/SaveScript.h"

#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include <iterator>
#include <map>

// A type outside the range gives no kind. Tutorial mode is tested before the prologue, so it wins
// for any type; the first quest gives the prologue kind in prologue mode and its row's normal kind
// otherwise.
ESaveKind saveKindFor(int saveType, int saveMode)
{
    struct Row {
        ESaveKind normal;
        ESaveKind tutorial;
    };
    // Rows stand in the order of the save types, because saveType - 1 is the index: type 1 reads
    // the first row, type 8 the last. A new type needs its row here as well as a new upper bound
    // in the check below, or the index runs past the table.
    static const Row rows[] = {
        {SaveKindHome, SaveKindTutoHome},           {SaveKindMission, SaveKindTutoMission},
        {SaveKindEdit, SaveKindTutoEdit},           {SaveKindCustom, SaveKindTutoCustom},
        {SaveKindShop, SaveKindTutoShop},           {SaveKindEtc, SaveKindTutoEtc},
        {SaveKindGameBasic, SaveKindTutoGameBasic}, {SaveKindGameResult, SaveKindTutoGameResult},
    };
    if (saveType < SaveTypeHome || saveType > SaveTypeQuestResult)
        return SaveKindNone;
    const Row& row = rows[saveType - 1];
    if (saveMode == SaveModeTutorial)
        return row.tutorial;
    if (saveType == SaveTypeFirstQuest && saveMode == SaveModePrologue)
        return SaveKindPrologue;
    return row.normal;
}

namespace {

constexpr int kTutorialGoldCost = 2000;
// Matched against heroId in the player's list. The array's length is also the request count of the
// rental entry, so a hero added here is sent without another change.
constexpr int kTutorialRentalHeroes[] = {81, 26};

Playdata* pd()
{
    return Playdata::getInstance();
}

NetCom* net()
{
    return NetCom::getInstance();
}

// A false from NetCom becomes NotSent and not Nothing, so a send that did not go out is not taken
// for an entry with nothing to send.
NetSend sent(bool wasSent)
{
    return wasSent ? NetSend::Sent : NetSend::NotSent;
}

// Null while the player has no own hero index; the callers then skip their work.
const SPlaydataHero* ownHero()
{
    const int index = pd()->getUserHeroIndex();
    return index >= 0 ? pd()->getDataHero(index) : nullptr;
}

// Counts empty slots too: they need a request of their own that clears the place on the server.
int deckPlaces()
{
    return pd()->getUnitNum() * Playdata::kDeckSlots;
}

// Splits the running number into deck and place, both from 0, and sends them counted from 1. With
// four slots to a deck, i = 6 is deck 1, place 2, and goes out as 2 and 3. A place without a hero
// sends the removal.
NetSend sendDeckPlace(int i)
{
    const int deck = i / Playdata::kDeckSlots;
    const int place = i % Playdata::kDeckSlots;
    const int index = pd()->getHeroIndex(deck, place);
    const SPlaydataHero* hero = index >= 0 ? pd()->getDataHero(index) : nullptr;
    if (hero != nullptr)
        return sent(net()->addUnitHero(deck + 1, hero->trnHeroId, place + 1));
    return sent(net()->delUnitHero(deck + 1, place + 1));
}

NetSend sendActiveDeck(int)
{
    const int deck = pd()->getDataUseParty();
    return deck >= 0 ? sent(net()->setUnitHeroCurrentUnit(deck + 1)) : NetSend::Nothing;
}

NetSend sendUserModify(int)
{
    return sent(net()->tryUserModify());
}

NetSend sendUserGet(int)
{
    return sent(net()->getUserGet());
}

NetSend sendHeroList(int)
{
    return sent(net()->getHeroList());
}

NetSend sendTutorial(int)
{
    return sent(net()->setTutorial(pd()->getCompTutorialList()));
}

void lowerGold()
{
    pd()->addValGold(-kTutorialGoldCost);
}

// Counts the finished tutorials after the tutorial request has succeeded: with three in the list
// the gold is lowered, with four it is not.
void lowerGoldEarlyInTutorial()
{
    if (pd()->getCompTutorialList().size() < 4)
        lowerGold();
}

// Runs as the before step of the prologue result, so the hero is recorded even if that request
// fails later.
void recordOwnHeroInBook()
{
    if (const SPlaydataHero* hero = ownHero())
        pd()->getHero(hero->heroId);
}

// The prologue's one-hero clear: the player's own hero at level 1, nothing gained or used.
NetSend sendPrologueResult(int)
{
    const SPlaydataHero* own = ownHero();
    if (own == nullptr)
        return NetSend::Nothing;
    // A local copy is filled, so the level and experience set to 1 and 0 below reach the request
    // and leave the stored player data alone. Without a running quest the quest id keeps its
    // default and the user comes from the player's info.
    SPlaydataQuest quest;
    if (const SPlaydataQuest* running = pd()->getDataQuest()) {
        quest.questId = running->questId;
        quest.user = running->user;
    } else {
        quest.user = pd()->getUserInfo();
    }
    quest.clear = true;
    quest.user.level = 1;
    quest.user.totalExp = 0;
    quest.user.nextExp = 0;
    SPlaydataHero hero = *own;
    // The id is replaced before the dead flag is written, since the flag is keyed by it and has to
    // name the hero in the list.
    hero.trnHeroId = pd()->getMyHeroID();
    hero.lv = 1;
    hero.exp = 0;
    hero.restExp = 0;
    quest.heroes.push_back(hero);
    quest.deadFlags[hero.trnHeroId] = false;
    return sent(net()->resultQuest(quest));
}

NetSend sendOwnHeroToFirstDeck(int)
{
    const SPlaydataHero* own = ownHero();
    return own != nullptr ? sent(net()->addUnitHero(1, own->trnHeroId, 1)) : NetSend::Nothing;
}

NetSend sendRental(int i)
{
    // The first owned hero with this number and a non-empty id is taken; further copies of the
    // same hero are passed over.
    for (const SPlaydataHero& hero : pd()->getDataHero())
        if (hero.heroId == kTutorialRentalHeroes[i] && !hero.trnHeroId.empty())
            return sent(net()->getRentalHero(hero.trnHeroId, hero.gem));
    // A hero the player does not own is not kept: a contract with an empty id is refused by the
    // server on every try, and the tutorial could never be finished.
    KPLOG("no hero %d to keep after the tutorial's tavern", kTutorialRentalHeroes[i]);
    return NetSend::Nothing;
}

int rentalCount()
{
    return static_cast<int>(std::size(kTutorialRentalHeroes));
}

NetSend sendTutorialSynthesis(int)
{
    const SPlaydataHero* own = ownHero();
    if (own == nullptr)
        return NetSend::Nothing;
    const int weapon = 1;
    const int itemNo = pd()->getNextSynthItemNo(weapon, own->trnHeroId);
    return sent(net()->doMaterialSynthesis(own->trnHeroId, 1000, weapon, itemNo, {{8, 1}, {1004, 5}}));
}

// Gives 0 both without a running quest and for a quest the master data does not hold, and the
// caller sends no request below 1.
int questUserPoints()
{
    const SPlaydataQuest* quest = pd()->getDataQuest();
    const auto* info = quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
    return info != nullptr ? info->exp : 0;
}

NetSend sendFriendPointByUser(int)
{
    const int points = questUserPoints();
    return points >= 1 ? sent(net()->setResultFriendPointByUser(pd()->getUserID(), points)) : NetSend::Nothing;
}

// Without a quest the entry passes as one with nothing to send, so the script goes on to the local
// save instead of failing.
NetSend sendQuestResult(int)
{
    const SPlaydataQuest* quest = pd()->getDataQuest();
    if (quest == nullptr) {
        KPLOG("no quest in progress to report");
        return NetSend::Nothing;
    }
    return sent(net()->resultQuest(*quest));
}

// A kind with an empty list and a kind absent from the table both send nothing; hasSaveScript
// tells them apart. The table is built on the first call and lives until the program ends, which
// lets saveScript and the runner hold references into it.
const std::map<ESaveKind, std::vector<SaveRequest>>& scripts()
{
    static const std::map<ESaveKind, std::vector<SaveRequest>> table = {
        {SaveKindHome, {}},
        {SaveKindMission, {}},
        {SaveKindEdit,
         {{"deck places", nullptr, deckPlaces, sendDeckPlace, nullptr},
          {"active deck", nullptr, nullptr, sendActiveDeck, nullptr}}},
        {SaveKindCustom, {}},
        {SaveKindShop, {}},
        {SaveKindEtc, {}},
        {SaveKindGameBasic, {}},
        {SaveKindPrologue,
         {{"user modify", nullptr, nullptr, sendUserModify, nullptr},
          {"user get", nullptr, nullptr, sendUserGet, nullptr},
          {"hero list", lowerGold, nullptr, sendHeroList, nullptr},
          {"prologue result", recordOwnHeroInBook, nullptr, sendPrologueResult, nullptr},
          {"own hero to deck 1", nullptr, nullptr, sendOwnHeroToFirstDeck, nullptr},
          {"tutorial", nullptr, nullptr, sendTutorial, nullptr}}},
        {SaveKindTutoHome,
         {{"user modify", nullptr, nullptr, sendUserModify, nullptr},
          {"user get", nullptr, nullptr, sendUserGet, nullptr},
          {"tutorial", nullptr, nullptr, sendTutorial, lowerGoldEarlyInTutorial}}},
        {SaveKindTutoMission, {}},
        {SaveKindTutoEdit,
         {{"tutorial", nullptr, nullptr, sendTutorial, nullptr},
          {"rental heroes", nullptr, rentalCount, sendRental, nullptr}}},
        {SaveKindTutoCustom,
         {{"tutorial", nullptr, nullptr, sendTutorial, nullptr},
          {"synthesis", nullptr, nullptr, sendTutorialSynthesis, nullptr}}},
        {SaveKindTutoGameResult,
         {{"tutorial", nullptr, nullptr, sendTutorial, nullptr},
          {"friend points", nullptr, nullptr, sendFriendPointByUser, nullptr},
          {"quest result", nullptr, nullptr, sendQuestResult, nullptr}}},
    };
    return table;
}

} // namespace

const std::vector<SaveRequest>& saveScript(ESaveKind kind)
{
    static const std::vector<SaveRequest> none;
    auto it = scripts().find(kind);
    return it != scripts().end() ? it->second : none;
}

bool hasSaveScript(ESaveKind kind)
{
    return scripts().count(kind) != 0;
}

void SaveScriptRunner::begin(ESaveKind kind)
{
    m_Kind = kind;
    m_Index = 0;
    m_Request = 0;
    // -1 marks the first entry as not evaluated yet, so its before function and count run in the
    // first step and not here.
    m_Count = -1;
    m_Failed = false;
    m_Step.reset();
    if (!hasSaveScript(kind))
        KPLOG("save kind %d has no requests of its own: a plain local save", static_cast<int>(kind));
}

// Sends at most one request a call. A request in flight is polled first, and the next one is
// looked at in a later call.
SaveProgress SaveScriptRunner::step()
{
    if (m_Failed)
        return SaveProgress::Failed;
    if (m_Step.isSent())
        return poll();
    const std::vector<SaveRequest>& script = saveScript(m_Kind);
    // Entries reached now are evaluated; one with no requests passes at once.
    while (m_Index < static_cast<int>(script.size())) {
        const SaveRequest& entry = script[static_cast<size_t>(m_Index)];
        // m_Count stays at 0 or more until the entry is left, so before and count run once however
        // many frames the requests take. before comes first, so count and send see what it
        // changed.
        if (m_Count < 0) {
            if (entry.before != nullptr)
                entry.before();
            m_Count = entry.count != nullptr ? entry.count() : 1;
            m_Request = 0;
        }
        // With a count of 0 this fails at once, and the entry's after function and the next entry
        // are handled in the same frame.
        if (m_Request < m_Count)
            break;
        if (entry.after != nullptr)
            entry.after();
        ++m_Index;
        m_Count = -1;
    }
    if (m_Index >= static_cast<int>(script.size())) {
        // The index stays at the end, so a further step after Done would come here and ask for the
        // local save again.
        Playdata::getInstance()->saveDoIfFlag();
        return SaveProgress::Done;
    }
    const SaveRequest& entry = script[static_cast<size_t>(m_Index)];
    const int request = m_Request;
    switch (m_Step.step([&entry, request] { return entry.send(request); })) {
    case NetOutcome::Waiting: return SaveProgress::Running;
    case NetOutcome::Ok: ++m_Request; return SaveProgress::Running; // nothing to send
    case NetOutcome::Failed: break;
    }
    KPLOG("save request \"%s\" %d was not sent", entry.name, request);
    m_Failed = true;
    return SaveProgress::Failed;
}

// The empty function is enough because a request is already out. Ok only moves m_Request on: for
// an entry of one request it becomes 1, and the next step finds 1 of 1 done, runs after and moves
// to the next entry.
SaveProgress SaveScriptRunner::poll()
{
    switch (m_Step.step(std::function<NetSend()>())) {
    case NetOutcome::Waiting: return SaveProgress::Running;
    case NetOutcome::Ok: ++m_Request; return SaveProgress::Running;
    case NetOutcome::Failed: break;
    }
    KPLOG("save request %d of entry %d failed", m_Request, m_Index);
    m_Failed = true;
    return SaveProgress::Failed;
}

// Stops short of the rest of the script: an answered request is counted, but no after function,
// further request or local save follows from here.
SaveProgress SaveScriptRunner::settle()
{
    if (m_Failed)
        return SaveProgress::Failed;
    if (!m_Step.isSent())
        return SaveProgress::Done;
    const SaveProgress progress = poll();
    if (progress == SaveProgress::Failed)
        return progress;
    return m_Step.isSent() ? SaveProgress::Running : SaveProgress::Done;
}
