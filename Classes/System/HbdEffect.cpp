/*
 * Plays the visual and sound modes of a master record on one sprite. init picks a first picture,
 * places the node under its parent and starts the optional end timer; start then turns the modes
 * into one action sequence, in record order. frameAction and particleAction supply what a step
 * displays, and showAndRun adds the timing, scaling and rotation around it. Once on stage, update
 * decides visibility every frame from m_Shown and the special attack state, so the effect stays
 * hidden until start has reached its first visual step.
 */
#include "System/HbdEffect.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/HbdParticleSystemFix.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using velorinengine::SEffectSprite;

Effect* Effect::create(engine::Node* parent, const engine::Size& areaSize, const velorinengine::SEffectSetting& setting,
                       const velorinengine::SEffectInfo* info, const EndCallback& endCallback)
{
    auto* effect = new Effect();
    if (!effect->init(parent, areaSize, setting, info, endCallback)) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    return effect;
}

Effect::~Effect()
{
    // Gives back the retains taken in start, then removes what still runs on this node, since the
    // callbacks capture this.
    releaseActions();
    engine::Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

bool Effect::init(engine::Node* parent, const engine::Size&, const velorinengine::SEffectSetting& setting,
                  const velorinengine::SEffectInfo* info, const EndCallback& endCallback)
{
    if (info == nullptr)
        return false;
    const velorinengine::SEffectMode* first = nullptr;
    // Only a sprite or particle mode can supply the first picture. A record with a sound followed
    // by a sprite starts from the sprite; one with sounds alone fails here.
    for (const velorinengine::SEffectMode& mode : info->modes) {
        if (mode.mode == velorinengine::EffectModeSprite || mode.mode == velorinengine::EffectModeParticle) {
            first = &mode;
            break;
        }
    }
    if (first == nullptr)
        return false;
    if (first->mode == velorinengine::EffectModeSprite) {
        velorinengine::VleManager::getInstance()->loadTexture("effect_no" + std::to_string(setting.no));
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(first->sprite.name + ".png");
        if (frame == nullptr || !initWithSpriteFrame(frame))
            return false;
    } else {
        engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(first->sprite.name + ".plist");
        if (particle == nullptr || !engine::Sprite::init())
            return false;
        addChild(particle, 0, kParticleTag);
        const engine::Size size = ParticleSystemFix::textureSize(particle);
        particle->setPosition(size.width * 0.5f, -size.height);
        particle->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
        setContentSize(size);
    }
    m_EffectInfo = info;
    m_Setting = setting;
    // Without a parent the effect is a bare sprite: no placement, no end timer and no z order, so
    // those are left to the caller.
    if (parent == nullptr)
        return true;
    const engine::Size& area = parent->getContentSize();
    // Centre of the parent plus the record's offset: a parent 640 wide with offsetX 10 gives x =
    // 330.
    setPosition(area.width * 0.5f + static_cast<float>(setting.offsetX),
                area.height * 0.5f + static_cast<float>(setting.offsetY));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setRotation(setting.angle);
    // The end timer is separate from the steps run by start; with a duration of 0 endCallback is
    // never called.
    if (setting.duration > 0.0f) {
        runAction(engine::Sequence::create(engine::DelayTime::create(setting.duration),
                                           engine::CallFunc::create([this, endCallback] {
                                               if (endCallback)
                                                   endCallback(this);
                                           })));
    }
    Util* util = Util::getInstance();
    parent->addChild(this, util->getUniqueNumToPlus());
    setGlobalZOrder(parent->getGlobalZOrder() +
                    static_cast<float>(setting.front ? util->getUniqueNumToPlus() : util->getUniqueNumToMinus()));
    setVisible(false);
    return true;
}

// Pairs the retain made in start with one release per entry and empties the list, so a second call
// does nothing.
void Effect::releaseActions()
{
    engine::ActionManager* manager = engine::Director::getInstance()->getActionManager();
    for (engine::Action* action : m_Actions) {
        manager->removeAction(action);
        action->release();
    }
    m_Actions.clear();
}

// Builds the steps afresh from the record on every call. With no record, or no mode that yields an
// action, it returns early and done is never called.
void Effect::start(const std::function<void()>& done)
{
    releaseActions();
    if (m_EffectInfo == nullptr)
        return;
    for (const velorinengine::SEffectMode& mode : m_EffectInfo->modes) {
        engine::FiniteTimeAction* action = nullptr;
        switch (mode.mode) {
        case velorinengine::EffectModeSprite: action = frameAction(mode.sprite); break;
        case velorinengine::EffectModeParticle: action = particleAction(mode.sprite); break;
        case velorinengine::EffectModeSe: {
            const auto se = static_cast<ESoundSe>(mode.seNo);
            action = engine::CallFunc::create([se] { BattleServices::current().playSe(se); });
            break;
        }
        default: break;
        }
        if (action != nullptr) {
            // The list needs its own hold: newly created actions are autoreleased, and
            // releaseActions uses the pointers later.
            action->retain();
            m_Actions.push_back(action);
        }
    }
    if (m_Actions.empty())
        return;
    std::vector<engine::FiniteTimeAction*> steps;
    for (engine::Action* action : m_Actions)
        steps.push_back(static_cast<engine::FiniteTimeAction*>(action));
    if (done)
        steps.push_back(engine::CallFunc::create(done));
    runAction(engine::Sequence::createWithList(steps));
}

engine::FiniteTimeAction* Effect::showAndRun(engine::FiniteTimeAction* first, const SEffectSprite& step)
{
    std::vector<engine::FiniteTimeAction*> parts{first};
    if (step.fromScale != 1.0f)
        parts.push_back(engine::ScaleBy::create(0.0f, step.fromScale));
    parts.push_back(engine::CallFunc::create([this] {
        m_Shown = true;
        setVisible(!BattleServices::current().isSpecialAttackRunning());
    }));
    parts.push_back(engine::Spawn::create(engine::DelayTime::create(step.duration),
                                          engine::ScaleBy::create(step.duration, step.toScale),
                                          engine::RotateBy::create(step.duration, step.rotationSpeed)));
    return engine::Sequence::createWithList(parts);
}

// The frame is looked up when the step plays, and name and rate are captured by value for that. If
// it is missing, the previous picture and size stay but the collision rate still changes.
engine::FiniteTimeAction* Effect::frameAction(const SEffectSprite& step)
{
    const std::string name = step.name + ".png";
    const float rate = step.collisionRate;
    return showAndRun(engine::CallFunc::create([this, name, rate] {
                          engine::SpriteFrame* frame =
                              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
                          if (frame != nullptr) {
                              setSpriteFrame(frame);
                              if (frame->getTexture() != nullptr)
                                  m_NowContentSize = frame->getTexture()->getContentSize();
                          }
                          m_NowCollisionRate = rate;
                      }),
                      step);
}

engine::FiniteTimeAction* Effect::particleAction(const SEffectSprite& step)
{
    m_NowCollisionOffset = engine::Vec2(static_cast<float>(step.offsetX), static_cast<float>(step.offsetY));
    const std::string file = step.name + ".plist";
    const float rate = step.collisionRate;
    return showAndRun(engine::CallFunc::create([this, file, rate] {
                          // The tag holds a single particle child: the one from init or from an
                          // earlier step goes before its successor arrives.
                          if (getChildByTag(kParticleTag) != nullptr)
                              removeChildByTag(kParticleTag, true);
                          engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
                          // A missing file leaves the previous size and rate in force, with the
                          // old particle already gone.
                          if (particle == nullptr)
                              return;
                          addChild(particle, 0, kParticleTag);
                          const engine::Size size = ParticleSystemFix::textureSize(particle);
                          particle->setPosition(size.width * 0.5f, size.height * 0.5f);
                          particle->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
                          setContentSize(size);
                          m_NowContentSize = size;
                          m_NowCollisionRate = rate;
                      }),
                      step);
}

void Effect::onEnter()
{
    engine::Sprite::onEnter();
    scheduleUpdate();
}

void Effect::onExit()
{
    unscheduleUpdate();
    engine::Sprite::onExit();
}

void Effect::update(float)
{
    setVisible(m_Shown && !BattleServices::current().isSpecialAttackRunning());
}
