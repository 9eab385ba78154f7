#pragma once

// The animated figure of every hero, enemy and town person: frames by facing direction, hit
// points, attack, defence and critical rate with status-effect bonuses, a queue of hit-point
// changes that the subclass takes at its own pace, and an optional HP bar.

#include "System/Battle/HbdDamageQueue.h"
#include "System/Battle/HbdStatusEffects.h"
#include "System/Character/HbdCharacterTypes.h"
#include "VelorinEngine/VleCharInfo.h"
#include "engine/Sprite.h"

#include <map>
#include <string>
#include <vector>

class Character : public engine::Sprite {
public:
    static constexpr int kHpBarFrameTag = 2500001;
    static constexpr int kHpGaugeTag = 2500002;
    static constexpr int kDamageEffectTag = 100;
    static constexpr int kHitNumberTag = 200;
    static constexpr int kSkillNameTag = 2600001;
    static constexpr int kAnimInterval = 20;

    ~Character() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    virtual ECharDirection getCharDirection() const { return m_CharDirection; }
    virtual void setCharDirection(ECharDirection direction) { m_CharDirection = direction; }
    virtual bool getUpdateZorder() const { return m_UpdateZorder; }
    virtual void setUpdateZorder(bool on) { m_UpdateZorder = on; }
    virtual bool getIsEnableHpBar() const { return m_IsEnableHpBar; }
    virtual void setIsEnableHpBar(bool on) { m_IsEnableHpBar = on; }
    virtual bool getIsSkillFire() const { return m_IsSkillFire; }
    virtual void setIsSkillFire(bool on) { m_IsSkillFire = on; }
    virtual float getHpBarControl() const { return m_HpBarControl; }
    virtual void setHpBarControl(float control) { m_HpBarControl = control; }
    virtual void showDamageEffect(engine::Sprite* effect);
    virtual void showHitPointEffect(int value, bool critical);
    virtual void showItemEffect(const velorinengine::SEffectSetting&) {}
    virtual void damageUpdate() {}
    virtual bool isDead() const = 0;
    virtual std::string getFaceFileName(EFaceType type) const = 0;
    virtual void initHpBar();

    bool init(const velorinengine::SCharInfo& info, const std::string& name, ECharDirection direction);
    bool setupChar(const std::string& name, const std::string& sub = "");
    void startAnime() { m_Animating = true; }
    void stopAnime();
    void clearSpriteAnime() { m_FrameLists.clear(); }

    int32_t getNowHitPoint() const { return m_NowHitPoint; }
    int32_t getMaxHitPoint() const;
    void setNowHitPoint(int delta);
    int32_t getNowAttackPoint() const;
    int32_t getNowDeffencePoint() const;
    float getNowCriticalRate() const;
    bool getNowInvincibles() const { return m_Invincible || m_StatusEffects.bonus().invincible; }
    void setInvincible(bool on) { m_Invincible = on; }

    // The figure's own copy of its master stats: the tutorial may change the collision rate of
    // one figure without touching the shared master-data record.
    velorinengine::SCharInfo& getCharInfo() { return m_CharInfo; }
    const velorinengine::SCharInfo& getCharInfo() const { return m_CharInfo; }
    const engine::Vec2& getAttackStartPos() const { return m_AttackStartPos; }
    const engine::Vec2& getAttackEndPos() const { return m_AttackEndPos; }
    void setSkillTarget(Character* target) { m_SkillTarget = target; }
    Character* getSkillTarget() const { return m_SkillTarget; }
    void setSkillWindowNode(engine::Node* node) { m_SkillWindowNode = node; }
    engine::Node* getSkillWindowNode() const { return m_SkillWindowNode; }
    void incrementActionCount() { ++m_ActionCount; }
    int32_t getActionCount() const { return m_ActionCount; }

    // The step of length 10 from `from` towards `to`.
    static engine::Vec2 getAttackSpeed(const engine::Vec2& from, const engine::Vec2& to);

    void setDamage(const SDamageData& data) { m_DamageQueue.push(data); }
    void freeDamageQueue() { m_DamageQueue.clear(); }
    const DamageQueue& getDamageQueue() const { return m_DamageQueue; }

    int setStatusEffect(SStatusEffectData& data, int seconds);
    void delStatusEffect(long id);
    void updateStatusEffect();
    void InitStatusEffect() { m_StatusEffects.clearBonus(); }
    bool hasStatusEffect(int32_t kind) const { return m_StatusEffects.has(kind); }
    std::vector<int> getBadStatusEffectKey() const { return m_StatusEffects.badKeys(); }
    std::vector<int> getPlusStatusEffectKey() const { return m_StatusEffects.plusKeys(); }
    std::vector<int> getInvincibleKey() const { return m_StatusEffects.invincibleKeys(); }
    int32_t getInvincibleFrames() const { return m_StatusEffects.getInvincibleFrames(); }

    void setHpGauge();
    void setHpBarVisible(bool visible);
    engine::Node* getHpBarFrame() const { return m_HpBarFrame; }
    void endEffect(engine::Node* node);
    void endSkillName();

    int32_t getFrameIndex() const { return m_FrameIndex; }
    const std::vector<std::string>* getFrameList(ECharDirection direction) const;
    const std::string& getCharName() const { return m_Name; }

protected:
    Character() = default;
    // The frame of the current direction with the number, when the cache has it.
    void showStillFrame(int number);
    std::string frameName(ECharDirection direction, int number, const std::string& sub = "") const;
    void applyDamageEntry(const SDamageData& entry);
    // Banner or marker: a picture on the parent, found by tag.
    engine::Node* parentChild(int tag) const;
    // Frame and gauge of the HP bar (tags 2500001, 2500002), the gauge inside the frame; the
    // caller places the frame. False when a picture is missing.
    bool buildHpBar(const char* frameName, const char* gaugeName);
    // The skill-name window above the figure in the skill window node, gone after 0.7 s.
    engine::Node* showSkillNameWindow(const std::string& textKey, float y);

    ECharDirection m_CharDirection = CharDirNone;
    bool m_UpdateZorder = true;
    bool m_IsEnableHpBar = true;
    bool m_IsSkillFire = true;
    float m_HpBarControl = 1.0f;
    velorinengine::SCharInfo m_CharInfo;
    int32_t m_NowHitPoint = 0;
    int32_t m_MaxHitPoint = 0;
    int32_t m_AttackPoint = 0;
    int32_t m_DeffencePoint = 0;
    float m_CriticalRate = 0.0f;
    bool m_Invincible = false;
    int32_t m_ActionCount = 0;
    engine::Vec2 m_AttackStartPos;
    engine::Vec2 m_AttackEndPos;
    DamageQueue m_DamageQueue;
    StatusEffects m_StatusEffects;
    Character* m_SkillTarget = nullptr;
    int32_t m_ShownHitPoint = 0;
    engine::Node* m_HpBarFrame = nullptr;
    engine::Node* m_HpGauge = nullptr;
    engine::Node* m_SkillWindowNode = nullptr;
    std::map<ECharDirection, std::vector<std::string>> m_FrameLists;
    std::string m_Name;
    bool m_Backward = false;
    bool m_Animating = true;
    int32_t m_AnimCounter = 0;
    int32_t m_FrameIndex = 0;
    bool m_HpBarHidePending = false;
};
