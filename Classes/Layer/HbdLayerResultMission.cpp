/*
 * Works as a short sequence driven by update(): build() creates the window and list and records
 * which missions were met, then animate() places the stamps and rewards and schedules the
 * callback. The two share parallel vectors indexed by mission, with m_RowOf translating a mission
 * index into its row in the list. animate() depends on what build() stored, so the step advances
 * only after build() has succeeded. All timing is fixed up front as action delays; no later update
 * takes part.
 */
#include "Layer/HbdLayerResultMission.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kTitleTag = 1000;

// The first reward's picture: a material's own, the gold icon for anything else.
engine::Node* rewardIcon(const velorinengine::SMissionReward& reward)
{
    // Returns null when the material has no record or its picture cannot be made, so the caller
    // has to test the result.
    engine::Sprite* icon = nullptr;
    if (reward.type == "material") {
        if (const velorinengine::SMaterialInfo* info = MasterLookup::current().material(reward.no)) {
            icon = Material::create(*info);
            if (icon != nullptr)
                icon->setScale(0.8f);
        }
    } else {
        icon = CmUtil::getSprite("commn_icon_mile_s.png");
    }
    if (icon != nullptr)
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return icon;
}

} // namespace

LayerResultMission* LayerResultMission::create(const SPlaydataQuest*, const velorinengine::SQuestInfo*,
                                               EResultMissionKind kind,
                                               const std::vector<std::function<void()>>& callbacks,
                                               const std::string& titleKey, EResultSuccessAnimeKind anime)
{
    auto* layer = new LayerResultMission();
    if (!layer->init(kind, callbacks, titleKey, anime)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerResultMission::init(EResultMissionKind kind, const std::vector<std::function<void()>>& callbacks,
                              const std::string& titleKey, EResultSuccessAnimeKind anime)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_Kind = kind;
    m_Callbacks = callbacks;
    m_TitleKey = titleKey;
    m_Anime = anime;
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerResultMission::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerResultMission::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerResultMission::update(float)
{
    // The first update only sets the flag, so building starts on the second update and the
    // animation on the third.
    if (m_Started == 0) {
        m_Started = 1;
        return;
    }
    switch (m_Step) {
    case 0:
        m_FrameCount = 0;
        // A failed build leaves the step at 0 and is tried again on the next update. The failing
        // exits of build() come before anything is appended to the mission vectors, so a retry
        // does not double their entries.
        if (build())
            m_Step = 1;
        break;
    case 1:
        animate();
        m_Step = 2;
        break;
    default: break;
    }
}

bool LayerResultMission::build()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr || quest->questId < 1)
        return false;
    // The sheet is loaded before the window and title are set up, because they take their pictures
    // from sprite frames.
    velorinengine::VleManager::getInstance()->loadTexture("ui_mission");
    const velorinengine::SQuestInfo* info = MasterLookup::current().quest(quest->questId);
    engine::Node* window = CmUtil::makeCmWindowL(this, kWindowTag, nullptr, 0);
    if (window == nullptr)
        return false;
    if (auto* title = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleTag)))
        title->setSpriteFrame("quest_titlebg_00.png");
    CmUtil::setWindowTitleLabel(window, m_TitleKey, true);

    // Without a master record the count is 0: the window and list are still made, but no mission
    // is evaluated or stamped.
    const size_t missions = info != nullptr ? info->missions.size() : 0;
    CmUtil::addMissionList(window, kListTag, quest, m_Kind != ResultMissionKindQuest);

    // The list numbers its rows main missions first.
    m_RowOf.assign(missions, 0);
    // The first pass numbers the main missions, the second the others, each in record order. With
    // main flags false, true, true the result is m_RowOf = {2, 0, 1}: mission 0 sits in the third
    // row.
    int row = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < missions; ++i)
            if (info->missions[i].main == (pass == 0))
                m_RowOf[i] = row++;
    }
    for (size_t i = 0; i < missions; ++i) {
        const velorinengine::SMissionData& mission = info->missions[i];
        const bool met = ResultRules::isMissionMet(mission, *quest);
        m_Achieved.push_back(met);
        // True only for a met mission that has a reward, which is exactly when m_FirstRewards gets
        // an entry. animate() tests this flag before it reads the map.
        m_HasReward.push_back(met && !mission.rewards.empty());
        if (met && !mission.rewards.empty())
            m_FirstRewards[i] = mission.rewards.front();
    }
    return true;
}

void LayerResultMission::animate()
{
    // This kind ends here: animate() adds no stamp, the callback is not scheduled and
    // m_CallbackDelay stays 0.
    if (m_Anime == SuccessAnimeNone)
        return;
    engine::Node* window = getChildByTag(kWindowTag);
    auto* list = window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kListTag)) : nullptr;
    // Both delays grow over the loop so that the rows follow one another. With missions 0 and 1
    // both met and rewarded, the stamps start at 0.3 and 1.6 seconds, the reward waits are 1 and
    // 2.3, and the callback comes at 0.6 + 2 + 3.7 = 6.3.
    float stampDelay = 0;
    float rewardDelay = 0;
    for (size_t i = 0; i < m_Achieved.size(); ++i) {
        // Unmet missions, a missing list and a missing row all end as null here and add nothing to
        // the delays.
        engine::Node* row = list != nullptr && m_Achieved[i] ? list->getChildByTag(kFirstRowTag + m_RowOf[i]) : nullptr;
        if (row == nullptr)
            continue;
        engine::Sprite* stamp = CmUtil::getSprite("mission_quest_clear.png");
        if (stamp == nullptr)
            continue;
        const float half = row->getContentSize().height / 2;
        stamp->setAnchorPoint(engine::Vec2(0, 0.5f));
        row->addChild(stamp, 3, kStampTag);
        // Every kind but the sliding one puts the stamp in place at once and skips the reward.
        // Both delays then stay 0 and the callback comes after kCallbackWait alone.
        if (m_Anime != SuccessAnimeSlide) {
            stamp->setPosition(30, half);
            continue;
        }
        // The stamp starts at x 670 and slides to 30 in half a second; its sound plays when it
        // arrives.
        stamp->setPosition(670, half);
        stampDelay += 0.3f;
        stamp->runAction(engine::Sequence::create(engine::DelayTime::create(stampDelay + rewardDelay),
                                                  engine::MoveTo::create(0.5f, engine::Vec2(30, half)),
                                                  engine::CallFunc::create([] { playSe(SoundSeMissionStamp); })));
        if (m_HasReward[i]) {
            rewardDelay += 1;
            if (engine::Sprite* back = CmUtil::getSprite("commn_green_bg_00.png")) {
                back->setScale(0.8f);
                const engine::Size backSize = back->getContentSize();
                const engine::Vec2 place(row->getContentSize().width - backSize.width / 2, backSize.height / 2);
                back->setPosition(place);
                row->addChild(back, 1, kRewardBackTag);
                // The mission index adds 0.3 seconds per position, counting unmet missions too,
                // while rewardDelay counts only the rewarded ones.
                const float wait = rewardDelay + static_cast<float>(i) * 0.3f;
                engine::Node* icon = rewardIcon(m_FirstRewards[i]);
                if (icon != nullptr) {
                    const engine::Vec2 iconPlace(640 - 1.5f * backSize.width, backSize.height / 2);
                    icon->setPosition(iconPlace);
                    row->addChild(icon, 2, kRewardIconTag);
                    icon->runAction(engine::Sequence::create(engine::DelayTime::create(wait),
                                                             engine::MoveTo::create(0.5f, iconPlace)));
                }
                // The particle and the sound follow half a second after the wait. The lambda keeps
                // a plain pointer to the row, which holds because the action runs on a child of
                // that row.
                back->runAction(engine::Sequence::create(
                    engine::DelayTime::create(wait), engine::MoveTo::create(0.5f, place),
                    engine::CallFunc::create([row] {
                        if (engine::ParticleSystemQuad* particle =
                                engine::ParticleSystemQuad::create("particle_ui_effect_03.plist")) {
                            particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                            particle->setPosition(row->getContentSize().width / 2, row->getContentSize().height / 4);
                            row->addChild(particle, 5);
                        }
                        playSe(SoundSeStart);
                    })));
            }
        }
    }
    // Stored before the check for callbacks, so getCallbackDelay() gives the length of the
    // animation even when there is nothing to call.
    m_CallbackDelay = stampDelay + rewardDelay + kCallbackWait;
    if (m_Callbacks.empty())
        return;
    // Only the first entry of the list is used. It is copied into the action, so the lambda does
    // not reach back into the layer.
    std::function<void()> first = m_Callbacks.front();
    runAction(engine::Sequence::create(engine::DelayTime::create(m_CallbackDelay), engine::CallFunc::create([first] {
                                           if (first)
                                               first();
                                       })));
}

} // namespace velorin
