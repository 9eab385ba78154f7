/*
 * Moves one skill effect across the play area and tests it against rivals. A part is created with
 * its record and its own copies of both sides, and start() then gives it the effect without which
 * update() does nothing. Each update moves the part, marks it for deletion once it is outside the
 * bounds, and otherwise runs the hit test for area and screen targets. Hits go to the listener,
 * while the hit list and hit count carry over from frame to frame.
 */
#include "System/Skill/HbdSkillPart.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdCharacter.h"
#include "System/HbdEffect.h"
#include "System/Skill/HbdSkillListener.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include <algorithm>

using namespace velorinengine;

SkillPart* SkillPart::create(const SSkillPartParameter& info, const engine::Size& size,
                             const std::vector<Character*>& friends, const std::vector<Character*>& rivals,
                             SkillListener* listener)
{
    auto* part = new SkillPart();
    if (!part->init(info, size, friends, rivals, listener)) {
        delete part;
        return nullptr;
    }
    part->autorelease();
    return part;
}

bool SkillPart::init(const SSkillPartParameter& info, const engine::Size& size, const std::vector<Character*>& friends,
                     const std::vector<Character*>& rivals, SkillListener* listener)
{
    if (!engine::Node::init())
        return false;
    // Only the address is kept, so the record must outlive the part. The two figure lists are
    // copied, but the figures in them are plain pointers.
    m_Info = &info;
    m_Size = size;
    m_Friends = friends;
    m_Rivals = rivals;
    m_Listener = listener;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(size.width * 0.5f, size.height * 0.5f);
    return true;
}

SkillPart::~SkillPart() = default;

void SkillPart::visitReferences(void (*visit)(const engine::Node* node, void* context), void* context) const
{
    for (const auto* list : {&m_Friends, &m_Rivals, &m_HitList})
        for (const Character* figure : *list)
            visit(figure, context);
}

void SkillPart::onEnter()
{
    engine::Node::onEnter();
    scheduleUpdate();
}

void SkillPart::onExit()
{
    unscheduleUpdate();
    engine::Node::onExit();
}

bool SkillPart::start(const Callback& durationCallback, const Callback& finishCallback)
{
    if (m_Info->effect.no <= 0)
        return false;
    const SEffectInfo* info = VleIF::getInstance()->getEffectInfo(m_Info->effect.no);
    // The lambda holds its own copy of the callback, because the reference passed to start() may
    // be gone when the duration ends.
    m_Effect = Effect::create(this, getContentSize(), m_Info->effect, info, [durationCallback](Effect*) {
        if (durationCallback)
            durationCallback();
    });
    if (m_Effect == nullptr) {
        KPLOG("effect %d of a skill part cannot be shown", m_Info->effect.no);
        return false;
    }
    m_Effect->start(finishCallback);
    return true;
}

void SkillPart::restart(const Callback& finishCallback)
{
    // The same effect runs again, so position, hit list and hit count are not reset. Without an
    // effect the finish callback is not called.
    if (m_Effect != nullptr)
        m_Effect->start(finishCallback);
}

bool SkillPart::checkCollisionLimit(Character* character) const
{
    return std::find(m_HitList.begin(), m_HitList.end(), character) == m_HitList.end();
}

bool SkillPart::checkCollisionLimit() const
{
    // A limit of 0 means unlimited. With a limit of 2, counts 0 and 1 pass and 2 stops further
    // hits.
    return m_Info->limit == 0 || m_HitCount < m_Info->limit;
}

bool SkillPart::checkCollisionFriend() const
{
    return m_Info->target == TargetSelf || m_Info->target == TargetParty || m_Info->target == TargetAll;
}

bool SkillPart::checkCollisionRival() const
{
    // This range test depends on the order of the target enum values.
    return m_Info->target >= TargetEnemy && m_Info->target <= TargetScreen;
}

void SkillPart::addCollisionLimitCnt(bool perFrame)
{
    const bool countsPerFrame =
        m_Info->target == TargetParty || m_Info->target == TargetEnemies || m_Info->target == TargetAll;
    if (countsPerFrame == perFrame)
        ++m_HitCount;
}

void SkillPart::update(float)
{
    if (m_Effect == nullptr || m_UpdateFinish || m_DeleteSkillPart ||
        BattleServices::current().isSpecialAttackRunning())
        return;
    // The vector is added per update and not scaled by time: a vectorX of 3 moves the part 30
    // units in 10 updates.
    setPosition(getPosition() + engine::Vec2(m_Info->effect.vectorX, m_Info->effect.vectorY));
    KPLOG("vectorX=%f", m_Info->effect.vectorX);
    const engine::Vec2 world = convertToWorldSpace(getAnchorPointInPoints());
    // The bounds are exclusive, so x at exactly 1208 is already outside. The part is only flagged
    // here, and the flag ends its movement and hit tests.
    if (!(world.x > -568.0f && world.x < 1208.0f && world.y > -568.0f && world.y < 1704.0f)) {
        m_DeleteSkillPart = true;
        return;
    }
    if (m_Info->target == TargetArea || m_Info->target == TargetScreen)
        scanRivals(world);
}

void SkillPart::scanRivals(const engine::Vec2& worldPoint)
{
    if (!checkCollisionLimit())
        return;
    Math* math = Math::getInstance();
    // The casts drop the fraction of the summed offsets: 10 plus 2.7 gives 12.
    const engine::Rect own = math->makeRect(
        m_Effect->getNowContentSize(), worldPoint, m_Effect->getAnchorPoint(), m_Effect->getNowCollisionRate(),
        static_cast<int>(static_cast<float>(m_Info->effect.offsetX) + m_Effect->getNowCollisionOffset().x),
        static_cast<int>(static_cast<float>(m_Info->effect.offsetY) + m_Effect->getNowCollisionOffset().y));
    for (Character* rival : m_Rivals) {
        if (!checkCollisionLimit())
            break;
        // A fallen rival stays in the copy of the list but can no longer be hit or use up the limit.
        if (rival == nullptr || rival->isDead() || !checkCollisionLimit(rival))
            continue;
        const SCharInfo& info = rival->getCharInfo();
        if (!own.intersectsRect(
                math->makeRect(rival, info.collisionRate, info.collisionOffsetX, info.collisionOffsetY)))
            continue;
        // Recorded before the listener is told, so the hit already counts during the callback. The
        // list is not cleared between frames, so a rival is hit at most once per part.
        m_HitList.push_back(rival);
        addCollisionLimitCnt(false);
        if (m_Listener != nullptr)
            m_Listener->onCollision(this, rival);
    }
    addCollisionLimitCnt(true);
}
