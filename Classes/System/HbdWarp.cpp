/*
 * Drives the warp hole through states 0 to 3, one step per update. The owner steers it with two
 * flags: the hit flag leads from the idle hole to the particles on the heroes, the finish flag
 * from there to the closing burst. The heroes have to be set before the hit state begins, because
 * they get their particles in its first frame only.
 */
#include "System/HbdWarp.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdHero.h"
#include "Utility/kputil/KpLog.h"

#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"

namespace {
// Child tags: 1, 2 and 4 are looked up or set on the warp itself, 3 on each hero.
constexpr int kParticleIn = 1;
constexpr int kParticleOut = 2;
constexpr int kHeroParticle = 3;
constexpr int kCloseParticle = 4;

engine::ParticleSystem* particle(const char* file)
{
    engine::ParticleSystem* system = engine::ParticleSystemQuad::create(file);
    if (system != nullptr)
        system->setAutoRemoveOnFinish(true);
    return system;
}

// A finished particle of the tag starts again; true when it did.
bool restartFinished(engine::Node* owner, int tag)
{
    // A child that is missing, still active or no particle system is left alone and gives false.
    auto* system = dynamic_cast<engine::ParticleSystem*>(owner->getChildByTag(tag));
    if (system != nullptr && !system->isActive()) {
        system->resetSystem();
        return true;
    }
    return false;
}
} // namespace

Warp* Warp::create()
{
    auto* warp = new Warp();
    if (!warp->init() || !warp->initParticles()) {
        delete warp;
        return nullptr;
    }
    warp->autorelease();
    return warp;
}

Warp::~Warp()
{
    for (Hero* hero : m_Heroes)
        hero->release();
}

bool Warp::initParticles()
{
    engine::ParticleSystem* in = particle("particle_warp_00.plist");
    engine::ParticleSystem* out = particle("particle_warp_01.plist");
    if (in == nullptr || out == nullptr) {
        KPLOG("warp hole without its particles\n");
        return false;
    }
    if (engine::Sprite* point = engine::Sprite::createWithSpriteFrameName("quest_warppoint.png")) {
        addChild(point);
        // The size is taken over first, since the centre below is computed from it. Without the
        // picture the warp still works, at its former size.
        setContentSize(point->getContentSize());
        point->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    }
    addChild(in, 0, kParticleIn);
    addChild(out, 0, kParticleOut);
    BattleServices::current().playSe(SoundSeWarp);
    return true;
}

void Warp::onEnter()
{
    engine::Node::onEnter();
    scheduleUpdate();
}

void Warp::onExit()
{
    unscheduleUpdate();
    engine::Node::onExit();
}

void Warp::setHeroes(const std::vector<Hero*>& heroes)
{
    // The new heroes are retained before the old ones are released, so a hero in both lists cannot
    // drop to zero references in between. Entries must not be null.
    for (Hero* hero : heroes)
        hero->retain();
    for (Hero* hero : m_Heroes)
        hero->release();
    m_Heroes = heroes;
}

void Warp::update(float)
{
    switch (m_State) {
    case 0: m_State = 1; break;
    case 1:
        // The sound follows the inward particle alone, so each restart plays it once.
        if (restartFinished(this, kParticleIn))
            BattleServices::current().playSe(SoundSeWarp);
        restartFinished(this, kParticleOut);
        if (m_WarpHit) {
            m_State = 2;
            m_Counter = 0;
        }
        break;
    case 2:
        // The counter is 0 only in the state's first frame, as each change of state resets it.
        // That frame adds the particles, later ones restart them.
        if (m_Counter++ == 0) {
            for (Hero* hero : m_Heroes) {
                if (engine::ParticleSystem* p = particle("particle_warp_02.plist")) {
                    p->setPosition(hero->getContentSize().width * 0.5f, hero->getContentSize().height * 0.5f);
                    hero->addChild(p, 0, kHeroParticle);
                }
            }
        } else {
            for (Hero* hero : m_Heroes)
                restartFinished(hero, kHeroParticle);
        }
        if (m_WarpFinish) {
            m_State = 3;
            m_Counter = 0;
        }
        break;
    case 3:
        // Runs once; the state has no way out, so the warp stays closed until its owner removes
        // it.
        if (m_Counter++ == 0) {
            for (int tag : {kParticleIn, kParticleOut})
                if (engine::Node* p = getChildByTag(tag))
                    p->setVisible(false);
            if (engine::ParticleSystem* p = particle("particle_warp_03.plist"))
                addChild(p, 0, kCloseParticle);
            BattleServices::current().playSe(SoundSeReviveEnd);
        }
        break;
    default: break;
    }
}
