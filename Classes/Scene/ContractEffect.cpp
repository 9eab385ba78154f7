/*
 * Builds the effect as one layer with two hidden spark particles and the hero's figure, then plays
 * it by frame number. add hangs the layer on the parent, and step finds the sparks again by their
 * child tags 1 and 2, so the node tree is the state they share. The caller keeps the layer and the
 * frame counter. It has to pass every frame in turn, because the events at 10 and 60 are tested
 * for equality and a skipped number loses its event.
 */
#include "Scene/ContractEffect.h"

#include "System/Character/HbdWarrior.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Layer.h"
#include "engine/ParticleSystemQuad.h"

namespace velorin {

namespace {

const engine::Vec2 kCentre(320, 568);

} // namespace

engine::Layer* ContractEffect::add(engine::Node* parent, int z, int tag, int heroNo, bool modal)
{
    if (parent == nullptr)
        return nullptr;
    engine::Layer* layer = engine::Layer::create();
    parent->addChild(layer, z, tag);
    if (modal)
        CmUtil::touchEnableThisOnly(layer);
    int sparks = 1;
    for (const char* name : {"particle_hero_get_00.plist", "particle_upgrade_01.plist"}) {
        if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(name)) {
            particle->setPosition(kCentre);
            particle->setScale(1.5f);
            particle->setVisible(false);
            layer->addChild(particle, 0, sparks);
        }
        // Counts on even when a particle could not be made, so the second file keeps tag 2, which
        // step looks for.
        ++sparks;
    }
    const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(heroNo);
    if (Warrior* figure = info != nullptr ? Warrior::create(*info, CharDirDown) : nullptr) {
        figure->setScale(2.0f);
        figure->setUpdateZorder(false);
        figure->stopAnime();
        figure->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        figure->setPosition(kCentre);
        layer->addChild(figure);
    }
    return layer;
}

bool ContractEffect::step(engine::Node* layer, int frame)
{
    if (frame == 10 && layer != nullptr) {
        for (int sparks : {1, 2})
            if (engine::Node* particle = layer->getChildByTag(sparks))
                particle->setVisible(true);
    }
    // The sound plays even with a null layer; the burst needs one.
    if (frame == 60) {
        playSe(SoundSeComplete);
        engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_ui_custom_02.plist");
        if (particle != nullptr && layer != nullptr) {
            particle->setPosition(kCentre);
            layer->addChild(particle);
        }
    }
    // Frame 120 still gives false, frame 121 is the first to give true.
    return frame > kLastFrame;
}

} // namespace velorin
