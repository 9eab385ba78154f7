/*
 * Gives a sprite its directional animation, hit points, status bonuses and on-screen feedback.
 * init picks a first picture, lists the animation frames and fills the hit points; update then
 * advances the animation, drawing order, gauge and invincibility every frame. Damage and healing
 * pass through applyDamageEntry into m_NowHitPoint, and the gauge catches up when setHpGauge next
 * compares it with m_ShownHitPoint. Changes to the status effects recompute a bonus that the
 * getters add to the base values. The bar must be built before initHpBar can set its first state.
 */
#include "System/Character/HbdCharacter.h"

#include "System/Battle/HbdBattleServices.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

const char* directionSuffix(ECharDirection direction)
{
    switch (direction) {
    case CharDirDown: return "_d";
    case CharDirLeft: return "_l";
    case CharDirRight: return "_r";
    case CharDirUp: return "_u";
    default: return "";
    }
}

} // namespace

// setStatusEffect schedules a callback that captures this, so no action may outlive the character.
Character::~Character()
{
    engine::Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Character::onEnter()
{
    engine::Sprite::onEnter();
}

void Character::onExit()
{
    engine::Sprite::onExit();
}

// With the name "hero", direction left and number 3 this gives "hero_l_seq3.png"; with sub
// "attack" it gives "hero_attack_l_seq3.png". The sheets must follow this scheme exactly, as
// frames are found by name alone.
std::string Character::frameName(ECharDirection direction, int number, const std::string& sub) const
{
    std::string name = m_Name;
    if (!sub.empty())
        name += "_" + sub;
    return name + directionSuffix(direction) + "_seq" + std::to_string(number) + ".png";
}

bool Character::init(const velorinengine::SCharInfo& info, const std::string& name, ECharDirection direction)
{
    m_Name = name;
    m_CharDirection = direction;
    bool ok = false;
    // Without a direction there is no picture to start from, so init fails.
    if (direction != CharDirNone) {
        velorinengine::VleManager::getInstance()->loadTexture(name);
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        engine::SpriteFrame* still = cache->getSpriteFrameByName(frameName(direction, 0));
        // Number 0 is the standing picture; a sheet without one starts from the first walking
        // frame.
        if (still == nullptr)
            still = cache->getSpriteFrameByName(frameName(direction, 1));
        if (still != nullptr && initWithSpriteFrame(still)) {
            // The position is the middle of the bottom edge, so y is where the character stands.
            // The drawing order in update depends on this.
            setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            m_CharInfo = info;
            ok = setupChar(name);
        }
    }
    // getMaxHitPoint caps by m_CharInfo.limitHp, so this has to follow the copy of info. Both
    // values start equal, which tells setHpGauge that nothing has changed yet.
    m_ShownHitPoint = m_NowHitPoint = getMaxHitPoint();
    return ok;
}

// Builds one frame list per direction, numbered from 1 up to the first gap: with frames 1, 2 and 4
// only 1 and 2 are listed. The still frame 0 is not included. A missing plist leaves the earlier
// lists untouched, while an unreadable one leaves them empty, which stops update from doing
// anything.
bool Character::setupChar(const std::string& name, const std::string& sub)
{
    const std::string plist = name + ".plist";
    if (!engine::FileUtils::shared().isFileExist(plist))
        return false;
    m_FrameLists.clear();
    std::vector<std::string> keys;
    if (!engine::SpriteFrameCache::readFrameKeys(plist, keys)) {
        KPLOG("frames missing in %s", plist.c_str());
        return false;
    }
    const std::unordered_set<std::string> present(keys.begin(), keys.end());
    for (ECharDirection direction : {CharDirDown, CharDirLeft, CharDirRight, CharDirUp}) {
        std::vector<std::string>& list = m_FrameLists[direction];
        for (int n = 1; present.count(frameName(direction, n, sub)) != 0; ++n)
            list.push_back(frameName(direction, n, sub));
    }
    return true;
}

void Character::showStillFrame(int number)
{
    const std::string still = frameName(m_CharDirection, number);
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(still))
        setSpriteFrame(still);
}

void Character::stopAnime()
{
    // m_FrameIndex is kept, so a later animation goes on from where this one stopped.
    m_Animating = false;
    showStillFrame(0);
}

// Null means setupChar has made no list for this direction; a direction without frames gives an
// empty list, so callers must check both.
const std::vector<std::string>* Character::getFrameList(ECharDirection direction) const
{
    const auto found = m_FrameLists.find(direction);
    return found == m_FrameLists.end() ? nullptr : &found->second;
}

void Character::update(float)
{
    // Without frame lists the drawing order, gauge and invincibility tick are skipped as well.
    if (m_FrameLists.empty())
        return;
    // The old count is compared before it is raised, so a picture changes every kAnimInterval + 2
    // frames. While the animation is off the counter stands still.
    if (m_Animating && m_AnimCounter++ > kAnimInterval) {
        m_AnimCounter = 0;
        const std::vector<std::string>* list = getFrameList(m_CharDirection);
        if (list != nullptr && list->size() == 1) {
            setSpriteFrame(list->front());
        } else if (list != nullptr && list->size() >= 2) {
            // The index carries over when the direction changes, and the new list may be shorter:
            // index 5 in a list of three becomes 2.
            const int index = std::clamp<int>(m_FrameIndex, 0, static_cast<int>(list->size()) - 1);
            const std::string& shown = (*list)[static_cast<size_t>(index)];
            if (!shown.empty() && engine::SpriteFrameCache::getInstance()->hasSpriteFrame(shown))
                setSpriteFrame(shown);
            // Plays the list back and forth without repeating the end frames: three frames are
            // shown as 0, 1, 2, 1, 0, 1. The direction flips as soon as the next index is the last
            // or the first one.
            m_FrameIndex = index + (m_Backward ? -1 : 1);
            if (m_FrameIndex + 1 >= static_cast<int>(list->size()))
                m_Backward = true;
            if (m_FrameIndex <= 0)
                m_Backward = false;
        }
    }
    if (m_UpdateZorder) {
        // A character lower on the screen is drawn in front: y 372 gives 3764, y 686 gives 3450.
        // The order is set only when it differs, which spares the parent needless sorting.
        const int z = static_cast<int>(1136.0f - getPositionY() + 3000.0f);
        if (z != getLocalZOrder())
            setLocalZOrder(z);
    }
    setHpGauge();
    if (m_StatusEffects.tickInvincible())
        updateStatusEffect();
}

// The sum is made in 64 bits so a large bonus can't overflow. A base of 900 with a bonus of 300
// and a limit of 1000 gives 1000. The result can be 0, so code dividing by it has to check first.
int32_t Character::getMaxHitPoint() const
{
    int64_t max = static_cast<int64_t>(m_MaxHitPoint) + m_StatusEffects.bonus().hp;
    max = std::min<int64_t>(max, m_CharInfo.limitHp);
    return static_cast<int32_t>(std::max<int64_t>(max, 0));
}

// Adds a signed change instead of assigning a value: 50 hit points with -80 become 0, not -30. The
// 64-bit sum keeps extreme changes from wrapping.
void Character::setNowHitPoint(int delta)
{
    const int64_t next = static_cast<int64_t>(m_NowHitPoint) + delta;
    if (delta < 0)
        m_NowHitPoint = static_cast<int32_t>(std::max<int64_t>(next, 0));
    else
        m_NowHitPoint = static_cast<int32_t>(std::min<int64_t>(next, m_MaxHitPoint));
}

int32_t Character::getNowAttackPoint() const
{
    // The bonus may be negative, hence the lower bound; 9900 with a bonus of 300 is held at 9999.
    return std::clamp<int32_t>(m_AttackPoint + m_StatusEffects.bonus().attack, 0, 9999);
}

int32_t Character::getNowDeffencePoint() const
{
    return std::clamp<int32_t>(m_DeffencePoint + m_StatusEffects.bonus().defence, 0, 9999);
}

float Character::getNowCriticalRate() const
{
    return std::clamp(m_CriticalRate + m_StatusEffects.bonus().critical, 0.0f, 100.0f);
}

// The result has a length of 10 whatever the distance: from (0, 0) to (30, 40) it is about (6, 8).
// Two equal points give (10, 0), since atan2(0, 0) is 0.
engine::Vec2 Character::getAttackSpeed(const engine::Vec2& from, const engine::Vec2& to)
{
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    return engine::Vec2(10.0f * std::cos(angle), 10.0f * std::sin(angle));
}

// seconds matters only for invincibility; other kinds ignore it here. The returned id is what
// delStatusEffect needs to end the effect early.
int Character::setStatusEffect(SStatusEffectData& data, int seconds)
{
    const int id = m_StatusEffects.add(data);
    if (data.kind == StatusEffectInvincible) {
        // Zero schedules no removal action. Otherwise the callback holds the id rather than data,
        // which belongs to the caller and may be gone by then.
        if (seconds != 0) {
            runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(seconds)),
                                               engine::CallFunc::create([this, id] { delStatusEffect(id); })));
        }
        m_StatusEffects.armInvincible(id, seconds);
    }
    updateStatusEffect();
    return id;
}

void Character::delStatusEffect(long id)
{
    if (m_StatusEffects.remove(id))
        updateStatusEffect();
}

void Character::updateStatusEffect()
{
    m_StatusEffects.recompute(m_AttackPoint, m_DeffencePoint, m_CriticalRate);
}

// Runs each frame. It first brings the gauge's width and colour up to date, then decides whether
// the bar is seen. m_HpBarControl is either -1, where full health leaves the visibility alone, or
// the ratio from which the bar hides itself.
void Character::setHpGauge()
{
    if (m_HpGauge == nullptr || m_HpBarFrame == nullptr)
        return;
    const int32_t max = getMaxHitPoint();
    float ratio = 0.0f;
    if (m_NowHitPoint == m_ShownHitPoint) {
        ratio = max > 0 ? static_cast<float>(m_ShownHitPoint) / static_cast<float>(max) : 0.0f;
    } else {
        m_ShownHitPoint = m_NowHitPoint;
        ratio = max > 0 ? static_cast<float>(m_NowHitPoint) / static_cast<float>(max) : 0.0f;
        m_HpGauge->setScaleX(ratio);
        // 45 of 100 is orange and 19 is red; exactly 20 is still orange because the comparison is
        // strict.
        m_HpGauge->setColor(ratio < 0.2f   ? engine::Color3B(255, 0, 0)
                            : ratio < 0.5f ? engine::Color3B(255, 176, 0)
                                           : engine::Color3B(0, 255, 63));
    }
    float threshold = 1.0f;
    if (m_HpBarControl == -1.0f) {
        if (ratio >= 1.0f)
            return;
    } else {
        threshold = m_HpBarControl;
        if (ratio >= threshold) {
            // The ratio stays above the threshold for many frames, so the flag lets only the first
            // of them queue the delayed hide.
            if (!m_HpBarHidePending) {
                m_HpBarHidePending = true;
                m_HpBarFrame->runAction(
                    engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Hide::create()));
            }
            return;
        }
    }
    if (m_NowHitPoint < 1) {
        m_HpGauge->setVisible(false);
        m_HpBarFrame->setVisible(false);
    } else if (m_IsEnableHpBar) {
        if (ratio < threshold) {
            // A hide queued less than half a second ago may still be waiting; unless it is
            // stopped, the bar would vanish just after new damage. Clearing the flag lets the next
            // recovery queue a fresh one.
            m_HpBarHidePending = false;
            m_HpBarFrame->stopAllActions();
            m_HpGauge->stopAllActions();
            m_HpBarFrame->setVisible(true);
            m_HpGauge->setVisible(true);
            m_HpBarFrame->setOpacity(255);
            m_HpGauge->setOpacity(255);
        }
    } else {
        m_HpBarFrame->setVisible(false);
    }
}

// Resets the bar to its full, green look. Subclasses must set m_HpBarControl before calling this,
// as it decides whether the bar starts visible.
void Character::initHpBar()
{
    if (m_HpGauge != nullptr)
        m_HpGauge->setColor(engine::Color3B(0, 255, 63));
    m_ShownHitPoint = getMaxHitPoint();
    if (m_HpBarFrame != nullptr)
        m_HpBarFrame->setVisible(m_HpBarControl == -1.0f);
}

void Character::setHpBarVisible(bool visible)
{
    if (m_HpBarFrame != nullptr)
        m_HpBarFrame->setVisible(visible);
}

void Character::showDamageEffect(engine::Sprite* effect)
{
    if (effect == nullptr)
        return;
    effect->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(effect, static_cast<int>(getGlobalZOrder() + 1), kDamageEffectTag);
    effect->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
}

// The sign only picks the colour, red for loss and green for gain; the digits show the absolute
// value. Zero is white, which is how a blocked hit appears.
void Character::showHitPointEffect(int value, bool critical)
{
    engine::Label* label = engine::Label::createWithBMFont("number_00.fnt", std::to_string(std::abs(value)));
    if (label == nullptr)
        return;
    label->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.25f);
    label->setColor(value < 0   ? engine::Color3B(255, 0, 0)
                    : value > 0 ? engine::Color3B(0, 255, 0)
                                : engine::Color3B(255, 255, 255));
    label->setTag(kHitNumberTag);
    label->setOpacity(0);
    addChild(label);
    engine::FiniteTimeAction* appear = engine::FadeIn::create(0.01f);
    // A critical number swells to three times its size while fading in, and starts to drift only
    // when that is done.
    if (critical)
        appear = engine::Spawn::create(appear, engine::ScaleTo::create(0.2f, 3.0f));
    // Subtracting 50 spreads the numbers to both sides: a draw of 80 drifts 30 to the right, one
    // of 20 drifts 30 to the left.
    const float drift = static_cast<float>(BattleServices::current().cosmeticInt(100));
    label->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), appear,
                                              engine::MoveBy::create(0.6f, engine::Vec2(drift - 50.0f, 50.0f)),
                                              engine::RemoveSelf::create()));
}

void Character::applyDamageEntry(const SDamageData& entry)
{
    // Invincibility stops only losses; healing still goes through.
    if (entry.value < 0 && getNowInvincibles()) {
        showHitPointEffect(0, entry.critical);
        return;
    }
    showHitPointEffect(entry.value, entry.critical);
    setNowHitPoint(entry.value);
}

engine::Node* Character::parentChild(int tag) const
{
    return getParent() != nullptr ? getParent()->getChildByTag(tag) : nullptr;
}

void Character::endEffect(engine::Node* node)
{
    if (node != nullptr)
        node->removeFromParent();
}

void Character::endSkillName()
{
    if (m_SkillWindowNode != nullptr)
        m_SkillWindowNode->removeChildByTag(kSkillNameTag);
}

bool Character::buildHpBar(const char* frameName, const char* gaugeName)
{
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName(frameName);
    engine::Sprite* gauge = engine::Sprite::createWithSpriteFrameName(gaugeName);
    // Both sprites are needed; if either is missing, nothing is attached and the members keep
    // their values.
    if (frame == nullptr || gauge == nullptr)
        return false;
    frame->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    frame->setTag(kHpBarFrameTag);
    // Anchored on the left, the gauge shrinks towards its left end when setHpGauge scales it.
    gauge->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    gauge->setPosition(5.0f, frame->getContentSize().height * 0.5f);
    gauge->setTag(kHpGaugeTag);
    // As a child of the frame, the gauge moves and disappears with it.
    frame->addChild(gauge, 1);
    addChild(frame, 1);
    m_HpBarFrame = frame;
    m_HpGauge = gauge;
    return true;
}

// Opens the window towards the middle of the screen: to the left for a character right of x 320,
// else to the right. For a sprite 100 wide its anchor is at x -30 or 30. The returned node removes
// itself after 0.7 seconds, or sooner through endSkillName, so callers must not keep the pointer.
engine::Node* Character::showSkillNameWindow(const std::string& textKey, float y)
{
    if (m_SkillWindowNode == nullptr)
        return nullptr;
    const bool onRight = getPositionX() > 320.0f;
    engine::Scale9Sprite* window = engine::Scale9Sprite::createWithSpriteFrameName(
        onRight ? "quest_skillnamebg_l.png" : "quest_skillnamebg_r.png", engine::Rect(49, 25, 2, 20));
    if (window == nullptr)
        return nullptr;
    const engine::Size& size = getContentSize();
    window->setAnchorPoint(onRight ? engine::Vec2(1.0f, 0.5f) : engine::Vec2(0.0f, 0.5f));
    window->setPosition(onRight ? -(size.width * 0.5f - 20.0f) : size.width * 0.5f - 20.0f, y);
    window->setTag(kSkillNameTag);
    engine::Label* label =
        engine::Label::createWithSystemFont(Localization::getInstance()->getString(textKey), "MTLmr3m", 24);
    if (label != nullptr) {
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(onRight ? 20.0f : 40.0f, 24.0f);
        window->addChild(label);
        // The width follows the text: a label 120 wide makes a window of 180, with room for the
        // left inset of 20 or 40.
        window->setContentSize(engine::Size(label->getContentSize().width + 60.0f, 75.0f));
    }
    m_SkillWindowNode->addChild(window);
    window->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::RemoveSelf::create()));
    return window;
}
