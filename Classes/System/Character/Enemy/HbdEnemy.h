#pragma once

// The battle figure of one enemy: a status machine, an attack run at a target hero, a movement
// pattern, reactions, its skill, knock-back and push-back, the confusion marker, the mimic
// transformation, its drop and its death action.

#include "System/Character/HbdCharacter.h"
#include "Utility/kputil/Timer.h"
#include "VelorinEngine/VleEnums.h"

#include <utility>

namespace engine {
class Action;
class FiniteTimeAction;
} // namespace engine
class EnemySkill;
class Skill;

class Enemy : public Character {
public:
    static constexpr int kCriticalBannerTagBase = 2610011;
    static constexpr int kMarkerTagBase = 22000;
    static constexpr int kMarkerParticleTag = 10000;
    static constexpr int kAuraTag = 2600004;
    static constexpr float kKnockBackSpeed = 25.0f;
    static constexpr float kBossPushBackCeiling = 750.0f;
    // Below this y a figure that walked off has left the field for good.
    static constexpr float kWalkedOffY = -568.0f;

    ~Enemy() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void showHitPointEffect(int value, bool critical) override;
    void damageUpdate() override;
    bool isDead() const override
    {
        return m_EnemyData.status == EnemyStatusDead || m_EnemyData.status == EnemyStatusDeadAction;
    }
    std::string getFaceFileName(EFaceType type) const override;

    virtual bool getCriticalEffect() const { return m_CriticalEffect; }
    virtual void setCriticalEffect(bool on) { m_CriticalEffect = on; }
    virtual bool getExpGrant() const { return m_ExpGrant; }
    virtual void setExpGrant(bool on) { m_ExpGrant = on; }
    virtual bool isBoss() const = 0;
    virtual void moveUpdate();

    bool init(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);

    void move() { m_EnemyData.status = EnemyStatusMove; }
    void aura();
    void waitSkill() { m_EnemyData.status = EnemyStatusSkillWait; }
    void finishSkill();
    void attackReaching();
    void piyo();
    void piyoFinish() { m_EnemyData.status = EnemyStatusReturn; }
    void attackBack() { m_EnemyData.hitSts = HitStsBack; }
    void attackFinish();
    void moveResume();
    void reaction() { m_EnemyData.status = EnemyStatusReaction; }
    void defence() { m_EnemyData.status = EnemyStatusDefence; }
    void moveGameOver();
    void setState(EEnemyStatus status) { m_EnemyData.status = status; }
    EEnemyStatus getState() const { return m_EnemyData.status; }
    void setHitSts(EHitSts hit) { m_EnemyData.hitSts = hit; }

    void attack();
    void runSkill();
    void procReaction();
    void knockBack(const engine::Vec2& direction);
    const velorinengine::SEnemyReaction* getTriggerReaction(velorinengine::EEnemyReactionTrigger trigger);
    // (kind, number): (1, consumable), (2, material) or (0, -1) when nothing drops.
    std::pair<int, int> getDeadItem(const velorinengine::SItemRate& rates);
    void visibleWarningMarker(bool show);
    void showSkillName(Skill* skill);
    using Character::showDamageEffect;
    void showDamageEffect(bool critical);

    void setTargetHero(Hero* hero) { m_EnemyData.targetHero = hero; }
    void setTargetHeroPoint();
    void setIsTarget(bool on) { m_EnemyData.isTarget = on; }
    void setCounterAttack(bool on) { m_CounterAttack = on; }
    void setReaction(const velorinengine::SEnemyReaction* reaction) { m_Reaction = reaction; }
    void setActionCallBack(engine::FiniteTimeAction* callback);
    void setHeadrY(float y) { m_HeadrY = y; }
    float getHeadrY() const { return m_HeadrY; }
    void setTagIndex(int index) { m_TagIndex = index; }
    int getTagIndex() const { return m_TagIndex; }
    void setEnemyDataSkillWinNode(engine::Node* node) { m_EnemyData.skillWindowNode = node; }
    engine::Node* getEnemyDataSkillWinNode() const { return m_EnemyData.skillWindowNode; }
    void setEnemySpeed(float speed);
    void setDefaultSpeed(float speed) { m_DefaultSpeed = speed; }
    float getSpeed() const { return m_Speed; }
    EnemySkill* getSkill() const { return m_Skill; }
    int getMyCost() const;
    const velorinengine::SEnemyInfo* getSEnemyParameter() const { return m_EnemyInfo; }
    SEnemyData getEnemyData() const { return m_EnemyData; }
    // Milliseconds since its last knock-back ended, on its own stopwatch (the time it keeps).
    float getMillisSinceKnockBack() const { return nowMillis() - m_EnemyData.knockBackEndTime; }
    std::string getBookFileName() const;
    const velorinengine::SEnemyAction& getMovement() const { return m_Movement; }
    float getKnockBackDistance() const { return m_KnockBackDistance; }
    float getPushBackLeft() const { return m_PushBackLeft; }
    float getStepX() const { return m_StepX; }

    void setAction();
    void resetMotion();
    void setEnemyMove();
    void setEnemyWait();
    // Nothing it does can be seen or counted any more: its death action is over, or it walked
    // off below the field. The per-frame work skips it.
    bool isSettled() const;
    // Nothing of the enemy runs this frame: the party's special attack holds it, or it settled.
    bool isHeld() const;
    // Takes the figure off the field together with what it keeps beside itself on the field
    // (its confusion marker and its skill's window).
    void leaveField();

protected:
    Enemy() = default;
    // Creation of an enemy that walks by its movement pattern from the start.
    template <class Kind>
    static Kind* createWalking(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level)
    {
        auto* enemy = new Kind();
        if (!enemy->init(info, point, speed, level)) {
            delete enemy;
            return nullptr;
        }
        enemy->autorelease();
        enemy->setAction();
        enemy->move();
        return enemy;
    }
    // Enemy::init and the subclass's HP bar.
    bool initWithHpBar(const velorinengine::SEnemyInfo& info, const engine::Vec2& point, float speed, int level);
    // The shared tail of every enemy's frame: animation, actions, damage, windows, banners.
    void enemyFrame(float dt);
    void patternMove(EEnemyStatus status);
    void actionUpdate();
    void effectUpdate();
    void procAttackBeforeMove();
    void procAttackAfterMove();
    void procPiyoMove();
    void mimicUpdate();
    void reactionEffect();
    void imageUpdate();
    void showAuraEffect(bool isSkill);
    void auraFinish();
    void setKnockBackAction();
    engine::Action* getAction();
    void stopMovementAction();
    float nowMillis() const { return static_cast<float>(m_Timer.getMSec()); }
    // A boss pauses all its actions where another enemy only stops its movement.
    virtual void holdMovement();
    // The HP bar over the figure's head.
    void buildHeadHpBar(const char* frameName, const char* gaugeName);
    // What the enemy keeps beside itself on its parent, null once gone from there: its
    // confusion marker and the oldest of its critical banners still shown.
    engine::Node* marker() const;
    engine::Node* criticalBanner();

    bool m_CriticalEffect = false;
    bool m_ExpGrant = false;
    const velorinengine::SEnemyInfo* m_EnemyInfo = nullptr;
    SEnemyData m_EnemyData;
    Timer m_Timer;
    EnemySkill* m_Skill = nullptr;
    float m_Speed = 0.0f;
    float m_KnockBackDistance = 200.0f;
    float m_StepX = 0.0f;
    float m_KnockBackSpeed = kKnockBackSpeed;
    float m_DefaultSpeed = 0.0f;
    float m_HeadrY = 0.0f;
    bool m_CounterAttack = false;
    float m_PiyoRise = 0.0f;
    engine::Vec2 m_KnockBackDirection;
    std::string m_FileName;
    velorinengine::SEnemyAction m_Movement;
    engine::Action* m_MovementAction = nullptr; // retained
    float m_PushBackLeft = 0.0f;
    float m_LastPushTime = 0.0f;
    engine::FiniteTimeAction* m_ActionCallBack = nullptr; // retained
    int32_t m_Count = 0;
    bool m_MovingFactor = false;
    const velorinengine::SEnemyReaction* m_Reaction = nullptr;
    int m_TagIndex = -1;
    bool m_ReactionEffectDone = false;
    engine::RefPtr<engine::Node> m_Marker;
    engine::RefPtr<engine::Node> m_CriticalBanner;
};
