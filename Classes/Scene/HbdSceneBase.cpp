/*
 * Builds the engine scene around a screen, runs the base machine once per frame and supplies the
 * step helpers, the scene change and the network-wait layer. createSceneBase has to come first:
 * until then the overlay and base layers are null, which is why the wait-layer methods test the
 * overlay before using it. The scene tree owns those layers and the pointers kept here are plain
 * ones; the background alone is retained by hand, until it joins the scene.
 */
#include "Scene/HbdSceneBase.h"

#include "Layer/HbdLayerConnecting.h"
#include "Scene/SceneFactory.h"
#include "System/HbdSound.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"

namespace velorin {

namespace {

constexpr float kFadeInSeconds = 2.0f;
constexpr float kSceneChangeFade = 0.3f;
// Above every window a screen puts on the overlay layer, so nothing takes a touch while a
// request runs.
constexpr int kConnectingZ = 30000;

} // namespace

SceneBase::SceneBase() = default;

SceneBase::~SceneBase()
{
    // Still set only when a background was given but never passed into a scene.
    if (m_Background != nullptr)
        m_Background->release();
}

bool SceneBase::init()
{
    return engine::Layer::init();
}

void SceneBase::onEnter()
{
    engine::Layer::onEnter();
    // The base machine must run even for a screen that forgets to start its update.
    scheduleUpdate();
}

void SceneBase::onExit()
{
    unscheduleUpdate();
    engine::Layer::onExit();
}

void SceneBase::update(float)
{
    refreshChrome();
    runBaseSequence();
}

engine::Scene* SceneBase::createSceneBase(ECmMenu menu, bool fadeIn)
{
    // Set before buildChrome below, which picks the chrome by this value.
    m_CmMenu = menu;
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
    m_FadeIn = fadeIn;

    // The colour layer and the background share z 0, so the order of adding decides: the
    // background comes second and is drawn over the colour.
    scene->addChild(engine::LayerColor::create(m_BackgroundColor), 0);
    if (m_Background != nullptr) {
        scene->addChild(m_Background, 0);
        // The scene now holds its own reference, so the one taken in setBackground is given up.
        // Clearing the pointer keeps the destructor from releasing it a second time.
        m_Background->release();
        m_Background = nullptr;
    }
    m_BaseLayer = engine::Layer::create();
    scene->addChild(m_BaseLayer, 1, kBaseLayerTag);
    m_OverlayLayer = engine::Layer::create();
    scene->addChild(m_OverlayLayer, 20, kOverlayLayerTag);
    // The cockpit and the chrome are built into the overlay and base layers, so both must exist by
    // now.
    m_Cockpit.attach(m_OverlayLayer, this);
    buildChrome();
    scene->addChild(this, 10, kScreenLayerTag);
    m_EngineScene = scene;

    // With a fade the caller gets the transition, while m_EngineScene keeps the scene inside it.
    // findIn unwraps such a transition again.
    if (fadeIn)
        return engine::TransitionFade::create(kFadeInSeconds, scene, engine::Color3B::BLACK);
    return scene;
}

void SceneBase::setBackground(engine::Node* node)
{
    if (node == nullptr)
        return;
    // The new node is retained before the old one is released; passing the same node twice could
    // otherwise destroy it in between.
    node->retain();
    if (m_Background != nullptr)
        m_Background->release();
    m_Background = node;
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(320, 568);
}

void SceneBase::setBackground(const engine::Color4B& color)
{
    m_BackgroundColor = color;
}

SceneBase* SceneBase::findIn(engine::Scene* scene)
{
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene))
        scene = fade->getInScene();
    if (scene == nullptr)
        return nullptr;
    // The first matching child wins; a scene without one gives null.
    for (engine::Node* child : scene->getChildren())
        if (auto* screen = dynamic_cast<SceneBase*>(child))
            return screen;
    return nullptr;
}

// ---- Step driver ----

void SceneBase::setSequence(int n)
{
    // Step and frame start over too, even when the same sequence is set again.
    m_Sequence = n;
    m_SeqStep = 0;
    m_SeqFrame = 0;
}

void SceneBase::nextSeqStep()
{
    // The frame counter runs on here, unlike in setSequence and nextCb4, which set it to zero.
    ++m_SeqStep;
}

void SceneBase::nextSeqStepCb(engine::Ref*)
{
    ++m_SeqStep;
}

void SceneBase::runStepWait(float delay, const std::function<void()>& callback)
{
    // Nothing here leaves -1 again: the callback has to set the next step, and with an empty
    // callback the sequence stays idle.
    m_SeqStep = -1;
    // A copy, because the action runs after this call has returned and the caller's function may
    // be gone.
    std::function<void()> then = callback;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([then] {
                                           if (then)
                                               then();
                                       })));
}

void SceneBase::nextCb4(engine::Touch*, engine::Event*, int step)
{
    // The talk dialog calls this from its own touch handler: it stays alive until that returns.
    if (m_OverlayLayer != nullptr) {
        engine::RefPtr<engine::Node> talk(m_OverlayLayer->getChildByTag(NodeTagTalkDialog));
        if (talk)
            talk->removeFromParentAndCleanup(true);
    }
    m_SeqStep = step;
    m_SeqFrame = 0;
    playSe(SoundSeDecide);
}

void SceneBase::closeWindowCb(engine::Ref*, engine::Node* parent, int tag)
{
    if (parent != nullptr)
        parent->removeChildByTag(tag, true);
}

void SceneBase::windowDeleteCb(engine::Ref*, engine::Node* node)
{
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}

// ---- Scene change ----

void SceneBase::runSceneChangeStep()
{
    // One case runs per call, so a change takes at least three calls, and case 1 repeats for as
    // long as the save needs.
    switch (m_SeqStep) {
    case 0:
        doSave();
        ++m_SeqStep;
        break;
    case 1:
        if (getIsPossibleSceneNext())
            ++m_SeqStep;
        break;
    case 2: {
        // Idle before the replacement, so further updates during the fade do not build and replace
        // the scene again.
        m_SeqStep = -1;
        EScreen target;
        if (!SceneFactory::screenOf(static_cast<ENextScene>(m_NextScene), target) ||
            SceneFactory::nameOf(target) == getScreenName())
            break;
        KPLOG("scene change to %s", SceneFactory::nameOf(target).c_str());
        replaceWithScene(SceneFactory::create(target, CmMenuMenu, false));
        break;
    }
    default: break;
    }
}

void SceneBase::replaceWithScene(engine::Scene* target)
{
    // A scene that could not be made leaves the running one in place.
    if (target == nullptr)
        return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kSceneChangeFade, target, engine::Color3B::BLACK));
}

// ---- Network-wait framing ----

void SceneBase::startConnecting(float delay)
{
    KPLOG("connecting, window after %.2f s", static_cast<double>(delay));
    // A second start while a wait layer is up keeps the first one, and the new delay is ignored.
    if (m_OverlayLayer == nullptr || m_OverlayLayer->getChildByTag(NodeTagConnecting) != nullptr)
        return;
    if (LayerConnecting* layer =
            LayerConnecting::create(delay, [] { return SceneFactory::create(EScreen::Title, CmMenuNone, true); }))
        m_OverlayLayer->addChild(layer, kConnectingZ, NodeTagConnecting);
}

void SceneBase::finishConnecting()
{
    if (m_OverlayLayer == nullptr)
        return;
    if (auto* layer = dynamic_cast<LayerConnecting*>(m_OverlayLayer->getChildByTag(NodeTagConnecting)))
        layer->finishLayer();
}

void SceneBase::errorConnecting()
{
    if (m_OverlayLayer == nullptr)
        return;
    auto* layer = dynamic_cast<LayerConnecting*>(m_OverlayLayer->getChildByTag(NodeTagConnecting));
    if (layer == nullptr) {
        // A wait layer finished just before still closes on screen: it shows the error instead.
        const engine::Vector<engine::Node*> children = m_OverlayLayer->getChildren();
        // With several layers closing, the last one in the child list is taken.
        for (engine::Node* child : children) {
            auto* closing = dynamic_cast<LayerConnecting*>(child);
            if (closing != nullptr && closing->isClosing())
                layer = closing;
        }
        if (layer == nullptr)
            return;
        // With the tag back, existConnectingLayer and finishConnecting find the revived layer
        // again.
        layer->setTag(NodeTagConnecting);
    }
    layer->showError();
}

bool SceneBase::existConnectingLayer() const
{
    return m_OverlayLayer != nullptr && m_OverlayLayer->getChildByTag(NodeTagConnecting) != nullptr;
}

} // namespace velorin
