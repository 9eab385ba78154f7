#pragma once

#include "engine/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Per-node updates and timed callbacks, run in phase 4 of the frame in the order they were
// scheduled (an update and a keyed callback share one list).
//
// Timing rule: every entry adds the frame's dt to its own clock on each pass it takes part in
// (an entry made during a pass first takes part in the next one). An entry with interval I
// fires on the pass where its clock reaches I (a 3.0 s selector fires on its 180th pass at
// 1/60 s), gets the time since its last call as dt, and starts counting again from zero. A
// delay is counted the same way before the first call. Interval 0 fires on every pass.
// `repeat` is the number of calls after the first (REPEAT_FOREVER for no end); a one-shot is
// repeat 0. Scheduling again under the same key or selector only changes the interval.
//
// Safety: entries may be added or removed during the pass; a removed one does not run again
// even in the same pass. The target is retained for the length of each call.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void scheduleUpdate(Node* target, bool paused = false);
    void unscheduleUpdate(Node* target);
    bool isScheduledUpdate(const Node* target) const;

    void schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ScheduleCallback& callback, Ref* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, const Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(SEL_SCHEDULE selector, const Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Everything of one target (update included).
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Time until the next call of a keyed entry or selector, or a negative value if none.
    float getTimeUntilNext(const std::string& key, const Ref* target) const;
    float getTimeUntilNext(SEL_SCHEDULE selector, const Ref* target) const;
    // Entries of one target (update included), and all live entries.
    size_t getEntryCount(const Ref* target) const;
    size_t getEntryCount() const;
    // Keys of a target's keyed entries in scheduling order ("<update>" for the update,
    // "<selector>" for selectors): lets a test read the pass order.
    std::vector<std::string> describeEntries(const Ref* target) const;

    // One pass (phase 4).
    void update(float dt);

private:
    struct Entry;
    struct TargetState {
        bool paused = false;
        std::vector<Entry*> entries;
    };

    Entry* findKeyed(const std::string& key, const Ref* target) const;
    Entry* findSelector(SEL_SCHEDULE selector, const Ref* target) const;
    Entry* findUpdate(const Ref* target) const;
    Entry* addEntry(Ref* target, bool paused);
    void removeEntry(Entry* entry);
    void markDead(Entry* entry);
    void dropDeadCallbacks();
    void compact();
    void setPaused(TargetState& state, bool paused);

    // A removed entry loses its callback at once (outside a pass) but stays in the list, skipped,
    // until the dead are half of it: a big tree unscheduled node by node costs one pass.
    std::vector<std::unique_ptr<Entry>> m_Entries; // in scheduling order
    size_t m_DeadEntries = 0;
    std::unordered_map<const Ref*, TargetState> m_Targets;
    bool m_InPass = false;
    bool m_DiedInPass = false;
};

} // namespace engine
