// The heroes' growth on the clear result: the level-up window, the experience counting up a
// fiftieth of the largest gain a frame, the level-up effects, and the skip that settles it all.
// A hero's last level is where its level-up table ends; the bar shows the part of the current
// level already gathered, the carried experience included.

#include "Scene/HbdSceneGameResult.h"

#include "System/Character/HbdCharacter.h"
#include "System/FigurePictures.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/WindowLabels.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kSlots = 3;
constexpr int kDoubleExpAction = 6;
constexpr int kDoubleExpConsum = 1006;
constexpr float kRowStep = 160;
constexpr int kEffectTagStep = 3;
constexpr float kEffectSeconds =
    3.5f; // the stamp's growth and its stay // arrows and new values: one tag block per status line
const engine::Color4B kNewValueColor(0, 255, 0, 255);

size_t at(int slot)
{
    return static_cast<size_t>(slot);
}

// The status line texts of a hero at a level: LV, HP, AT, DF.
std::array<std::string, 4> statusValues(const SPlaydataHero& hero, int level)
{
    MasterLookup& master = MasterLookup::current();
    const velorinengine::SHeroInfo* info = master.hero(hero.heroId);
    std::array<std::string, 4> values{std::to_string(level), "0", "0", "0"};
    if (info == nullptr)
        return values;
    for (int kind = 1; kind <= 3; ++kind)
        values[at(kind)] = std::to_string(master.heroStatusMax(kind, *info, level, hero.weaponId, hero.armorId));
    return values;
}

constexpr std::array<const char*, 4> kStatusNames{"LV", "HP", "AT", "DF"};
constexpr std::array<int, 4> kStatusTags{SceneGameResult::TagHeroLevel, SceneGameResult::TagHeroHp,
                                         SceneGameResult::TagHeroAt, SceneGameResult::TagHeroDf};
constexpr std::array<float, 4> kStatusRows{192, 217, 242, 267};

} // namespace

void SceneGameResult::prepareGrowth()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    m_ExpMax = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        m_HasHero[at(slot)] = owned != nullptr;
        if (owned == nullptr)
            continue;
        m_Growth[at(slot)] = ResultRules::startGrowth(*owned);
        m_LevelShown[at(slot)] = owned->lv;
        uint32_t gain = 0;
        if (quest != nullptr && at(slot) < quest->heroes.size())
            gain = ResultRules::heroExpGain(*owned, quest->heroes[at(slot)], ResultRules::fell(*quest, *owned));
        m_ExpGain[at(slot)] = gain;
        m_ExpOwed[at(slot)] = gain;
        m_ExpMax = std::max(m_ExpMax, static_cast<double>(gain));
    }
}

void SceneGameResult::showLevelupWindow()
{
    slideOutAndRemove(TagMissionWindow);
    Playdata* pd = Playdata::getInstance();
    engine::Node* window = makeLargeWindow(TagLevelUpWindow, "勇者ステータス");
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    const float w = size.width;
    const float h = size.height;
    addLabel(window, WindowLabels::localized("word_get_exp") + "　", 30, engine::Vec2(1, 0.5f), w / 2, h - 115);
    addLabel(window, "0", 30, engine::Vec2(0, 0.5f), w / 2, h - 115, TagExpCounter);
    if (pd->getConsumItemAction(kDoubleExpAction)) {
        if (engine::Sprite* mark = addSprite(window, "commn_green_bg_00.png", w - 100, h - 115)) {
            if (engine::Sprite* item = FigurePictures::makeItemPicture(EItemPicture::Consum, kDoubleExpConsum)) {
                item->setPosition(mark->getContentSize().width / 2, mark->getContentSize().height / 2);
                mark->addChild(item, 1);
            }
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const SPlaydataHero* hero = pd->getDataPartyHero(slot);
        if (hero == nullptr)
            continue;
        const float d = kRowStep * static_cast<float>(slot);
        const velorinengine::SHeroInfo* info = MasterLookup::current().hero(hero->heroId);
        const std::string face = FigurePictures::faceFileName(CharKindHero, hero->heroId);
        if (!face.empty())
            addSprite(window, face, 75, h - 230 - d + 5);
        if (Character* figure = FigurePictures::makePortrait(CharKindHero, hero->heroId)) {
            figure->setPosition(175, h - 220 - d + 5);
            window->addChild(figure, 1);
        }
        const std::string heroName = hero->position == HeroPositionUser || info == nullptr
                                         ? pd->getUserName()
                                         : WindowLabels::localized(info->name);
        addLabel(window, info != nullptr ? CmUtil::getStrHeroClass(info->classNo) : "", 26, engine::Vec2(0, 0.5f), 25,
                 h - 165 - d + 5);
        addLabel(window, heroName, 26, engine::Vec2(0, 0.5f), 230, h - 165 - d + 5);
        for (size_t line = 0; line < kStatusTags.size(); ++line)
            addLabel(window, "", 18, engine::Vec2(0, 0.5f), 230, h - kStatusRows[line] - d + 5,
                     kStatusTags[line] + slot);
        refreshHeroStatus(slot);
        addLabel(window, WindowLabels::localized("word_nextlevel"), 25, engine::Vec2(1, 0.5f), w - 50, h - 200 - d,
                 TagHeroNextTitle + slot);
        addLabel(window, "", 25, engine::Vec2(1, 0.5f), w - 50, h - 230 - d, TagHeroNeeded + slot);
        if (engine::Sprite* frame = CmUtil::getSprite("commn_top_expbar_00.png")) {
            frame->setScaleX(0.75f);
            frame->setAnchorPoint(engine::Vec2(1, 0.5f));
            frame->setPosition(w - 116 + frame->getContentSize().width * 0.25f, h - 260 - d);
            window->addChild(frame, 1, TagHeroBarFrame + slot);
            if (engine::Sprite* fill = CmUtil::getSprite("commn_top_expbar_01.png")) {
                engine::ProgressTimer* bar = engine::ProgressTimer::create(fill);
                bar->setType(engine::ProgressTimer::Type::Bar);
                bar->setMidpoint(engine::Vec2(0, 0));
                bar->setBarChangeRate(engine::Vec2(1, 0));
                bar->setAnchorPoint(engine::Vec2(0, 0));
                bar->setPosition(0, 0);
                frame->addChild(bar, 1, TagHeroBar + slot);
            }
        }
        refreshHeroGrowth(slot);
    }
    engine::Node* next = addNextButton(window, w / 2, 50, "quest_button_next_on.png", [this] {
        playSe(SoundSeDecide);
        setStep(LevelupApply);
        if (engine::Node* windowNow = getChildByTag(TagLevelUpWindow)) {
            if (auto* button = dynamic_cast<engine::Button*>(windowNow->getChildByTag(TagNextButton)))
                button->setEnabled(false);
        }
    });
    if (next != nullptr)
        next->setVisible(false);
}

void SceneGameResult::refreshHeroStatus(int slot)
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    const SPlaydataHero* hero = Playdata::getInstance()->getDataPartyHero(slot);
    if (window == nullptr || hero == nullptr)
        return;
    const std::array<std::string, 4> values = statusValues(*hero, m_LevelShown[at(slot)]);
    for (size_t line = 0; line < kStatusTags.size(); ++line) {
        if (auto* label = dynamic_cast<engine::Label*>(window->getChildByTag(kStatusTags[line] + slot)))
            label->setString(std::string(kStatusNames[line]) + " : " + values[line]);
    }
}

void SceneGameResult::refreshHeroGrowth(int slot)
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    if (window == nullptr)
        return;
    const SHeroGrowth& growth = m_Growth[at(slot)];
    if (auto* needed = dynamic_cast<engine::Label*>(window->getChildByTag(TagHeroNeeded + slot)))
        needed->setString(std::to_string(growth.needed) + WindowLabels::localized("word_exp"));
    engine::Node* frame = window->getChildByTag(TagHeroBarFrame + slot);
    if (auto* bar =
            frame != nullptr ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(TagHeroBar + slot)) : nullptr)
        bar->setPercentage(ResultRules::growthPercent(growth));
}

void SceneGameResult::setGrowthVisible(int slot, bool visible)
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    if (window == nullptr)
        return;
    for (int tag : {TagHeroNextTitle, TagHeroNeeded, TagHeroBarFrame}) {
        if (engine::Node* node = window->getChildByTag(tag + slot))
            node->setVisible(visible);
    }
}

void SceneGameResult::showExpGrowUpWindow()
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    const double step = std::max(1.0, static_cast<double>(static_cast<int>(m_ExpMax / 50.0)));
    auto* counter = window != nullptr ? dynamic_cast<engine::Label*>(window->getChildByTag(TagExpCounter)) : nullptr;
    if (m_ExpShown + step <= m_ExpMax) {
        playSe(SoundSeCountUp);
        m_ExpShown += step;
        if (counter != nullptr)
            counter->setString(formatNumber(m_ExpShown));
        for (int slot = 0; slot < kSlots; ++slot) {
            m_LevelUp[at(slot)] = false;
            if (!m_HasHero[at(slot)])
                continue;
            SHeroGrowth& growth = m_Growth[at(slot)];
            if (growth.needed <= 0 || m_ExpOwed[at(slot)] <= 0) {
                setGrowthVisible(slot, true);
                continue;
            }
            const double given = std::min(step, m_ExpOwed[at(slot)]);
            m_ExpOwed[at(slot)] -= given;
            // A table's end stops the growth: what is left there is not owed any more.
            if (ResultRules::addGrowth(growth, static_cast<uint32_t>(given)) > 0) {
                Sound::getInstance()->stopSe(SoundSeCountUp);
                m_LevelUp[at(slot)] = true;
                m_LevelShown[at(slot)] = growth.level;
                setGrowthVisible(slot, false);
                m_SeqStep = LevelupEffect;
            }
            if (growth.needed <= 0)
                m_ExpOwed[at(slot)] = 0;
            refreshHeroGrowth(slot);
            if (!m_LevelUp[at(slot)])
                setGrowthVisible(slot, true);
        }
    } else {
        for (int slot = 0; slot < kSlots; ++slot) {
            m_LevelUp[at(slot)] = false;
            if (!m_HasHero[at(slot)])
                continue;
            if (m_ExpOwed[at(slot)] > 0) {
                SHeroGrowth& growth = m_Growth[at(slot)];
                const int before = growth.level;
                ResultRules::addGrowth(growth, static_cast<uint32_t>(m_ExpOwed[at(slot)]));
                m_ExpOwed[at(slot)] = 0;
                refreshHeroGrowth(slot);
                if (growth.level > before) {
                    m_LevelUp[at(slot)] = true;
                    m_LevelShown[at(slot)] = growth.level;
                    setGrowthVisible(slot, false);
                    m_SeqStep = LevelupEffect;
                }
            } else {
                refreshHeroStatus(slot);
                setGrowthVisible(slot, true);
            }
        }
        m_ExpShown = m_ExpMax;
        if (counter != nullptr)
            counter->setString(formatNumber(m_ExpMax));
    }
    if (std::all_of(m_ExpOwed.begin(), m_ExpOwed.end(), [](double owed) { return owed <= 0; })) {
        showNextButton(window);
        Sound::getInstance()->stopSe(SoundSeCountUp);
        removeTouchSkip();
    }
}

void SceneGameResult::levelSkipCb()
{
    for (int slot = 0; slot < kSlots; ++slot)
        removeLevelEffect(slot);
    setStep(LevelupSkip);
}

void SceneGameResult::checkLevelUpResult()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        m_LevelUp[at(slot)] = false;
        if (!m_HasHero[at(slot)])
            continue;
        SHeroGrowth& growth = m_Growth[at(slot)];
        if (m_ExpOwed[at(slot)] > 0)
            ResultRules::addGrowth(growth, static_cast<uint32_t>(m_ExpOwed[at(slot)]));
        m_ExpOwed[at(slot)] = 0;
        m_LevelUp[at(slot)] = m_LevelShown[at(slot)] < growth.level;
        m_LevelShown[at(slot)] = growth.level;
        if (m_LevelUp[at(slot)])
            setGrowthVisible(slot, false);
    }
    m_SkipLevelUp = true;
    setStep(LevelupEffect);
}

void SceneGameResult::showSkipResult()
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    m_ExpShown = m_ExpMax;
    if (auto* counter =
            window != nullptr ? dynamic_cast<engine::Label*>(window->getChildByTag(TagExpCounter)) : nullptr)
        counter->setString(formatNumber(m_ExpMax));
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!m_HasHero[at(slot)])
            continue;
        refreshHeroStatus(slot);
        refreshHeroGrowth(slot);
        setGrowthVisible(slot, true);
    }
    showNextButton(window);
}

void SceneGameResult::showLevelUpEffect()
{
    Sound::getInstance()->stopSe(SoundSeCountUp);
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    const SPlaydataHero* heroes[kSlots] = {};
    bool any = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        heroes[slot] = Playdata::getInstance()->getDataPartyHero(slot);
        if (window == nullptr || heroes[slot] == nullptr || !m_LevelUp[at(slot)])
            continue;
        any = true;
        removeLevelEffect(slot);
        const float d = kRowStep * static_cast<float>(slot);
        const float h = window->getContentSize().height;
        const std::array<std::string, 4> values = statusValues(*heroes[slot], m_LevelShown[at(slot)]);
        for (size_t line = 0; line < kStatusRows.size(); ++line) {
            const float y = h - kStatusRows[line] - d + 5;
            const int offset = kEffectTagStep * static_cast<int>(line);
            addLabel(window, "⇒", 18, engine::Vec2(0, 0.5f), 340, y, TagHeroArrow + offset + slot);
            addLabel(window, values[line], 18, engine::Vec2(0, 0.5f), 375, y, TagHeroNewValue + offset + slot)
                ->setTextColor(kNewValueColor);
        }
        engine::Sprite* stamp = CmUtil::getSprite("quest_levelup.png");
        if (stamp == nullptr) {
            // No stamp to show: the effect still ends, or the growth would wait for ever.
            window->runAction(engine::Sequence::create(
                engine::DelayTime::create(kEffectSeconds), engine::CallFunc::create([this] { finishEffectCb(); }),
                engine::CallFunc::create([this, slot] { removeLevelEffect(slot); })));
            continue;
        }
        stamp->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        stamp->setPosition(window->getContentSize().width - stamp->getContentSize().width / 2 - 20, h - 230 - d + 5);
        stamp->setOpacity(0);
        window->addChild(stamp, 3, TagHeroStamp + slot);
        if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_level_up.plist")) {
            particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            particle->setScale(0.5f);
            particle->setPosition(stamp->getContentSize().width / 2, stamp->getContentSize().height / 2);
            stamp->addChild(particle, 1);
        }
        stamp->runAction(engine::Sequence::create(
            engine::CallFunc::create([] { playSe(SoundSeLevelUp); }), engine::DelayTime::create(0.0001f),
            engine::ScaleTo::create(0.0001f, 4),
            engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.5f, 1), 2.5f),
                                  engine::FadeIn::create(0.5f)),
            engine::DelayTime::create(3), engine::CallFunc::create([this] { finishEffectCb(); }),
            engine::CallFunc::create([this, slot] { removeLevelEffect(slot); })));
    }
    if (!any) {
        setStep(LevelupSkipResult);
        return;
    }
    engine::Node* overlay = getOverlayLayer();
    if (engine::ParticleSystemQuad* particle =
            overlay != nullptr ? engine::ParticleSystemQuad::create("particle_high_score.plist") : nullptr) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(overlay->getContentSize().width / 2, 0);
        overlay->addChild(particle, 1);
    }
}

void SceneGameResult::finishEffectCb()
{
    if (m_SeqStep != LevelupEffectWait)
        return;
    if (m_SkipLevelUp) {
        setStep(LevelupSkipResult);
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot)
        refreshHeroStatus(slot);
    m_SeqStep = LevelupGrow;
}

void SceneGameResult::removeLevelEffect(int slot)
{
    engine::Node* window = getChildByTag(TagLevelUpWindow);
    if (window == nullptr)
        return;
    for (int line = 0; line < 4; ++line) {
        window->removeChildByTag(TagHeroArrow + kEffectTagStep * line + slot, true);
        window->removeChildByTag(TagHeroNewValue + kEffectTagStep * line + slot, true);
    }
    if (engine::Node* stamp = window->getChildByTag(TagHeroStamp + slot)) {
        // The stamp's own action may be the caller.
        engine::RefPtr<engine::Node> keep(stamp);
        stamp->removeFromParentAndCleanup(true);
    }
}

} // namespace velorin
