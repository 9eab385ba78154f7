#pragma once

// One visible piece of a running skill: plays the part's effect on a figure, an area node or
// the screen node, moves by the part's vector every frame, is dropped when it leaves the play
// area, and for "area" and "screen" parts reports each rival its effect touches.

#include "VelorinEngine/VleSkillInfo.h"
#include "engine/Node.h"

#include <functional>
#include <vector>

class Character;
class Effect;
class SkillListener;

class SkillPart : public engine::Node {
public:
    using Callback = std::function<void()>;

    static SkillPart* create(const velorinengine::SSkillPartParameter& info, const engine::Size& size,
                             const std::vector<Character*>& friends, const std::vector<Character*>& rivals,
                             SkillListener* listener);
    bool init(const velorinengine::SSkillPartParameter& info, const engine::Size& size,
              const std::vector<Character*>& friends, const std::vector<Character*>& rivals, SkillListener* listener);
    ~SkillPart() override;

    virtual bool getUpdateFinish() const { return m_UpdateFinish; }
    virtual void setUpdateFinish(bool on) { m_UpdateFinish = on; }
    virtual bool getStopSkillPart() const { return m_StopSkillPart; }
    virtual void setStopSkillPart(bool on) { m_StopSkillPart = on; }
    virtual bool getStopAreaSkillPart() const { return m_StopAreaSkillPart; }
    virtual void setStopAreaSkillPart(bool on) { m_StopAreaSkillPart = on; }
    virtual bool getDeleteSkillPart() const { return m_DeleteSkillPart; }
    // Shows each figure the part keeps a plain pointer to (its sides, the ones it hit).
    void visitReferences(void (*visit)(const engine::Node* node, void* context), void* context) const;
    virtual void setDeleteSkillPart(bool on) { m_DeleteSkillPart = on; }
    virtual int getSkillPartEffectKey() const { return m_SkillPartEffectKey; }
    virtual void setSkillPartEffectKey(int key) { m_SkillPartEffectKey = key; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Creates and starts the effect: the duration callback ends the placement's time, the
    // finish callback each run of its steps. False without an effect.
    bool start(const Callback& durationCallback, const Callback& finishCallback);
    void restart(const Callback& finishCallback);

    const velorinengine::SSkillPartParameter& getSkillPartInfo() const { return *m_Info; }
    Effect* getEffect() const { return m_Effect; }
    bool checkCollisionLimit(Character* character) const;
    bool checkCollisionLimit() const;
    bool checkCollisionFriend() const;
    bool checkCollisionRival() const;
    void addCollisionLimitCnt(bool perFrame);
    int getHitCount() const { return m_HitCount; }
    bool isStopped() const { return m_StopSkillPart || m_StopAreaSkillPart; }

    // One frame's hit test of the effect's rectangle against the rivals, up to the limit.
    void scanRivals(const engine::Vec2& worldPoint);

private:
    SkillPart() = default;

    bool m_UpdateFinish = false;
    bool m_StopSkillPart = false;
    bool m_StopAreaSkillPart = false;
    bool m_DeleteSkillPart = false;
    int m_SkillPartEffectKey = -1;
    const velorinengine::SSkillPartParameter* m_Info = nullptr;
    engine::Size m_Size;
    Effect* m_Effect = nullptr;
    int m_HitCount = 0;
    std::vector<Character*> m_HitList;
    std::vector<Character*> m_Friends;
    std::vector<Character*> m_Rivals;
    SkillListener* m_Listener = nullptr;
};
