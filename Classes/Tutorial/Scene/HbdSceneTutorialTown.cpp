/*
 * Runs the town walk as a step machine: update calls seqTown once per frame, seqTown acts on
 * m_SeqStep, and an m_SeqFrame of 0 marks the first frame of a step. The path goes from the
 * walk-in (1) to the help window (2) and the free walk (3). Meeting a person leads through 4 and 7
 * to 11 and back to 3, while an exit leads through 5 either back to 3 or on to 12, 13 and 14. Taps
 * and window callbacks move the steps too, through setStep. The heroes belong to the shared
 * TutorialManager, which borrows this scene's map and layer between onEnter and onExit.
 */
#include "Tutorial/Scene/HbdSceneTutorialTown.h"

#include "Layer/HbdLayerDescription.h"
#include "System/Character/HbdHero.h"
#include "System/Character/HbdNavigator.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdSound.h"
#include "Tutorial/Scene/HbdSceneTutorialResult.h"
#include "Tutorial/Scene/TutorialTalk.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"
#include "engine/Vector.h"

#include <algorithm>
#include <cstdio>
#include <map>

using velorinengine::VleIF;

namespace velorin {

engine::Scene* SceneTutorialTown::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialTown* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneTutorialTown* SceneTutorialTown::create()
{
    auto* screen = new SceneTutorialTown();
    // Until autorelease is called nobody else owns the screen, so a failed init deletes it
    // directly.
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneTutorialTown::SceneTutorialTown() : m_BattleField(std::make_unique<BattleField>(*TutorialManager::getInstance()))
{
}

SceneTutorialTown::~SceneTutorialTown()
{
    // Balances the retain made for each entry in placeExitsAndPeople; being a child of a map piece
    // is a separate reference.
    for (engine::Sprite* exit : m_Exits)
        exit->release();
    for (Navigator* person : m_People)
        person->release();
}

bool SceneTutorialTown::init()
{
    if (!SceneBase::init())
        return false;
    setContentSize(engine::Size(640, 1136));
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const velorinengine::SQuestInfo* info =
        quest != nullptr ? VleIF::getInstance()->getQuestInfo(quest->questId) : nullptr;
    // Without quest info the iterator is only a placeholder. The next test checks info first, so
    // the placeholder is neither compared nor dereferenced.
    const auto phase =
        info != nullptr ? info->phases.find(1) : std::map<int, velorinengine::SPhaseData>::const_iterator{};
    if (info == nullptr || phase == info->phases.end() || phase->second.towns.empty()) {
        KPLOG("the quest has no town to walk\n");
        return false;
    }
    const velorinengine::STownInfo* town = VleIF::getInstance()->getTownInfo(phase->second.towns.front().no);
    if (town == nullptr || !m_BattleField->addTownMap(this, town->mapNo, kMapSpeed))
        return false;
    // The failing paths have all returned by now, so a scene that is about to be deleted does not
    // adopt the heroes.
    m_BattleField->adoptHeroes(this);
    Sound::getInstance()->playBgm(static_cast<ESoundBgm>(town->bgmNo));
    return true;
}

void SceneTutorialTown::onEnter()
{
    SceneBase::onEnter();
    TutorialManager* run = TutorialManager::getInstance();
    run->setGameLayer(this);
    // The map the runner was given went with the quest scene: the walk gives it the town's.
    run->setMap(&m_BattleField->map());
    m_BattleField->listen(this);
}

void SceneTutorialTown::onExit()
{
    // The runner may be gone before the screen (the application's end): ask for it anew. It holds
    // its game layer, so it lets go here, or the two would keep each other alive.
    TutorialManager* run = TutorialManager::getInstance();
    m_BattleField->stopListening();
    // The runner's map is cleared only while it is still this scene's; a map set by someone else
    // in the meantime stays.
    if (run->getMap() == &m_BattleField->map())
        run->setMap(nullptr);
    run->setGameLayer(nullptr);
    SceneBase::onExit();
}

void SceneTutorialTown::update(float dt)
{
    SceneBase::update(dt);
    // The frame that leaves SeqStart only arms step 1; seqTown runs for the first time on the next
    // update.
    if (m_Sequence == SeqStart) {
        setSequence(SeqTown);
        setStep(1);
    } else if (m_Sequence == SeqTown) {
        seqTown();
    }
}

void SceneTutorialTown::onClickSpAtkButton()
{
    TutorialManager::getInstance()->startSpAttack();
}

void SceneTutorialTown::setStep(int step)
{
    // Resetting the counter is what makes seqTown treat the next frame as the step's first. A
    // caller that wants to resume a step without its entry work sets m_SeqFrame to 1 afterwards.
    m_SeqStep = step;
    m_SeqFrame = 0;
}

void SceneTutorialTown::talk(const std::string& key, int speaker, int next)
{
    // A talk that a tap leads on from opens animated; the others stand there.
    addTutorialTalk(*this, key, speaker, next, next >= 0, kWindowZ);
}

void SceneTutorialTown::setTownSwitches(bool on)
{
    // Both switches go on during step 1 and go off together once an exit leads to the confirmation
    // in step 12.
    TutorialManager* run = TutorialManager::getInstance();
    run->setEnableGuardFlag(TutorialGuardTouch, on);
    run->setEnableGuardFlag(TutorialGuardLineChange, on);
}

void SceneTutorialTown::seqTown()
{
    // Taken before the switch, so it stays true for this whole frame even after a step has raised
    // the counter.
    const bool first = m_SeqFrame == 0;
    switch (m_SeqStep) {
    case 1:
        walk();
        setTownSwitches(true);
        // The counter is raised before the comparison, so with kWalkInFrames at 100 the step lasts
        // 101 frames.
        if (++m_SeqFrame > kWalkInFrames)
            setStep(2);
        break;
    case 2:
        walk();
        if (first) {
            // Must come before showHelp, which may call setStep(3) at once when no window could be
            // made. Raising the counter afterwards would turn the fresh 0 into 1, and step 3 would
            // skip placing the exits and people.
            ++m_SeqFrame;
            showHelp();
        }
        break;
    case 3:
        walk();
        if (first && !m_Placed && !m_IsLookCustomer)
            placeExitsAndPeople();
        ++m_SeqFrame;
        // The exit is tested first, and hitPeople, which keeps the people flag up to date, runs
        // only in frames where no new exit arrival is reported.
        if (checkHitExit()) {
            setStep(5);
        } else if (Navigator* person = hitPeople()) {
            m_Person = person;
            setStep(4);
        }
        break;
    case 4:
        walk();
        if (first) {
            ++m_SeqFrame;
            // Everything on the field is hidden first; then only the person just met is shown
            // again, as a child of the front hero, so that it moves along with the party.
            for (engine::Node* node : m_People)
                node->setVisible(false);
            for (engine::Node* node : m_Exits)
                node->setVisible(false);
            if (Hero* front = TutorialManager::getInstance()->getHero(0); front != nullptr && m_Person != nullptr) {
                engine::RefPtr<Navigator> keep(m_Person);
                m_Person->removeFromParent();
                front->addChild(m_Person);
                // These are coordinates within the hero: half its width across and its full height
                // up, which is the middle of its top edge.
                m_Person->setPosition(front->getContentSize().width / 2, front->getContentSize().height);
                m_Person->setVisible(true);
            }
            talk("comment_tutorial_quest_3_2_msg1", kPersonNo, 7);
        }
        break;
    case 5:
        // The exit opens only after the person's last talk has set this flag in step 10. Before
        // that the guide speaks and the walk goes on; m_IsRepertExitTouch stays set, so the same
        // touch does not bring the talk up again in the next frame.
        if (m_IsLookCustomer) {
            setTownSwitches(false);
            setStep(12);
        } else {
            talk("comment_tutorial_quest_3_4_msg1", kGuideNo, -1);
            setStep(3);
            m_SeqFrame = 1; // back to the walk, not to its first entry
        }
        break;
    case 7:
    case 8:
    case 9:
    case 10: {
        walk();
        if (!first)
            break;
        ++m_SeqFrame;
        static const char* const kPersonTalks[] = {"comment_tutorial_quest_3_2_msg2", "comment_tutorial_quest_3_2_msg3",
                                                   "comment_tutorial_quest_3_2_msg4",
                                                   "comment_tutorial_quest_3_2_msg5"};
        // Steps 7 to 10 share this code. Step 8, for example, takes entry 1, the talk ending in
        // msg3, and a tap on it leads to step 9; the talk of step 10 leads to 11.
        talk(kPersonTalks[m_SeqStep - 7], kPersonNo, m_SeqStep + 1);
        if (m_SeqStep == 10) {
            setIsLookCustomer(true);
            for (engine::Node* node : m_Exits)
                node->setVisible(true);
        }
        break;
    }
    case 11:
        walk();
        if (m_Person != nullptr) {
            // Back to the middle of the piece it was placed on.
            const auto at = std::find(m_People.begin(), m_People.end(), m_Person);
            engine::TMXTiledMap* piece = m_BattleField->pieces()[static_cast<size_t>(at - m_People.begin())];
            // Holds the person while it has no parent between removeFromParent and addChild.
            engine::RefPtr<Navigator> keep(m_Person);
            m_Person->removeFromParent();
            if (piece != nullptr) {
                piece->addChild(m_Person, kFieldObjectZ, m_Person->getTag());
                m_Person->setPosition(piece->getContentSize().width / 2, piece->getContentSize().height / 2);
            }
        }
        for (engine::Node* node : m_People)
            node->setVisible(false);
        setStep(3);
        m_SeqFrame = 1;
        break;
    case 12:
        // There is no walk() from here on, so the field stands still. The windows are built once,
        // and the step then waits for yesButtonCb.
        if (first) {
            ++m_SeqFrame;
            questFinishConfShow();
            talk("comment_tutorial_quest_3_3_msg1", kGuideNo, -1);
        }
        break;
    case 13:
        Sound::getInstance()->stopBgmFadeOut(4.0f);
        if (first) {
            // Raised before effectClear is called, so that a setStep(14) made by its callback
            // keeps its counter of 0.
            ++m_SeqFrame;
            talk("comment_tutorial_result_1_msg1", kGuideNo, -1);
            TutorialManager::getInstance()->effectClear([this] { setStep(14); });
        }
        break;
    case 14:
        if (first) {
            // The scene change is tried once; if no result scene can be made, the failure is
            // logged and the step stays at 14.
            ++m_SeqFrame;
            if (engine::Scene* result = SceneTutorialResult::createScene(CmMenuMenu, false))
                replaceWithScene(result);
            else
                KPLOG("the tutorial result could not be made\n");
        }
        break;
    default: break;
    }
}

void SceneTutorialTown::walk()
{
    heroUpdate();
    m_BattleField->walk();
}

void SceneTutorialTown::heroUpdate()
{
    for (Hero* hero : TutorialManager::getInstance()->getHeros()) {
        // Hero numbers start at 1 and portrait places at 0, so hero number 3 goes to place 2.
        const int place = hero->getHeroData().heroNo - 1;
        // The fixed text takes 18 characters and a 32-bit number at most 11, so with the
        // terminator 30 of the 32 bytes are used. Character 12 gives "hero_no12_d_seq1.png".
        char face[32];
        std::snprintf(face, sizeof face, "hero_no%d_d_seq1.png", hero->getCharInfo().no);
        setHeroSprite(place, hero->isDead() ? "quest_hero_death.png" : face);
        setLeaderMark(hero->getLine(), place);
    }
}

void SceneTutorialTown::placeExitsAndPeople()
{
    m_Placed = true;
    const velorinengine::SPeopleInfo* person = VleIF::getInstance()->getPeopleInfo(kPersonNo);
    int k = 0;
    for (engine::TMXTiledMap* piece : m_BattleField->pieces()) {
        // Counted before the null test, so the tag is the piece's position from 1: the third piece
        // gives tag 3 even when the second is null.
        ++k;
        if (piece == nullptr)
            continue;
        const engine::Size size = piece->getContentSize();
        if (engine::Sprite* exit = engine::Sprite::createWithSpriteFrameName("quest_townexit.png")) {
            exit->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // On a piece 640 wide the exit's centre is at 320 - 80 = 240. With the centred anchor,
            // its upper edge is half its own height below the top of the piece.
            exit->setPosition(size.width / 2 - size.width / 8, size.height - exit->getContentSize().height);
            piece->addChild(exit, kFieldObjectZ, k);
            // The scene's own reference, which keeps the pointer in m_Exits valid apart from the
            // piece; the destructor gives it back.
            exit->retain();
            m_Exits.push_back(exit);
        }
        // Without a record for kPersonNo the pieces get their exits only.
        if (Navigator* people = person != nullptr ? Navigator::create(*person, CharDirDown) : nullptr) {
            people->setPosition(size.width / 2, size.height / 2);
            piece->addChild(people, kFieldObjectZ, k);
            people->retain();
            m_People.push_back(people);
        }
    }
}

bool SceneTutorialTown::checkHitExit()
{
    Hero* front = TutorialManager::getInstance()->getHero(0);
    if (front == nullptr)
        return false;
    const engine::Rect body = BattleCore::bodyRect(front);
    const bool hit = std::any_of(m_Exits.begin(), m_Exits.end(), [&body](const engine::Sprite* exit) {
        return Math::getInstance()->makeRect(exit).intersectsRect(body);
    });
    // Stepping off the exits arms the next arrival; until then a hero standing on one is reported
    // once.
    if (!hit) {
        m_IsRepertExitTouch = false;
        return false;
    }
    // While a person is being met the exit flag is not set, so the arrival is only put off: it is
    // reported once hitPeople has cleared the people flag, if the hero still touches the exit.
    if (m_IsRepertPeopleTouch || m_IsRepertExitTouch)
        return false;
    m_IsRepertExitTouch = true;
    return true;
}

Navigator* SceneTutorialTown::hitPeople()
{
    Hero* front = TutorialManager::getInstance()->getHero(0);
    if (front == nullptr)
        return nullptr;
    const engine::Rect body = BattleCore::bodyRect(front);
    // Hidden people are met as well: a hero on a person's place hears its talk again.
    for (Navigator* person : m_People) {
        if (!Math::getInstance()->makeRect(person).intersectsRect(body))
            continue;
        // The flag is raised only when neither touch is pending, but the person is returned either
        // way. With overlapping people the first one placed wins.
        if (!m_IsRepertPeopleTouch && !m_IsRepertExitTouch)
            m_IsRepertPeopleTouch = true;
        return person;
    }
    m_IsRepertPeopleTouch = false;
    return nullptr;
}

void SceneTutorialTown::showHelp()
{
    m_IsClosing = false;
    LayerDescription* help = LayerDescription::create(
        [this](engine::Ref*, int type) {
            if (type == LayerDescription::kTouchEnded)
                nextCb2();
        },
        kHelpKind);
    if (help != nullptr)
        addChild(help, kWindowZ, kHelpTag);
    // Read by nextCb2 when the window is touched, or used directly below when there is no window.
    m_NextStep = 3;
    TutorialManager::getInstance()->centerToHero();
    talk("comment_tutorial_quest_3_1_msg2", kGuideNo, -1);
    if (help == nullptr)
        setStep(m_NextStep);
}

void SceneTutorialTown::nextCb2()
{
    // A second touch during the closing animation is dropped, so the step is set only once;
    // showHelp clears the flag for the next window.
    if (m_IsClosing)
        return;
    m_IsClosing = true;
    // Copied so that the delayed callback uses the step chosen now, whatever m_NextStep holds by
    // then.
    const int next = m_NextStep;
    if (engine::Node* help = getChildByTag(kHelpTag)) {
        engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
        // The inner window is animated when there is one, otherwise the whole layer. The layer is
        // removed and the step changed only when the animation ends.
        CmUtil::runClosePopupWindowAction(window != nullptr ? window : help, [this, next] {
            removeChildByTag(kHelpTag);
            setStep(next);
        });
    } else {
        setStep(next);
    }
    playSe(SoundSeDecide);
}

void SceneTutorialTown::questFinishConfShow()
{
    engine::Node* window = CmUtil::makeCmWindowM(this, kMissionWindowTag, nullptr, kWindowZ);
    CmUtil::addMissionList(window, -1, Playdata::getInstance()->getDataQuest(), false);
    CmUtil::makeYesOrNoWindow(
        this, kYesNoTag, [this](engine::Ref*) { yesButtonCb(); }, [this](engine::Ref*) { noButtonCb(); }, kWindowZ);
}

void SceneTutorialTown::yesButtonCb()
{
    if (m_Sequence != SeqTown || m_SeqStep != 12)
        return;
    // No case in seqTown handles -1, so the screen idles while the question closes, and a second
    // tap fails the step 12 test above.
    m_SeqStep = -1;
    engine::Node* question = getChildByTag(kYesNoTag);
    if (question == nullptr) {
        setStep(13);
        return;
    }
    // Takes the closing window out of reach of getChildByTag(kYesNoTag) until it is removed.
    question->setTag(-1);
    CmUtil::runClosePopupWindowAction(question, [this, question] {
        question->removeFromParent();
        setStep(13);
    });
}

void SceneTutorialTown::noButtonCb()
{
    // Declining only changes what the guide says. The step stays at 12, and only yesButtonCb leads
    // on from there.
    talk("comment_tutorial_quest_3_3_msg2", kGuideNo, -1);
}

} // namespace velorin
