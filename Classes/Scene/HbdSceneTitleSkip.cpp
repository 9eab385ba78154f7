// The debug tutorial skip (debug flag 7): a new player is made a player who finished the first
// ten tutorial steps, on the server too: an own hero and a name, the first three quests started
// and cleared, two rental heroes taken and kept, the first deck filled and the steps saved. Then
// the whole load runs again.

#include "Scene/HbdSceneTitle.h"

#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

namespace velorin {

namespace {

constexpr float kConnectingDelay = 3.0f;
constexpr const char* kTesterName = "テスター";
constexpr int kLastSkipStep = SceneTitle::kTutoSkipSteps - 1;
constexpr int kSkippedTutorialSteps = 10;
// The rental heroes the skip keeps for good, by hero number (steps 13 and 14).
constexpr int kKeptRentalHeroes[] = {81, 26};

NetSend sent(bool sending)
{
    return sending ? NetSend::Sent : NetSend::NotSent;
}

// The player's own hero as the only one taking part in a cleared quest.
SPlaydataQuest clearedQuest(int questId)
{
    Playdata* playdata = Playdata::getInstance();
    SPlaydataQuest quest;
    quest.questId = questId;
    quest.clear = true;
    quest.user = playdata->getUserInfo();
    // The local record of the own hero gets the server's instance id only with the hero list.
    if (const SPlaydataHero* own = playdata->getDataHero(playdata->getUserHeroIndex())) {
        SPlaydataHero hero = *own;
        hero.trnHeroId = playdata->getMyHeroID();
        quest.deadFlags.emplace(hero.trnHeroId, false);
        quest.heroes.push_back(hero);
    }
    return quest;
}

// The owned hero of the hero number, or null.
const SPlaydataHero* ownedHero(int heroId)
{
    for (const SPlaydataHero& hero : Playdata::getInstance()->getDataHero())
        if (hero.heroId == heroId)
            return &hero;
    return nullptr;
}

// The own hero the skip starts with: hero 1 at level 1, dressed as its record says; the server
// gives it its instance id.
void addTesterHero()
{
    const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(1);
    SPlaydataHero hero;
    hero.position = HeroPositionUser;
    hero.heroId = 1;
    hero.lv = 1;
    hero.weaponId = info != nullptr ? info->weaponNo : 0;
    hero.armorId = info != nullptr ? info->armorNo : 0;
    Playdata::getInstance()->addDataHero(hero, true);
    Playdata::getInstance()->setUserName(kTesterName);
}

} // namespace

NetSend SceneTitle::sendTutoSkip(int step)
{
    NetCom* net = NetCom::getInstance();
    Playdata* playdata = Playdata::getInstance();
    switch (step) {
    case 0: return sent(net->tryUserModify());
    case 1: return sent(net->getUserGet());
    case 3:
    case 5:
    case 7: return sent(net->setQuestStart((step - 1) / 2, 1));
    case 4:
    case 6:
    case 8: return sent(net->resultQuest(clearedQuest((step - 2) / 2)));
    case 9: return sent(net->getRentalList());
    case 10:
    case 11: {
        // Fewer offers than two: the missing ones are not taken.
        const std::vector<SPlaydataHero> offers = net->getRentalHeroList();
        const size_t index = static_cast<size_t>(step - 10);
        return index < offers.size() ? sent(net->getRentalStart(offers[index].trnHeroId)) : NetSend::Nothing;
    }
    case 12: return sent(net->getHeroList());
    case 13:
    case 14: {
        const SPlaydataHero* rental = ownedHero(kKeptRentalHeroes[step - 13]);
        return rental != nullptr ? sent(net->getRentalHero(rental->trnHeroId, rental->gem)) : NetSend::Nothing;
    }
    case 15:
    case 16:
    case 17: {
        const int slot = step - 15;
        const SPlaydataHero* hero = playdata->getDataHero(slot);
        return hero != nullptr ? sent(net->addUnitHero(1, hero->trnHeroId, slot + 1)) : NetSend::Nothing;
    }
    case 18:
        for (int id = 1; id <= kSkippedTutorialSteps; ++id)
            playdata->compTutorial(id);
        return sent(net->setTutorial(playdata->getCompTutorialList()));
    default: return NetSend::Nothing;
    }
}

void SceneTitle::seqTutoSkip()
{
    if (m_SeqStep < 0 || m_SeqStep > kLastSkipStep)
        return;
    // The frame counter is the sub-step: 0 frames the request, 1 sends and polls it.
    if (m_SeqFrame == 0) {
        if (m_SeqStep == 0)
            addTesterHero();
        startConnecting(kConnectingDelay);
        m_SeqFrame = 1;
    }
    switch (m_Request.step([this] { return sendTutoSkip(m_SeqStep); })) {
    case NetOutcome::Waiting: return;
    case NetOutcome::Failed: failRequest(); return;
    case NetOutcome::Ok: break;
    }
    finishConnecting();
    KPLOG("tutorial skip: step %d done", m_SeqStep);
    if (m_SeqStep == kLastSkipStep) {
        Playdata::getInstance()->setStaminaAutoRecovery(true);
        setSequence(SeqSvrLoad);
        return;
    }
    ++m_SeqStep;
    m_SeqFrame = 0;
}

} // namespace velorin
