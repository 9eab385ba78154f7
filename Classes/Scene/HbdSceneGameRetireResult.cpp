#include "Scene/HbdSceneGameRetireResult.h"

#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"

#include <algorithm>
#include <sstream>

namespace velorin {

namespace {

constexpr float kWindowW = 600;
constexpr float kWindowH = 760;

} // namespace

engine::Scene* SceneGameRetireResult::createScene(ECmMenu menu, bool fade)
{
    SceneGameRetireResult* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameRetireResult* SceneGameRetireResult::create()
{
    auto* screen = new SceneGameRetireResult();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneGameRetireResult::init()
{
    if (!SceneBase::init())
        return false;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest to show a retire result for");
        return false;
    }
    m_Friend = quest->friendData;
    m_Sequence = SeqRetire;
    return true;
}

void SceneGameRetireResult::update(float dt)
{
    SceneResultBase::update(dt);
    if (m_Sequence == SeqRetire)
        seqRetire();
}

void SceneGameRetireResult::seqRetire()
{
    Playdata* pd = Playdata::getInstance();
    SPlaydataQuest* quest = pd->getDataQuest();
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case 0:
        addTalkDailog("comment_result_navi_quest_failure", nullptr, false, 1, nullptr, true, CharKindPeople, 0);
        m_SeqStep = 1;
        break;
    case 1:
        if (netStep([&] { return net->resultQuest(*quest); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = quest->tutorial ? 2 : 3;
        }
        break;
    case 2:
        if (netStep([&] { return net->setTutorial(pd->getCompTutorialList()); }) == NetOutcome::Ok) {
            finishConnecting();
            m_SeqStep = 3;
        }
        break;
    case 3:
        ResultRules::restoreConsumables(*pd, *quest);
        showRetireResult();
        m_SeqStep = StepIdle;
        break;
    case StepRetry: runRetryStep(); break;
    default: break;
    }
}

void SceneGameRetireResult::showRetireResult()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        if (owned == nullptr || static_cast<size_t>(slot) >= quest->heroes.size())
            continue;
        const int gain = quest->heroes[static_cast<size_t>(slot)].exp - owned->exp;
        m_ExpMax = std::max(m_ExpMax, static_cast<double>(std::max(gain, 0)));
    }
    engine::LayerColor* window = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160), kWindowW, kWindowH);
    window->setPosition(20, 200);
    addChild(window, 10, TagResultWindow);
    addText(window, "Result", 30, kWindowH - 40, 30);
    std::ostringstream exp;
    exp << m_ExpMax;
    addText(window, "EXP : " + exp.str(), 30, kWindowH - 120, 25, TagExpValue);
    addText(window, "Coins : " + std::to_string(quest->coin), 30, kWindowH - 150);
    addText(window, "Materials : " + std::to_string(ResultRules::materialTotal(*quest)), 30, kWindowH - 180);
    const char* lost[] = {"EXP is lost", "Levels are lost", "Coins are lost", "Materials are lost"};
    for (int i = 0; i < 4; ++i) {
        engine::Label* line = addText(window, lost[i], 30, kWindowH - 230 - 30 * static_cast<float>(i));
        line->setVisible(false);
        line->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f + 0.5f * static_cast<float>(i)),
                                                 engine::Show::create()));
    }
    addExitButtons(window, true, StepIdle, StepRetry);
}

} // namespace velorin
