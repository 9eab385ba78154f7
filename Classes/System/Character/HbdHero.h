/*
 * Declares a figure that is steered by small public commands and carries them out in the protected
 * heroFrame, which a subclass has to call. In a squad, setHeadPos feeds the ring and
 * getFollowPoint reads it back with a delay that depends on the line, while setLine and
 * setLastLine tell the hero its place. A special attack needs readySpAtk, runSpAtk and finishSpAtk
 * in that order. An attack goes through attack, attackBack and attackFinish.
 */
#pragma once

// The battle figure of one party member: a status machine, a line in the marching squad that
// trails the front hero through a ring of its recent positions, touch steering, attack and
// skill runs, the special-attack pose, level-up, death and the warp hole.

#include "System/Character/HbdCharacter.h"

#include <array>

class HeroSkill;
class Skill;
struct SPlaydataHero;

class Hero : public Character {
public:
    static constexpr int kRingSize = 20;
    static constexpr int kLastLine = 4;
    // The tag index is added to this and the next two bases. They lie 4 apart, so indices 0 to 3
    // never share a tag: the critical banner of index 2 is 2600019.
    static constexpr int kCloudTagBase = 2600013;
    static constexpr int kLevelUpTagBase = 2600021;
    static constexpr int kCriticalTagBase = 2600017;
    static constexpr int kBlinkTag = 2600012;
    static constexpr int kDeathTintTag = 300;

    // Gives a portrait that takes no part in the squad; the last argument has no effect.
    static Hero* create(const velorinengine::SHeroInfo& info, ECharDirection direction, bool unused);
    ~Hero() override;

    void showHitPointEffect(int value, bool critical) override;
    void showItemEffect(const velorinengine::SEffectSetting& setting) override;
    void damageUpdate() override;
    // Looks at the hit points alone, so it is already true when damageUpdate sets Dead and stays
    // true through the death statuses.
    bool isDead() const override { return m_NowHitPoint <= 0; }
    std::string getFaceFileName(EFaceType type) const override;

    virtual bool getSpAtk() const { return m_SpAtk; }
    virtual void setSpAtk(bool on) { m_SpAtk = on; }
    virtual bool getReadySpAtk() const { return m_ReadySpAtk; }
    virtual void setReadySpAtk(bool on) { m_ReadySpAtk = on; }
    virtual bool getIsSquad() const { return m_IsSquad; }
    virtual void setIsSquad(bool on) { m_IsSquad = on; }

    bool init(const velorinengine::SHeroInfo& info, int line, const engine::Vec2& point, bool startBelow);
    bool init(const velorinengine::SHeroInfo& info, ECharDirection direction);

    void normal();
    void skillToAttackReady();
    void skillToAttack();
    void attack();
    void attackBack();
    void attackFinish();
    void runSpAtk();
    void gameClear();
    // Sets the status directly, without the isDead check that normal and attack make, so it can
    // also take a hero out of its death sequence.
    void setStatus(EHeroStatus status) { m_HeroData.status = status; }
    void setLastStatus(EHeroStatus status) { m_LastStatus = status; }
    void stop()
    {
        m_TouchStarted = false;
        m_Moving = false;
    }

    bool isSpAttack() const;
    bool checkChangeStatusDead();
    engine::Color3B getHpColor() const;
    // Returns a copy: changing it leaves the hero as it is, and writes go through the setters.
    SHeroData getHeroData() const { return m_HeroData; }
    const velorinengine::SHeroInfo* getHeroParameter() const { return m_HeroInfo; }
    HeroSkill* getSkill() const { return m_Skill; }
    int getLine() const { return m_Line; }
    bool isRowChange() const { return m_RowChange; }
    bool isLineChange() const { return m_LineChange; }
    const engine::Vec2& getHeadPos() const { return m_HeadPoint; }
    const engine::Vec2& getMovePoint() const { return m_MovePoint; }
    int getWeaponNumber() const;
    std::string getBodyFileName() const;
    bool getSkillCountArmed() const { return m_SkillCountArmed; }
    void setSkillCountArmed(bool on) { m_SkillCountArmed = on; }
    int getRingIndex() const { return m_RingIndex; }
    // The ring point this hero's line follows: 5 writes per line behind the latest.
    const engine::Vec2& getFollowPoint() const;

    void setLine(int line);
    // The line of the last living hero: the squad closes up behind it.
    void setLastLine(int line) { m_LastLine = line; }
    int getLastLine() const { return m_LastLine; }
    void setMoveSpeed(const engine::Vec2& speed) { m_HeroData.moveSpeed = speed; }
    void setBackSpeed(const engine::Vec2& speed) { m_HeroData.backSpeed = speed; }
    void setIsDamage(bool on) { m_HeroData.isDamage = on; }
    void setIsFollowBack(bool on) { m_HeroData.isFollowBack = on; }
    void setAttackStartPos(const engine::Vec2& p) { m_AttackStartPos = p; }
    void setAttackEndPos(const engine::Vec2& p) { m_AttackEndPos = p; }
    void setMovePoint(const engine::Vec2& p) { m_MovePoint = p; }
    // Has to be 0 or more for effectUpdate to move the banners along with the hero.
    void setTagIndex(int index) { m_TagIndex = index; }
    int getTagIndex() const { return m_TagIndex; }
    // Takes the head's position and the point to record in the ring, and should be called at a
    // steady pace: followers lag by a number of calls, not by time or distance.
    void setHeadPos(const engine::Vec2& head, const engine::Vec2& point);
    // Counts even while m_SkillCountArmed is false; the caller has to check that flag.
    void incrementSkillCount() { ++m_SkillCount; }
    int getSkillCount() const { return m_SkillCount; }
    void clearSkillCount() { m_SkillCount = 0; }
    void shoutSkill() { m_ShoutState = 1; }
    int getShoutState() const { return m_ShoutState; }
    void setInvincibleEffectId(int id) { m_InvincibleEffectId = id; }
    int getInvincibleEffectId() const { return m_InvincibleEffectId; }

    void touch(const engine::Vec2& point);
    void move(const engine::Vec2& point);

    void readySpAtk(const engine::Vec2& point);
    void finishSpAtk();
    bool touchWarphole(const engine::Vec2& warp);
    void levelup(bool sound);
    using Character::showDamageEffect;
    // The using line above keeps the base version with a sprite reachable, which this overload
    // would otherwise hide.
    void showDamageEffect(bool critical);
    void showSkillName(Skill* skill);

    // The finish step of a special attack, one second after its return starts.
    static constexpr float kSpAtkFinishDelay = 1.0f;

protected:
    Hero() = default;
    // One battle frame after the base update: banners, touch, squad, actions, skill, damage.
    void heroFrame(float dt);
    void effectUpdate();
    void touchUpdate();
    void rowUpdate();
    void actionUpdate();
    void skillUpdate();
    void moviingHeroXPos();
    void returnToStart();
    void runDeathAction();
    void applyQuestStats(bool resetHitPoints);
    static float screenSizeCheck(float x);
    bool ignoresTouch() const;
    int ringSlot(int line) const;

    bool m_SpAtk = false;
    bool m_ReadySpAtk = false;
    // When false, heroFrame skips rowUpdate and the figure stays where it was put.
    bool m_IsSquad = true;
    int m_LastLine = kLastLine;
    // Cleared by death and by readySpAtk, and set again in the closing step of finishSpAtk.
    bool m_SkillCountArmed = true;
    // Points to the record given to init and is not owned, so that record has to outlive the hero.
    const velorinengine::SHeroInfo* m_HeroInfo = nullptr;
    engine::Vec2 m_SpawnPoint;
    int m_InvincibleEffectId = 0;
    int m_TagIndex = -1;
    SHeroData m_HeroData;
    std::array<engine::Vec2, kRingSize> m_Ring{};
    engine::Vec2 m_MovePoint;
    engine::Vec2 m_HeadPoint;
    int m_Line = 0;
    int m_RingIndex = 0;
    int m_SkillCount = 0;
    // Together with m_LineChange, this remembers between frames how far a hero has come on its way
    // to another line.
    bool m_RowChange = false;
    bool m_LineChange = false;
    bool m_TouchStarted = false;
    bool m_Moving = false;
    bool m_LevelUpSound = false;
    // What checkChangeStatusDead last reported or setLastStatus stored, not a history of
    // m_HeroData.status.
    EHeroStatus m_LastStatus = HeroStatusNormal;
    // 0 is idle, 1 is requested, 2 shows the name or waits for the next cycle, 5 is the last step
    // before idle.
    int m_ShoutState = 0;
    // Null for portraits. Otherwise it is a child node of the hero, which keeps it alive.
    HeroSkill* m_Skill = nullptr;
};
