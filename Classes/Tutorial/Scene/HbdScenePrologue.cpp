/*
 * Runs the opening pictures and the start of the first quest as a state machine that update()
 * drives each frame. m_Sequence picks the phase and m_SeqStep the step in it, while m_SeqFrame
 * serves as a latch so that a fade is started once and not on every frame. For each picture the
 * steps go fade in, wait for a tap, fade out; action callbacks and the tap listener move them on.
 * After the last picture the quest request is polled until it succeeds, and then the battle scene
 * replaces this one.
 */
#include "Tutorial/Scene/HbdScenePrologue.h"

#include "Scene/SceneFactory.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr float kFadeInDelay = 0.5f;
constexpr float kFadeInSeconds = 2.0f;
constexpr float kFadeOutSeconds = 0.5f;
constexpr float kConnectingDelay = 3.0f;
constexpr int kGuidePeople = 1;
constexpr int kQuestStage = 1;
constexpr int kTapSe = 1;
constexpr int kBattleMusic = 3;

} // namespace

engine::Scene* ScenePrologue::createScene(ECmMenu menu, bool fade)
{
    ScenePrologue* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

ScenePrologue* ScenePrologue::create()
{
    auto* screen = new ScenePrologue();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool ScenePrologue::init()
{
    if (!SceneBase::init())
        return false;
    setSequence(SeqStart);
    initPrologue();
    return true;
}

void ScenePrologue::initPrologue()
{
    velorinengine::VleManager::getInstance()->loadTexture("ui_tutorial");
}

std::string ScenePrologue::pictureName(int pictureNo)
{
    // The zero is fixed text, so the pattern suits one-digit numbers: 1 gives
    // ui_tutorial_opening_01.png.
    return "ui_tutorial_opening_0" + std::to_string(pictureNo) + ".png";
}

std::string ScenePrologue::talkKey(int pictureNo)
{
    return "comment_prologue_msg" + std::to_string(pictureNo);
}

void ScenePrologue::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqStart: setSequence(SeqInsert); break;
    case SeqInsert: seqInsert(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

void ScenePrologue::seqInsert()
{
    switch (m_SeqStep) {
    case InsertIdle: m_SeqStep = InsertFadeIn; break;
    case InsertFadeIn:
        // Set before the call, so the 2.5 seconds of delay and fade do not start a second picture
        // with the next frame.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            insertFadeIn();
        }
        break;
    case InsertFadeOut:
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            insertFadeOut();
        }
        break;
    case InsertEnd: setSequence(SeqSceneNext); break;
    default: break; // the tap moves step 2 on
    }
}

void ScenePrologue::insertFadeIn()
{
    const int pictureNo = m_PictureNo;
    engine::Sprite* picture = CmUtil::getSprite(pictureName(pictureNo));
    if (picture == nullptr) {
        // The show goes on with its talk: the picture is resource data that may be missing.
        KPLOG("prologue picture %s missing", pictureName(pictureNo).c_str());
        // An empty sprite stands in, because the fade's callback and the tap listener both hang on
        // this node; without it the show would stop here.
        picture = engine::Sprite::create();
    }
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(320, 668);
    picture->setOpacity(0);
    addChild(picture, kPictureZ, kPictureTag);
    // The number goes up once the picture is fully shown, so during the wait it already names the
    // next one.
    picture->runAction(engine::Sequence::create(engine::DelayTime::create(kFadeInDelay),
                                                engine::FadeIn::create(kFadeInSeconds),
                                                engine::CallFunc::create([this] {
                                                    m_SeqStep = InsertWaitTap;
                                                    m_SeqFrame = 0;
                                                    ++m_PictureNo;
                                                })));

    // A later talk replaces the one shown (and then opens without its animation).
    addTalkDailog(talkKey(pictureNo), nullptr, false, kGuidePeople, nullptr, true, CharKindPeople, 0);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        // The listener takes touches from the start, but a tap before the fade in has ended, or a
        // second one during the fade out, does nothing.
        if (m_Sequence != SeqInsert || m_SeqStep != InsertWaitTap)
            return;
        Sound::getInstance()->playSe(static_cast<ESoundSe>(kTapSe));
        m_SeqStep = InsertFadeOut;
        m_SeqFrame = 0;
    };
    // Bound to the picture, so it goes when the picture is removed.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, picture);
}

void ScenePrologue::insertFadeOut()
{
    engine::Node* picture = getChildByTag(kPictureTag);
    const auto next = [this, picture] {
        // The next picture takes the tag while this one is still on its way out.
        if (picture != nullptr)
            picture->setTag(-1);
        // After picture 4 the number is 5, above kPictureCount, and the show ends; after picture 1
        // it is 2 and the next fade in begins.
        m_SeqStep = m_PictureNo > kPictureCount ? InsertEnd : InsertFadeIn;
        m_SeqFrame = 0;
    };
    if (picture == nullptr) {
        next();
        return;
    }
    // The callback runs before the removal, while the picture pointer is still valid.
    picture->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeOutSeconds),
                                                engine::CallFunc::create(next), engine::RemoveSelf::create()));
}

void ScenePrologue::seqSceneNext()
{
    switch (m_SeqStep) {
    case 0:
        // Called again on each update until the outcome is Ok; the scene change follows on the
        // update after that.
        if (runNetStep(m_QuestStart, kConnectingDelay, [] {
                return NetCom::getInstance()->setQuestStart(kPrologueQuest, kQuestStage);
            }) == NetOutcome::Ok)
            m_SeqStep = 1;
        break;
    case 1:
        replaceWithScene(SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false));
        Sound::getInstance()->playBgm(static_cast<ESoundBgm>(kBattleMusic));
        nextSeqStep();
        break;
    default: break;
    }
}

} // namespace velorin
