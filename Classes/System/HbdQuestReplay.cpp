/*
 * Sets up a quest from a replay record, feeds its touches to the director frame by frame and
 * collects the outcome as text that can be compared. The run works on the shared quest manager,
 * play data and director, so two runs cannot be kept side by side. A start that succeeded must
 * come before the steps; the summary reads the shared state, so it has to be taken before the run
 * is destroyed.
 */
#include "System/HbdQuestReplay.h"

#include "System/Battle/HbdBattleField.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <sstream>

using namespace velorinengine;

QuestReplayRun::QuestReplayRun() = default;

QuestReplayRun::~QuestReplayRun()
{
    // Off the stage first: the field's figures and skills stop at once, before the run lets go of
    // what they point at (the director would play the scene one frame more until it is replaced).
    if (m_Field != nullptr)
        m_Field->removeFromParent();
    // The manager is cleared while the battle field still exists, since the field was built on a
    // reference to it. The scene goes last.
    QuestManager::getInstance()->clearQuestManager();
    m_BattleField.reset();
    if (m_Scene != nullptr)
        m_Scene->release();
}

bool QuestReplayRun::start(const SQuestReplay& replay)
{
    m_Replay = replay;
    const std::string why = QuestManager::checkQuestPlayable(replay.questId);
    if (!why.empty()) {
        KPLOG("the quest cannot be played: %s\n", why.c_str());
        return false;
    }
    const SQuestInfo* quest = VleIF::getInstance()->getQuestInfo(replay.questId);
    const SPhaseData& phase = quest->phases.at(1);
    // Seeded before the party record, map and heroes are set up, so random draws made during the
    // setup repeat with the seed too.
    engine::Random::seedStreams(replay.seed);

    Playdata* playdata = Playdata::getInstance();
    SPlaydataQuest* record = playdata->initDataQuestPrologue();
    record->questId = replay.questId;
    if (replay.heroLevel > 0)
        for (SPlaydataHero& hero : record->heroes)
            hero.lv = replay.heroLevel;

    m_Scene = engine::Scene::create();
    // The run holds its own reference, so m_Scene stays valid until the destructor releases it,
    // whatever the director does with the scene.
    m_Scene->retain();
    engine::Director::getInstance()->runWithScene(m_Scene);
    m_Field = engine::Layer::create();
    m_Field->setContentSize(engine::Size(640, 1136));
    m_Scene->addChild(m_Field);
    VleManager::getInstance()->loadTexture("ui_quest");
    VleManager::getInstance()->loadTexture("ui_commn");

    QuestManager* run = QuestManager::getInstance();
    run->initQuestManager(QuestModeNormal, replay.questId, m_Field);
    m_BattleField = std::make_unique<BattleField>(*run);
    if (!m_BattleField->addPhaseMap(m_Field, phase) ||
        !m_BattleField->addHeroes(m_Field, BattleField::EHeroDress::Bare))
        return false;
    // The scene's one-by-one listener: it claims every touch and hands it to the run.
    m_BattleField->listen(m_Field);
    // Reached after the map and heroes are in place; after an earlier return the flag stays false
    // and step() ends at once.
    m_Ready = true;
    return true;
}

bool QuestReplayRun::step()
{
    QuestManager* run = QuestManager::getInstance();
    // Tested before the frame is played: with a cap of 3, frames 0, 1 and 2 run and the fourth
    // call returns false.
    if (!m_Ready || m_Frame >= m_Replay.frameCap || run->getStatus() == QuestStsClear ||
        run->getStatus() == QuestStsGameOver)
        return false;
    engine::Director* director = engine::Director::getInstance();
    // Touches go in before the tick of their frame. The list is read front to back, so it must be
    // sorted by frame: with frames 5 and 3 in that order, the second waits behind the first and
    // both go in at frame 5.
    while (m_NextTouch < m_Replay.touches.size() && m_Replay.touches[m_NextTouch].frame <= m_Frame) {
        const SQuestTouch& touch = m_Replay.touches[m_NextTouch++];
        static constexpr engine::Event::TouchPhase kPhases[] = {
            engine::Event::TouchPhase::Began, engine::Event::TouchPhase::Moved, engine::Event::TouchPhase::Ended};
        // A phase outside 0 to 2 is pulled to the nearest end, so 7 counts as ended and -1 as
        // began; the table is not read out of bounds.
        director->injectTouch(kPhases[std::clamp(touch.phase, 0, 2)], touch.x, touch.y);
    }
    // The step is fixed at a sixtieth of a second instead of measured time, so the run does not
    // depend on the machine's speed.
    director->tick(1.0f / 60.0f);
    m_BattleField->play();
    ++m_Frame;
    return true;
}

void QuestReplayRun::playToEnd()
{
    while (step()) {
    }
}

SQuestSummary QuestReplayRun::summary() const
{
    SQuestSummary s;
    QuestManager* run = QuestManager::getInstance();
    s.frames = m_Frame;
    s.status = run->getStatus();
    s.treasureBoxes = run->getTreasureBoxTotal();
    s.drops = run->getDropTotal();
    // Without a play record these fields keep their zeros and empty lists.
    if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest()) {
        s.kills = quest->enemyKillCnt;
        s.materials = quest->itemMaterial;
        s.gold = quest->gold;
        s.coin = quest->coin;
        for (const SPlaydataHero& hero : quest->heroes)
            s.heroExp.push_back(hero.exp);
    }
    for (const Hero* hero : run->getHeros()) {
        // heroHp gets an entry for a dead hero as well, survivingNos does not, so the two lists
        // cannot be matched by index once a hero has died.
        s.heroHp.push_back(hero->isDead() ? 0 : hero->getNowHitPoint());
        if (!hero->isDead())
            s.survivingNos.push_back(hero->getHeroData().heroNo);
    }
    return s;
}

std::string SQuestSummary::text() const
{
    std::ostringstream out;
    out << "frames " << frames << " status " << status << "\nkills";
    // Two kills of enemy 3 print as " 3x2". The map is ordered by number, so equal summaries give
    // equal text.
    for (const auto& [no, count] : kills)
        out << ' ' << no << 'x' << count;
    out << "\ndrops " << drops << " treasure " << treasureBoxes << "\nmaterials";
    for (const auto& [no, count] : materials)
        out << ' ' << no << 'x' << count;
    out << "\ngold " << gold << " coin " << coin << "\nexp";
    for (int exp : heroExp)
        out << ' ' << exp;
    out << "\nsurvivors";
    for (int no : survivingNos)
        out << ' ' << no;
    out << "\nhp";
    for (int hp : heroHp)
        out << ' ' << hp;
    out << '\n';
    return out.str();
}
