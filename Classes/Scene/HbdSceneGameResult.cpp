#include "Scene/HbdSceneGameResult.h"

#include "Scene/SceneFactory.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Scene.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kStartIndexBlacksmith = 2;
constexpr int kStartIndexBack = 4;
constexpr int kWindowFrames = 31;

void playSe(int se)
{
    Sound::getInstance()->playSe(static_cast<ESoundSe>(se));
}

const velorinengine::SQuestInfo* questInfoOf(const SPlaydataQuest* quest)
{
    return quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
}

bool knownFriend(const std::vector<SPlaydataFriend>& list, const std::string& userId)
{
    return std::any_of(list.begin(), list.end(), [&userId](const SPlaydataFriend& f) { return f.userId == userId; });
}

} // namespace

engine::Scene* SceneGameResult::createScene(ECmMenu menu, bool fade)
{
    SceneGameResult* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameResult* SceneGameResult::create()
{
    auto* screen = new SceneGameResult();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneGameResult::init()
{
    if (!SceneBase::init())
        return false;
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest to show a result for");
        return false;
    }
    m_SaveType = SaveTypeQuestResult;
    m_SaveMode = SaveModeNormal;
    Sound* sound = Sound::getInstance();
    sound->stopBgm();
    sound->setBgmVolume(sound->getBgmVolume());

    if (const velorinengine::SQuestInfo* info = questInfoOf(quest))
        m_Check = ResultRules::checkMissions(*info, *quest);
    ResultRules::applyQuestClear(*pd, m_Check);
    for (const auto& [enemy, kills] : quest->enemyKillCnt) {
        if (kills > 0)
            pd->getEnemy(enemy);
    }
    if (pd->getSceneStartIndex() == kStartIndexBack) {
        pd->setSceneStartIndex(0);
        setSequence(SeqScore);
    } else {
        m_Sequence = SeqMission;
    }
    return true;
}

void SceneGameResult::update(float dt)
{
    SceneResultBase::update(dt);
    switch (m_Sequence) {
    case SeqMission: seqMission(); break;
    case SeqLevelUp: seqLevelUp(); break;
    case SeqMaterial: seqMaterial(); break;
    case SeqScore: seqScore(); break;
    case SeqFriendReqest: seqFriendReqest(); break;
    case SeqTotal: seqTotal(); break;
    default: break;
    }
}

// ---- Sequences ----

void SceneGameResult::seqMission()
{
    switch (m_SeqStep) {
    case 0:
        addTalkDailog("comment_result_navi_quest_clear", nullptr, false, 1, nullptr, false, CharKindPeople, 0);
        showMissionWindow();
        m_SeqStep = 2;
        break;
    case 3: // one reward window each; its button moves on
        showRewardWindow();
        playSe(4);
        m_SeqStep = -1;
        break;
    case 5: setSequence(SeqLevelUp); break;
    default: break;
    }
}

void SceneGameResult::seqLevelUp()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    switch (m_SeqStep) {
    case 0:
        for (int slot = 0; slot < 3; ++slot) {
            const SPlaydataHero* owned = pd->getDataPartyHero(slot);
            if (owned == nullptr || quest == nullptr || static_cast<size_t>(slot) >= quest->heroes.size())
                continue;
            const uint32_t gain = ResultRules::heroExpGain(*owned, quest->heroes[static_cast<size_t>(slot)],
                                                           ResultRules::fell(*quest, *owned));
            m_ExpGain[static_cast<size_t>(slot)] = gain;
            m_ExpOwed[static_cast<size_t>(slot)] = gain;
            m_Growth[static_cast<size_t>(slot)] = ResultRules::startGrowth(*owned);
            m_ExpMax = std::max(m_ExpMax, static_cast<double>(gain));
        }
        showLevelupWindow();
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 1:
        if (++m_SeqFrame >= kWindowFrames) {
            m_SeqStep = 2;
            m_SeqFrame = 0;
        }
        break;
    case 2:
        if (m_SeqFrame++ == 0) {
            addTouchSkip([this] {
                m_ExpShown = m_ExpMax + 1; // the next growth frame settles everything
            });
        }
        showExpGrowUpWindow();
        break;
    case 7:
        applyExperience();
        setSequence(SeqMaterial);
        break;
    default: break;
    }
}

void SceneGameResult::seqMaterial()
{
    Playdata* pd = Playdata::getInstance();
    switch (m_SeqStep) {
    case 0:
        pd->clearItemMaterialSell();
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 1:
        if (m_SeqFrame++ == 0)
            showMaterialWindow();
        if (m_SeqFrame >= kWindowFrames) {
            m_SeqStep = 2;
            m_SeqFrame = 0;
        }
        break;
    case 2: {
        int fresh = 0;
        if (!m_MaterialsApplied) {
            m_MaterialsApplied = true;
            for (const auto& [no, count] : pd->getDataQuest()->itemMaterial) {
                if (!pd->isGetMaterial(no))
                    ++fresh;
                pd->addValItemMaterial(no, count);
            }
        }
        if (pd->getDataQuest()->itemMaterial.empty()) {
            m_SeqStep = 3;
        } else {
            // New ones are revealed one a second; then the button.
            runStepWait(static_cast<float>(fresh + 1), [this] { m_SeqStep = 3; });
        }
        break;
    }
    case 3:
        if (engine::Node* window = getChildByTag(TagMaterialWindow)) {
            if (engine::Node* next = window->getChildByTag(TagNextButton))
                next->setVisible(true);
        }
        break;
    case 5: setSequence(SeqScore); break;
    default: break;
    }
}

void SceneGameResult::seqScore()
{
    Playdata* pd = Playdata::getInstance();
    const velorinengine::SQuestInfo* info = questInfoOf(pd->getDataQuest());
    switch (m_SeqStep) {
    case 0:
    case 1:
        if (m_SeqFrame++ == 0)
            showScoreWindow();
        if (m_SeqFrame >= kWindowFrames) {
            m_SeqStep = 2;
            m_SeqFrame = 0;
        }
        break;
    case 2:
        addTouchSkip([this] {
            m_SeqStep = 5;
            m_SeqFrame = 0;
        });
        m_SeqStep = 3;
        break;
    case 3:
        if (m_ScoreCount < m_Gold) {
            ++m_ScoreCount;
            setTotalLabel(m_ScoreCount);
            playSe(11);
        }
        if (m_ScoreCount >= m_Gold) {
            playSe(13);
            creditScoreGold();
            removeTouchSkip();
            m_SeqStep = 6;
            m_SeqFrame = 0;
        }
        break;
    case 5:
        if (m_SeqFrame++ == 0) {
            removeTouchSkip();
            setTotalLabel(m_Gold);
            creditScoreGold();
            playSe(7);
            runStepWait(3.0f, [this] {
                m_SeqStep = 6;
                m_SeqFrame = 0;
            });
        }
        break;
    case 6: {
        const int points = info != nullptr ? info->exp : 0;
        if (points <= 0) {
            m_SeqStep = 8;
            break;
        }
        const std::string userId = pd->getUserID();
        if (netStep([&] { return NetCom::getInstance()->setResultFriendPointByUser(userId, points); }) ==
            NetOutcome::Ok) {
            finishConnecting();
            m_UserPoint = points;
            m_SeqStep = -1;
            playSe(18);
            showPointsWindow("User points +" + std::to_string(m_UserPoint), [this] { m_SeqStep = 8; });
        }
        break;
    }
    case 8: setSequence(SeqFriendReqest); break;
    default: break;
    }
}

void SceneGameResult::seqFriendReqest()
{
    Playdata* pd = Playdata::getInstance();
    const velorinengine::SQuestInfo* info = questInfoOf(pd->getDataQuest());
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case 0: {
        const int value = ResultRules::helperPoints(info != nullptr ? info->exp : 0);
        if (value < 1 || m_Friend.userId.empty()) {
            m_SeqStep = 2;
            break;
        }
        const std::string helper = m_Friend.userId;
        if (netStep([&] { return net->setResultFriendPoint(helper, value); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = -1;
            showPointsWindow(m_Friend.name + " thanks you: +" + std::to_string(value), [this] { m_SeqStep = 2; });
        }
        break;
    }
    case 2:
        if (netStep([net] { return net->getFriendList(2); }) == NetOutcome::Ok)
            m_SeqStep = 3;
        break;
    case 3:
        if (netStep([net] { return net->getFriendList(0); }) == NetOutcome::Ok) {
            // The friend-request window must take the player's answer: no wait layer above it.
            finishConnecting();
            m_SeqStep = 4;
        }
        break;
    case 4:
        m_SeqStep = -1;
        if (m_Friend.userId.empty() || m_Friend.userId == pd->getUserID() ||
            knownFriend(net->getMyFriend(), m_Friend.userId) || knownFriend(net->getRequestFriend(), m_Friend.userId)) {
            m_SeqStep = 6;
            break;
        }
        showFriendReqest();
        break;
    case 5: {
        const std::string helper = m_Friend.userId;
        if (netStep([&] { return net->setFriendReq(helper); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = 6;
        }
        break;
    }
    case 6: setSequence(SeqTotal); break;
    default: break;
    }
}

void SceneGameResult::seqTotal()
{
    Playdata* pd = Playdata::getInstance();
    SPlaydataQuest* quest = pd->getDataQuest();
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case 0:
        if (!m_ReportPrepared) {
            m_ReportPrepared = true;
            ResultRules::prepareReport(*pd, m_Check.rewards);
        }
        if (netStep([&] { return net->resultQuest(*quest); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = quest->tutorial ? 1 : 2;
        }
        break;
    case 1:
        if (netStep([&] { return net->setTutorial(pd->getCompTutorialList()); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = 2;
        }
        break;
    case 2:
        ResultRules::restoreConsumables(*pd, *quest);
        showTotalWindow();
        m_SeqStep = 4;
        break;
    case 5: runRetryStep(); break;
    default: break;
    }
}

// ---- Rules applied by the buttons ----

void SceneGameResult::applyExperience()
{
    if (m_ExperienceApplied)
        return;
    m_ExperienceApplied = true;
    Playdata* pd = Playdata::getInstance();
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        if (owned != nullptr && m_ExpGain[static_cast<size_t>(slot)] > 0)
            pd->addDataHeroExp(owned->trnHeroId, m_ExpGain[static_cast<size_t>(slot)]);
    }
}

void SceneGameResult::creditScoreGold()
{
    if (m_GoldCredited)
        return;
    m_GoldCredited = true;
    ResultRules::creditGold(*Playdata::getInstance(), m_Gold);
}

void SceneGameResult::materialNext()
{
    if (m_SeqStep != 3)
        return;
    playSe(1);
    Playdata* pd = Playdata::getInstance();
    if (pd->getItemMaterialNum() > static_cast<unsigned>(pd->getValStockMaterial())) {
        m_SeqStep = -1;
        showPointsWindow("The material box is full: sell materials at the blacksmith", [this] { goBlacksmith(); });
        return;
    }
    m_SeqStep = 5;
}

void SceneGameResult::goBlacksmith()
{
    engine::Scene* blacksmith = nullptr;
    Playdata* pd = Playdata::getInstance();
    pd->setSceneStartIndex(kStartIndexBlacksmith);
    blacksmith = SceneFactory::create(EScreen::Blacksmith, CmMenuMenu, false);
    if (blacksmith == nullptr) {
        pd->setSceneStartIndex(0);
        m_SeqStep = 3;
        return;
    }
    removeWindow(TagMaterialWindow);
    setSequence(-1);
    replaceWithScene(blacksmith);
}

} // namespace velorin
