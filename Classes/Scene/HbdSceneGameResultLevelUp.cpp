// The heroes' growth in the level-up window of a cleared quest's result: the window, the
// experience counting up a fiftieth of the largest gain a frame, the level-up effects, and the
// skip that settles it all. A hero's last level is where its level-up table ends; the bar shows
// the part of the current level already gathered, the carried experience included.

#include "Scene/HbdSceneGameResultWindows.h"

#include "Scene/HbdSceneBase.h"
#include "Scene/SceneResultBase.h"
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

constexpr int kDoubleExpConsum = 1006;
// Heroes stand one below the other, so slot 2 sits 320 under slot 0.
constexpr float kRowStep = 160;
constexpr int kEffectTagStep = 3;      // arrows and new values: one tag block per status line
// Used where there is no stamp. It has to be kept equal by hand to the stamp sequence in
// showEffect, which takes 0.5 to shrink and 3 to stay.
constexpr float kEffectSeconds = 3.5f; // the stamp's growth and its stay
const engine::Color4B kNewValueColor(0, 255, 0, 255);

engine::Label* addLabel(engine::Node* parent, const std::string& value, float size, const engine::Vec2& anchor, float x,
                        float y, int tag = -1)
{
    return SceneResultBase::addLabel(parent, value, size, anchor, x, y, tag);
}

// The status line texts of a hero at a level: LV, HP, AT, DF.
std::array<std::string, 4> statusValues(const SPlaydataHero& hero, int level)
{
    MasterLookup& master = MasterLookup::current();
    const velorinengine::SHeroInfo* info = master.hero(hero.heroId);
    // A hero without master data still gets four texts: its level and three zeros.
    std::array<std::string, 4> values{std::to_string(level), "0", "0", "0"};
    if (info == nullptr)
        return values;
    // kind is both the status number given to heroStatusMax and the index of the line, so the
    // order HP, AT, DF has to match kStatusNames and kStatusTags.
    for (int kind = 1; kind <= 3; ++kind)
        values[static_cast<size_t>(kind)] =
            std::to_string(master.heroStatusMax(kind, *info, level, hero.weaponId, hero.armorId));
    return values;
}

// The names, tags and rows below are parallel arrays read with one line index; a new status line
// needs an entry in each of them and in statusValues.
constexpr std::array<const char*, 4> kStatusNames{"LV", "HP", "AT", "DF"};
constexpr std::array<int, 4> kStatusTags{ResultTags::TagHeroLevel, ResultTags::TagHeroHp, ResultTags::TagHeroAt,
                                         ResultTags::TagHeroDf};
// Distances down from the window's top. HP of slot 1 lies at h - 217 - 160 + 5 = h - 372, and
// showEffect puts the new value at that same height.
constexpr std::array<float, 4> kStatusRows{192, 217, 242, 267};

} // namespace

// Works out, for each party slot, where the growth starts and how much experience is owed. It has
// to run before showWindow, which fills the rows from m_Growth and m_LevelShown.
void ResultGrowth::prepare()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    m_Max = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        m_HasHero[at(slot)] = owned != nullptr;
        if (owned == nullptr)
            continue;
        m_Growth[at(slot)] = ResultRules::startGrowth(*owned);
        m_LevelShown[at(slot)] = owned->lv;
        uint32_t gain = 0;
        // Without a quest record, or with a hero list shorter than the party, the gain stays 0:
        // the hero is still shown but does not grow.
        if (quest != nullptr && at(slot) < quest->heroes.size())
            gain = ResultRules::heroExpGain(*owned, quest->heroes[at(slot)], ResultRules::fell(*quest, *owned));
        m_Gain[at(slot)] = gain;
        m_Owed[at(slot)] = gain;
        // The largest gain sets both the pace and the end of the counter. Gains of 500, 300 and 0
        // give m_Max 500, and grow then counts in steps of 10.
        m_Max = std::max(m_Max, static_cast<double>(gain));
    }
}

// Looks at every slot, empty ones included, so an empty slot must owe nothing or the growth would
// not end.
bool ResultGrowth::finished() const
{
    return std::all_of(
        m_Owed.begin(), m_Owed.end(), [](double owed) { return owed <= 0; });
}

engine::Node* ResultGrowth::window() const
{
    // The window is looked up by its tag each time instead of being kept as a pointer, so once it
    // has gone the other methods get null and leave the display alone.
    return m_Host != nullptr ? m_Host->getChildByTag(TagLevelUpWindow) : nullptr;
}

void ResultGrowth::showWindow(SceneBase* host, const std::string& title, bool doubleExpMark,
                              const std::function<void()>& onNext)
{
    // Set before the rows are built, because refreshHeroStatus and refreshHeroGrowth reach the
    // window through m_Host.
    m_Host = host;
    ResultWindows::slideOutAndRemove(host, TagMissionWindow);
    Playdata* pd = Playdata::getInstance();
    engine::Node* window = ResultWindows::makeLargeWindow(host, TagLevelUpWindow, title);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    const float w = size.width;
    const float h = size.height;
    // The caption is anchored at its right end and the counter at its left end, both on the middle
    // of the window, so the counter can grow in digits without moving the caption.
    addLabel(window, WindowLabels::localized("word_get_exp") + "　", 30, engine::Vec2(1, 0.5f), w / 2, h - 115);
    addLabel(window, "0", 30, engine::Vec2(0, 0.5f), w / 2, h - 115, TagExpCounter);
    if (doubleExpMark) {
        if (engine::Sprite* mark = SceneResultBase::addSprite(window, "commn_green_bg_00.png", w - 100, h - 115)) {
            if (engine::Sprite* item = FigurePictures::makeItemPicture(EItemPicture::Consum, kDoubleExpConsum)) {
                item->setPosition(mark->getContentSize().width / 2, mark->getContentSize().height / 2);
                mark->addChild(item, 1);
            }
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const SPlaydataHero* hero = pd->getDataPartyHero(slot);
        // An empty slot leaves a gap; the rows after it keep their places, since the offset comes
        // from the slot number.
        if (hero == nullptr)
            continue;
        const float d = kRowStep * static_cast<float>(slot);
        const velorinengine::SHeroInfo* info = MasterLookup::current().hero(hero->heroId);
        const std::string face = FigurePictures::faceFileName(CharKindHero, hero->heroId);
        if (!face.empty())
            SceneResultBase::addSprite(window, face, 75, h - 230 - d + 5);
        if (Character* figure = FigurePictures::makePortrait(CharKindHero, hero->heroId)) {
            figure->setPosition(175, h - 220 - d + 5);
            window->addChild(figure, 1);
        }
        // The player's own hero carries the user name. A hero without master data gets it too, as
        // there is no name to look up.
        const std::string heroName = hero->position == HeroPositionUser || info == nullptr
                                         ? pd->getUserName()
                                         : WindowLabels::localized(info->name);
        addLabel(window, info != nullptr ? CmUtil::getStrHeroClass(info->classNo) : "", 26, engine::Vec2(0, 0.5f), 25,
                 h - 165 - d + 5);
        addLabel(window, heroName, 26, engine::Vec2(0, 0.5f), 230, h - 165 - d + 5);
        // The labels are created empty and only placed and tagged here; refreshHeroStatus finds
        // them by tag and writes the text.
        for (size_t line = 0; line < kStatusTags.size(); ++line)
            addLabel(window, "", 18, engine::Vec2(0, 0.5f), 230, h - kStatusRows[line] - d + 5,
                     kStatusTags[line] + slot);
        refreshHeroStatus(slot);
        addLabel(window, WindowLabels::localized("word_nextlevel"), 25, engine::Vec2(1, 0.5f), w - 50, h - 200 - d,
                 TagHeroNextTitle + slot);
        addLabel(window, "", 25, engine::Vec2(1, 0.5f), w - 50, h - 230 - d, TagHeroNeeded + slot);
        if (engine::Sprite* frame = CmUtil::getSprite("commn_top_expbar_00.png")) {
            // The frame is drawn at three quarters of its width and placed by its right edge. With
            // a content width of 200 that edge lies at w - 116 + 50 = w - 66.
            frame->setScaleX(0.75f);
            frame->setAnchorPoint(engine::Vec2(1, 0.5f));
            frame->setPosition(w - 116 + frame->getContentSize().width * 0.25f, h - 260 - d);
            window->addChild(frame, 1, TagHeroBarFrame + slot);
            if (engine::Sprite* fill = CmUtil::getSprite("commn_top_expbar_01.png")) {
                // The bar is a child of the frame, so it takes over the frame's scale and is
                // hidden with it. It must be looked up through the frame, not through the window.
                engine::ProgressTimer* bar = engine::ProgressTimer::create(fill);
                bar->setType(engine::ProgressTimer::Type::Bar);
                // The midpoint at the left and a change rate along x alone make the bar fill from
                // left to right.
                bar->setMidpoint(engine::Vec2(0, 0));
                bar->setBarChangeRate(engine::Vec2(1, 0));
                bar->setAnchorPoint(engine::Vec2(0, 0));
                bar->setPosition(0, 0);
                frame->addChild(bar, 1, TagHeroBar + slot);
            }
        }
        refreshHeroGrowth(slot);
    }
    engine::Node* next = ResultWindows::addNextButton(window, w / 2, 50, "quest_button_next_on.png", onNext);
    // Stays hidden while experience is being counted; grow shows it once nothing is owed, and
    // showSettled after a skip.
    if (next != nullptr)
        next->setVisible(false);
}

void ResultGrowth::refreshStatus()
{
    for (int slot = 0; slot < kSlots; ++slot)
        refreshHeroStatus(slot);
}

// Takes the level from m_LevelShown and not from the saved hero, so the lines follow the growth on
// screen. Until this runs after a level-up, the old values stand to the left of the arrows.
void ResultGrowth::refreshHeroStatus(int slot)
{
    engine::Node* levelWindow = window();
    const SPlaydataHero* hero = Playdata::getInstance()->getDataPartyHero(slot);
    if (levelWindow == nullptr || hero == nullptr)
        return;
    const std::array<std::string, 4> values = statusValues(*hero, m_LevelShown[at(slot)]);
    for (size_t line = 0; line < kStatusTags.size(); ++line)
        if (auto* label = dynamic_cast<engine::Label*>(levelWindow->getChildByTag(kStatusTags[line] + slot)))
            label->setString(std::string(kStatusNames[line]) + " : " + values[line]);
}

void ResultGrowth::refreshHeroGrowth(int slot)
{
    engine::Node* levelWindow = window();
    if (levelWindow == nullptr)
        return;
    const SHeroGrowth& growth = m_Growth[at(slot)];
    if (auto* needed = dynamic_cast<engine::Label*>(levelWindow->getChildByTag(TagHeroNeeded + slot)))
        needed->setString(std::to_string(growth.needed) + WindowLabels::localized("word_exp"));
    engine::Node* frame = levelWindow->getChildByTag(TagHeroBarFrame + slot);
    if (auto* bar =
            frame != nullptr ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(TagHeroBar + slot)) : nullptr)
        bar->setPercentage(ResultRules::growthPercent(growth));
}

// Clears the right side of a row, where the level-up stamp appears, and brings it back afterwards.
// Hiding the frame also hides the bar inside it.
void ResultGrowth::setGrowthVisible(int slot, bool visible)
{
    engine::Node* levelWindow = window();
    if (levelWindow == nullptr)
        return;
    for (int tag : {TagHeroNextTitle, TagHeroNeeded, TagHeroBarFrame})
        if (engine::Node* node = levelWindow->getChildByTag(tag + slot))
            node->setVisible(visible);
}

// Counts one step and returns true if some hero levelled up in it; m_LevelUp then tells showEffect
// which ones. While a whole step still fits below m_Max each hero is paid at most that step,
// otherwise all that is left is paid at once.
bool ResultGrowth::grow()
{
    engine::Node* levelWindow = window();
    // Cut to a whole number and at least 1, so small gains still move and the casts to uint32_t
    // lose nothing. A gain of 120 gives 2, a gain of 30 gives 1.
    const double step = std::max(1.0, static_cast<double>(static_cast<int>(m_Max / 50.0)));
    auto* counter =
        levelWindow != nullptr ? dynamic_cast<engine::Label*>(levelWindow->getChildByTag(TagExpCounter)) : nullptr;
    bool levelled = false;
    // With m_Max 125 the step is 2: the counter reaches 124, the next step would make 126, and the
    // other branch pays the last point. With m_Max 0 the first call goes straight there and
    // finishes.
    if (m_Shown + step <= m_Max) {
        playSe(SoundSeCountUp);
        m_Shown += step;
        if (counter != nullptr)
            counter->setString(SceneResultBase::formatNumber(m_Shown));
        for (int slot = 0; slot < kSlots; ++slot) {
            m_LevelUp[at(slot)] = false;
            if (!m_HasHero[at(slot)])
                continue;
            SHeroGrowth& growth = m_Growth[at(slot)];
            // Nothing to pay here, but the row may still be hidden from a level-up in an earlier
            // step. A hero already at its table's end keeps its debt until the closing branch or
            // settle clears it.
            if (growth.needed <= 0 || m_Owed[at(slot)] <= 0) {
                setGrowthVisible(slot, true);
                continue;
            }
            // Smaller gains run out earlier: 25 owed at a step of 10 is paid as 10, 10 and 5.
            const double given = std::min(step, m_Owed[at(slot)]);
            m_Owed[at(slot)] -= given;
            // A table's end stops the growth: what is left there is not owed any more.
            if (ResultRules::addGrowth(growth, static_cast<uint32_t>(given)) > 0) {
                Sound::getInstance()->stopSe(SoundSeCountUp);
                m_LevelUp[at(slot)] = true;
                // Only the number is raised here; the status lines keep the old level so that the
                // effect can show old and new side by side.
                m_LevelShown[at(slot)] = growth.level;
                setGrowthVisible(slot, false);
                levelled = true;
            }
            if (growth.needed <= 0)
                m_Owed[at(slot)] = 0;
            refreshHeroGrowth(slot);
            if (!m_LevelUp[at(slot)])
                setGrowthVisible(slot, true);
        }
    } else {
        for (int slot = 0; slot < kSlots; ++slot) {
            m_LevelUp[at(slot)] = false;
            if (!m_HasHero[at(slot)])
                continue;
            if (m_Owed[at(slot)] > 0) {
                SHeroGrowth& growth = m_Growth[at(slot)];
                // One payment can cross several levels, so the level before it is compared with
                // the level after it, and the hero gets a single effect for all of them.
                const int before = growth.level;
                ResultRules::addGrowth(growth, static_cast<uint32_t>(m_Owed[at(slot)]));
                m_Owed[at(slot)] = 0;
                refreshHeroGrowth(slot);
                if (growth.level > before) {
                    m_LevelUp[at(slot)] = true;
                    m_LevelShown[at(slot)] = growth.level;
                    setGrowthVisible(slot, false);
                    levelled = true;
                }
            } else {
                // This hero was paid off in an earlier step, so any level-up it had can now be
                // written into the status lines.
                refreshHeroStatus(slot);
                setGrowthVisible(slot, true);
            }
        }
        m_Shown = m_Max;
        if (counter != nullptr)
            counter->setString(SceneResultBase::formatNumber(m_Max));
    }
    // Checked after both branches, since the last debt can be paid by a whole step. A level-up in
    // that same step is still returned, so the caller has to look at the result even when the
    // growth is finished.
    if (finished()) {
        ResultWindows::showNextButton(levelWindow);
        Sound::getInstance()->stopSe(SoundSeCountUp);
        if (m_Host != nullptr)
            ResultWindows::removeTouchSkip(m_Host);
    }
    return levelled;
}

// The skip: pays every debt at once and returns true if that brings a level not shown so far. It
// writes no numbers; showSettled does that afterwards.
bool ResultGrowth::settle()
{
    bool levelled = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_LevelUp[at(slot)] = false;
        if (!m_HasHero[at(slot)])
            continue;
        SHeroGrowth& growth = m_Growth[at(slot)];
        if (m_Owed[at(slot)] > 0)
            ResultRules::addGrowth(growth, static_cast<uint32_t>(m_Owed[at(slot)]));
        m_Owed[at(slot)] = 0;
        // Must come before m_LevelShown is overwritten. A hero shown at 5 that ends at 8 gets one
        // effect; a level that grow has already announced does not count again.
        m_LevelUp[at(slot)] = m_LevelShown[at(slot)] < growth.level;
        m_LevelShown[at(slot)] = growth.level;
        if (m_LevelUp[at(slot)]) {
            setGrowthVisible(slot, false);
            levelled = true;
        }
    }
    m_Skipped = true;
    return levelled;
}

// Writes the final numbers and brings back the rows that settle hid. It relies on the levels and
// growth that settle leaves behind, so it has to come after it.
void ResultGrowth::showSettled()
{
    engine::Node* levelWindow = window();
    m_Shown = m_Max;
    if (auto* counter =
            levelWindow != nullptr ? dynamic_cast<engine::Label*>(levelWindow->getChildByTag(TagExpCounter)) : nullptr)
        counter->setString(SceneResultBase::formatNumber(m_Max));
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!m_HasHero[at(slot)])
            continue;
        refreshHeroStatus(slot);
        refreshHeroGrowth(slot);
        setGrowthVisible(slot, true);
    }
    ResultWindows::showNextButton(levelWindow);
}

// Plays the effect for the heroes marked in m_LevelUp. When it returns false nothing was started
// and onEnd will not be called, so the caller must go on by itself. onEnd runs once for each hero
// that levelled up, so with two of them it has to bear a second call.
bool ResultGrowth::showEffect(const std::function<void()>& onEnd)
{
    Sound::getInstance()->stopSe(SoundSeCountUp);
    engine::Node* levelWindow = window();
    bool any = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const SPlaydataHero* hero = Playdata::getInstance()->getDataPartyHero(slot);
        if (levelWindow == nullptr || hero == nullptr || !m_LevelUp[at(slot)])
            continue;
        any = true;
        // A leftover from the slot's last level-up would share the tags used below, and a lookup
        // by tag finds just one node.
        removeEffect(slot);
        const float d = kRowStep * static_cast<float>(slot);
        const float h = levelWindow->getContentSize().height;
        // m_LevelShown already holds the new level, so these are the values to the right of the
        // arrow.
        const std::array<std::string, 4> values = statusValues(*hero, m_LevelShown[at(slot)]);
        for (size_t line = 0; line < kStatusRows.size(); ++line) {
            const float y = h - kStatusRows[line] - d + 5;
            const int offset = kEffectTagStep * static_cast<int>(line);
            addLabel(levelWindow, "⇒", 18, engine::Vec2(0, 0.5f), 340, y, TagHeroArrow + offset + slot);
            addLabel(levelWindow, values[line], 18, engine::Vec2(0, 0.5f), 375, y, TagHeroNewValue + offset + slot)
                ->setTextColor(kNewValueColor);
        }
        auto ended = engine::CallFunc::create([onEnd] {
            if (onEnd)
                onEnd();
        });
        // Captures this, so the object must outlive the actions it starts. It is last in the
        // sequence because it removes the stamp, and a node removed with cleanup loses the rest of
        // its actions.
        auto removed = engine::CallFunc::create([this, slot] { removeEffect(slot); });
        engine::Sprite* stamp = CmUtil::getSprite("quest_levelup.png");
        if (stamp == nullptr) {
            // No stamp to show: the effect still ends, or the growth would wait for ever.
            levelWindow->runAction(engine::Sequence::create(engine::DelayTime::create(kEffectSeconds), ended, removed));
            continue;
        }
        stamp->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        stamp->setPosition(levelWindow->getContentSize().width - stamp->getContentSize().width / 2 - 20,
                           h - 230 - d + 5);
        // Invisible at first, so the stamp is not seen at its normal size before the sequence
        // blows it up to 4 times.
        stamp->setOpacity(0);
        levelWindow->addChild(stamp, 3, TagHeroStamp + slot);
        // Attached to the stamp, so it scales with it and goes when removeEffect takes the stamp
        // away.
        if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create("particle_level_up.plist")) {
            particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            particle->setScale(0.5f);
            particle->setPosition(stamp->getContentSize().width / 2, stamp->getContentSize().height / 2);
            stamp->addChild(particle, 1);
        }
        // The stamp shrinks from 4 times to its own size while fading in over 0.5, stays for 3,
        // then reports its end and is removed.
        stamp->runAction(engine::Sequence::create(
            engine::CallFunc::create([] { playSe(SoundSeLevelUp); }), engine::DelayTime::create(0.0001f),
            engine::ScaleTo::create(0.0001f, 4),
            engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.5f, 1), 2.5f),
                                  engine::FadeIn::create(0.5f)),
            engine::DelayTime::create(3), ended, removed));
    }
    if (!any)
        return false;
    // One burst from the bottom middle of the overlay for the whole party, however many heroes
    // levelled up.
    engine::Node* overlay = m_Host != nullptr ? m_Host->getOverlayLayer() : nullptr;
    if (engine::ParticleSystemQuad* particle =
            overlay != nullptr ? engine::ParticleSystemQuad::create("particle_high_score.plist") : nullptr) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(overlay->getContentSize().width / 2, 0);
        overlay->addChild(particle, 1);
    }
    return true;
}

void ResultGrowth::removeEffects()
{
    for (int slot = 0; slot < kSlots; ++slot)
        removeEffect(slot);
}

// Builds the tags with the same formula as showEffect, so the two have to change together.
void ResultGrowth::removeEffect(int slot)
{
    engine::Node* levelWindow = window();
    if (levelWindow == nullptr)
        return;
    for (int line = 0; line < 4; ++line) {
        levelWindow->removeChildByTag(TagHeroArrow + kEffectTagStep * line + slot, true);
        levelWindow->removeChildByTag(TagHeroNewValue + kEffectTagStep * line + slot, true);
    }
    if (engine::Node* stamp = levelWindow->getChildByTag(TagHeroStamp + slot)) {
        // The stamp's own action may be the caller.
        engine::RefPtr<engine::Node> keep(stamp);
        stamp->removeFromParentAndCleanup(true);
    }
}

} // namespace velorin
