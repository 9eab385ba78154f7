#pragma once

// Runs one master-data skill for a user against targets: the condition, the start aura, the
// action script of sequences and spawns of parts, turn, time and cycle limits, and the hits of
// moving parts.

#include "System/Skill/HbdSkillListener.h"
#include "VelorinEngine/VleSkillInfo.h"
#include "engine/Node.h"

#include <functional>
#include <memory>
#include <vector>

class Character;
class SkillPart;

enum ESkillSeq : int32_t {
    SkillSeqIdle = 0,
    SkillSeqApproach = 1,
    SkillSeqCycleWait = 2,
    SkillSeqRun = 3,
    SkillSeqRunning = 4,
    SkillSeqDone = 5
};

// One running script of the action script tree: the next entry of a sequence, the entries a
// spawn still waits for, and the script to continue when it ends.
struct SSkillScriptRun {
    const velorinengine::SSkillParameter* script = nullptr;
    size_t position = 0;
    int pending = 0;
    std::shared_ptr<SSkillScriptRun> parent;
};

// One running instance of a part; the counters are shared by the instances of one part.
struct SSkillPartControl {
    Character* target = nullptr;
    SkillPart* part = nullptr;
    const velorinengine::SSkillPartParameter* param = nullptr;
    std::shared_ptr<velorinengine::SEffectSetting> setting;
    std::shared_ptr<SSkillScriptRun> owner;
    std::shared_ptr<int> liveInstances;
    std::shared_ptr<int> statusEffectId;
};

class Skill : public engine::Node, public SkillListener {
public:
    using UserCallback = std::function<void(Character*)>;
    static constexpr int kCycleActionTag = 2700001;

    ~Skill() override;

    virtual bool getStartCycSkill() const { return m_StartCycSkill; }
    virtual void setStartCycSkill(bool on) { m_StartCycSkill = on; }
    void onCollision(engine::Node* part, Character* character) override;
    virtual void showSkillAura(Character* user, const std::function<void()>& callback) = 0;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void updateData(const std::vector<Character*>* friends, Character* user, const std::vector<Character*>* rivals,
                    Character* target, engine::Node* layer, engine::Node* window);
    bool runSkill(const UserCallback& callback);
    void stopSkill(bool force, bool reset);
    void noticeTurn();

    // Shows each node the skill or one of its parts keeps a plain pointer to (a figure it aims
    // at or stands with, a layer it draws on): such a node must stay alive while the skill runs.
    using ReferenceVisit = void (*)(const engine::Node* node, void* context);
    void visitReferences(ReferenceVisit visit, void* context) const;

    int getSeq() const { return m_Seq; }
    const velorinengine::SSkillInfo* getSkillInfo() const { return m_SkillInfo; }
    bool isExistSkillPart() const;
    bool isUseSkill() const { return m_TurnsLeft > 0 || m_TimeLeft != 0.0f || (m_Seq != 0 && m_Seq != 5); }
    bool isInCycle() const { return m_CycleCounter >= 1; }
    // A cycle skill whose next cycle is still to come runs its script again with the figures it
    // holds now, even while nothing of it is running.
    bool hasCycleAhead() const;
    bool getAuraDone() const { return m_AuraDone; }
    int getTurnsLeft() const { return m_TurnsLeft; }
    const std::vector<SkillPart*>& getSkillParts() const { return m_SkillParts; }

    // The condition of the record for this user against this target.
    static bool checkCondition(const velorinengine::SSkillInfo& info, Character* user, Character* target);
    // Gives the part's effect to a target; the status-effect id, or -1.
    static int applyPartEffect(const velorinengine::SSkillPartParameter& part, float skillTime, Character* source,
                               Character* target);

protected:
    Skill() = default;
    bool initWithRecord(const velorinengine::SSkillInfo* info);
    void finishSkillAuraCb();

private:
    void runScript(const std::shared_ptr<SSkillScriptRun>& run);
    void runSequenceEntry(const std::shared_ptr<SSkillScriptRun>& run);
    void continueScript(const std::shared_ptr<SSkillScriptRun>& run);
    void endScript(const std::shared_ptr<SSkillScriptRun>& run);
    void runEntry(const velorinengine::SSkillPartInfo& entry, const std::shared_ptr<SSkillScriptRun>& run);
    void runPart(const velorinengine::SSkillPartParameter& part, const std::shared_ptr<SSkillScriptRun>& run);
    void startInstance(const SSkillPartControl& control);
    void finishCb(const SSkillPartControl& control);
    void durationCb(const SSkillPartControl& control);
    // One instance is over; the last one moves its script on (or runs the chained part).
    void instanceEnded(const SSkillPartControl& control);
    void timeoutSkillCb(const std::vector<SSkillPartControl>& controls);
    void stopParts(bool force);
    void startCycle();
    bool isKnown(const Character* character) const;
    void dropDeletedParts();

    bool m_StartCycSkill = false;
    const velorinengine::SSkillInfo* m_SkillInfo = nullptr;
    const velorinengine::SSkillParameter* m_Script = nullptr;
    bool m_AuraDone = false;
    bool m_Stopped = false;
    std::vector<SkillPart*> m_SkillParts; // retained
    int m_Seq = SkillSeqIdle;
    std::vector<Character*> m_Friends;
    Character* m_User = nullptr;
    std::vector<Character*> m_Rivals;
    engine::Node* m_LayerNode = nullptr;
    engine::Node* m_WindowNode = nullptr;
    Character* m_Target = nullptr;
    int m_TurnsLeft = 0;
    float m_TimeLeft = 0.0f;
    int m_CycleCounter = 0;
    UserCallback m_Callback;
    int m_CyclesLeft = 0;
};
