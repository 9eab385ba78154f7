/*
 * Runs timed callbacks, member-function selectors and per-node updates from one list of entries,
 * indexed by target in m_Targets. The schedule calls add or adjust an entry; update walks the
 * list, advances the clocks of timed entries that aren't paused and calls those due. Removal marks
 * an entry dead and unlinks it from its target, but the memory goes later in compact, never during
 * a pass. Removed callbacks are moved out of their entries before they are destroyed, because
 * their destructors can call back into the scheduler. Targets are raw pointers, so a target has to
 * be unscheduled before it is destroyed.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Sums of dt can fall a hair short of an interval; within this margin an entry counts as due
// instead of waiting another pass.
constexpr double kDueTolerance = 1e-6;
constexpr size_t kFewDeadEntries = 32;
constexpr size_t kPrefetchAhead = 4;
} // namespace

struct Scheduler::Entry {
    enum class Kind : uint8_t { Update, Keyed, Selector };

    // What a pass reads of every entry comes first.
    Kind kind = Kind::Keyed;
    bool dead = false;
    bool paused = false; // the target's flag, kept here so that a pass reads the entry only
    Ref* target = nullptr;
    TargetState* state = nullptr;
    std::string key;
    SEL_SCHEDULE selector = nullptr;
    ScheduleCallback callback;
    float interval = 0;
    unsigned repeat = REPEAT_FOREVER;
    float delay = 0;
    bool useDelay = false;
    // Seconds counted since the last call; a double, so that many small steps add up with little
    // rounding.
    double elapsed = 0;
    unsigned timesExecuted = 0;
};

Scheduler::Scheduler() = default;

// Defined here because destroying the unique_ptrs in m_Entries needs Entry to be complete, and the
// header only declares it.
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::addEntry(Ref* target, bool paused)
{
    // The paused argument counts only for a target not yet in the map; otherwise the target's own
    // flag wins, so an entry added to a paused target is paused too.
    auto [it, inserted] = m_Targets.try_emplace(target);
    if (inserted)
        it->second.paused = paused;
    m_Entries.push_back(std::make_unique<Entry>());
    Entry* entry = m_Entries.back().get();
    entry->target = target;
    entry->state = &it->second;
    entry->paused = it->second.paused;
    it->second.entries.push_back(entry);
    return entry;
}

void Scheduler::markDead(Entry* entry)
{
    entry->dead = true;
    ++m_DeadEntries;
    if (m_InPass)
        m_DiedInPass = true;
}

void Scheduler::removeEntry(Entry* entry)
{
    if (entry->dead)
        return;
    markDead(entry);
    auto it = m_Targets.find(entry->target);
    if (it != m_Targets.end()) {
        auto& list = it->second.entries;
        list.erase(std::find(list.begin(), list.end(), entry));
        // A paused target keeps its empty state, so that whatever it schedules later starts
        // paused.
        if (list.empty() && !it->second.paused)
            m_Targets.erase(it);
    }
    if (!m_InPass) {
        // The callback may hold the last reference to an object whose destructor unschedules:
        // take it out of the entry first.
        ScheduleCallback callback = std::move(entry->callback);
        entry->callback = nullptr;
        // Destructors run here can reach compact, which may free the entry, so it isn't used after
        // this line.
        callback = nullptr;
        compact();
    }
}

void Scheduler::dropDeadCallbacks()
{
    // Destroying callbacks may release objects whose destructors unschedule: take them out
    // first, in scheduling order, and destroy them after.
    std::vector<ScheduleCallback> callbacks;
    for (const auto& entry : m_Entries) {
        if (entry->dead && entry->callback) {
            callbacks.push_back(std::move(entry->callback));
            entry->callback = nullptr;
        }
    }
}

void Scheduler::compact()
{
    // Erasing waits until more than 32 entries are dead and they outnumber the live ones: 33 dead
    // of 60 go, 33 of 66 stay. By then their callbacks have been taken out, so erasing can't
    // re-enter the scheduler through them.
    if (m_InPass || m_DeadEntries <= kFewDeadEntries || m_DeadEntries * 2 <= m_Entries.size())
        return;
    std::erase_if(m_Entries, [](const std::unique_ptr<Entry>& entry) { return entry->dead; });
    m_DeadEntries = 0;
}

Scheduler::Entry* Scheduler::findKeyed(const std::string& key, const Ref* target) const
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return nullptr;
    for (Entry* entry : it->second.entries)
        if (entry->kind == Entry::Kind::Keyed && entry->key == key)
            return entry;
    return nullptr;
}

Scheduler::Entry* Scheduler::findSelector(SEL_SCHEDULE selector, const Ref* target) const
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return nullptr;
    for (Entry* entry : it->second.entries)
        if (entry->kind == Entry::Kind::Selector && entry->selector == selector)
            return entry;
    return nullptr;
}

Scheduler::Entry* Scheduler::findUpdate(const Ref* target) const
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return nullptr;
    for (Entry* entry : it->second.entries)
        if (entry->kind == Entry::Kind::Update)
            return entry;
    return nullptr;
}

void Scheduler::scheduleUpdate(Node* target, bool paused)
{
    if (!target || findUpdate(target))
        return;
    Entry* entry = addEntry(target, paused);
    entry->kind = Entry::Kind::Update;
}

void Scheduler::unscheduleUpdate(Node* target)
{
    if (Entry* entry = findUpdate(target))
        removeEntry(entry);
}

bool Scheduler::isScheduledUpdate(const Node* target) const
{
    return findUpdate(target) != nullptr;
}

void Scheduler::schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    if (!target || !callback)
        return;
    if (Entry* existing = findKeyed(key, target)) {
        // Only the interval changes, while the clock runs on: with 2 s elapsed, going from 5 s to
        // 1 s makes the entry due on the next pass it takes part in.
        existing->interval = std::max(interval, 0.0f);
        return;
    }
    Entry* entry = addEntry(target, paused);
    entry->kind = Entry::Kind::Keyed;
    entry->key = key;
    entry->callback = callback;
    entry->interval = std::max(interval, 0.0f);
    entry->repeat = repeat;
    entry->delay = std::max(delay, 0.0f);
    // A positive delay replaces the interval for the first call only: delay 3 and interval 1 give
    // calls at about 3, 4 and 5 s.
    entry->useDelay = delay > 0;
}

void Scheduler::schedule(const ScheduleCallback& callback, Ref* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, const Ref* target)
{
    if (Entry* entry = findKeyed(key, target))
        removeEntry(entry);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const
{
    return findKeyed(key, target) != nullptr;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused)
{
    if (!target || !selector)
        return;
    if (Entry* existing = findSelector(selector, target)) {
        existing->interval = std::max(interval, 0.0f);
        return;
    }
    Entry* entry = addEntry(target, paused);
    entry->kind = Entry::Kind::Selector;
    entry->selector = selector;
    entry->interval = std::max(interval, 0.0f);
    entry->repeat = repeat;
    entry->delay = std::max(delay, 0.0f);
    entry->useDelay = delay > 0;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, const Ref* target)
{
    if (Entry* entry = findSelector(selector, target))
        removeEntry(entry);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return findSelector(selector, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const Ref* target)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return;
    std::vector<Entry*> entries = std::move(it->second.entries);
    m_Targets.erase(it);
    for (Entry* entry : entries)
        markDead(entry);
    // During a pass one of these callbacks may be running, so they are kept until update cleans
    // up.
    if (m_InPass)
        return;
    std::vector<ScheduleCallback> callbacks; // destroyed after every entry is marked
    for (Entry* entry : entries) {
        if (entry->callback) {
            callbacks.push_back(std::move(entry->callback));
            entry->callback = nullptr;
        }
    }
    callbacks.clear();
    compact();
}

void Scheduler::unscheduleAll()
{
    for (auto& entry : m_Entries)
        if (!entry->dead)
            markDead(entry.get());
    // Pauses are forgotten along with the entries.
    m_Targets.clear();
    if (m_InPass)
        return;
    dropDeadCallbacks();
    compact();
}

void Scheduler::setPaused(TargetState& state, bool paused)
{
    state.paused = paused;
    // A pass reads the copy in the entry, so a pause made by a callback already holds for entries
    // later in the same pass.
    for (Entry* entry : state.entries)
        entry->paused = paused;
}

void Scheduler::pauseTarget(const Ref* target)
{
    // operator[] creates a state for an unknown target, so a pause can come before the first
    // schedule call.
    setPaused(m_Targets[target], true);
}

void Scheduler::resumeTarget(const Ref* target)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return;
    setPaused(it->second, false);
    if (it->second.entries.empty())
        m_Targets.erase(it);
}

bool Scheduler::isTargetPaused(const Ref* target) const
{
    auto it = m_Targets.find(target);
    return it != m_Targets.end() && it->second.paused;
}

namespace {
// A template because Entry is private to Scheduler and can't be named in a free function.
template <class E>
float timeUntilNext(const E* entry)
{
    if (!entry)
        return -1;
    // Before the first call a delay counts, after that the interval: interval 3 with 1.25 s
    // elapsed gives 1.75. A pause isn't taken into account.
    double due = entry->useDelay ? entry->delay : entry->interval;
    return static_cast<float>(std::max(0.0, due - entry->elapsed));
}
} // namespace

float Scheduler::getTimeUntilNext(const std::string& key, const Ref* target) const
{
    return timeUntilNext(findKeyed(key, target));
}

float Scheduler::getTimeUntilNext(SEL_SCHEDULE selector, const Ref* target) const
{
    return timeUntilNext(findSelector(selector, target));
}

size_t Scheduler::getEntryCount(const Ref* target) const
{
    auto it = m_Targets.find(target);
    return it == m_Targets.end() ? 0 : it->second.entries.size();
}

size_t Scheduler::getEntryCount() const
{
    return m_Entries.size() - m_DeadEntries;
}

std::vector<std::string> Scheduler::describeEntries(const Ref* target) const
{
    std::vector<std::string> keys;
    for (const auto& entry : m_Entries) {
        if (entry->dead || (target && entry->target != target))
            continue;
        switch (entry->kind) {
        case Entry::Kind::Update: keys.emplace_back("<update>"); break;
        case Entry::Kind::Selector: keys.emplace_back("<selector>"); break;
        case Entry::Kind::Keyed: keys.push_back(entry->key); break;
        }
    }
    return keys;
}

void Scheduler::update(float dt)
{
    if (m_InPass)
        return; // a nested pass from inside a callback would run entries twice
    m_InPass = true;
    const size_t count = m_Entries.size(); // entries made during the pass wait for the next one
    // Walks by index, because a callback may add entries and make the vector reallocate; the
    // entries themselves stay put on the heap, so the pointer taken below remains valid.
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            __builtin_prefetch(m_Entries[i + kPrefetchAhead].get()); // entries lie apart in memory
        Entry* entry = m_Entries[i].get();
        if (entry->dead || entry->paused)
            continue;
        RefPtr<Ref> keep(entry->target);
        if (entry->kind == Entry::Kind::Update) {
            static_cast<Node*>(entry->target)->update(dt);
            continue;
        }
        entry->elapsed += dt;
        double due = entry->useDelay ? entry->delay : entry->interval;
        if (entry->elapsed + kDueTolerance < due)
            continue;
        float sinceLast = static_cast<float>(entry->elapsed);
        // Time past the due point isn't carried over: with interval 0.1 and dt 0.04 the calls come
        // every 0.12 s.
        entry->elapsed = 0;
        entry->useDelay = false;
        ++entry->timesExecuted;
        // timesExecuted already counts this call: repeat 0 ends with the first call, repeat 2 with
        // the third.
        bool last = entry->repeat != REPEAT_FOREVER && entry->timesExecuted > entry->repeat;
        if (entry->kind == Entry::Kind::Keyed) {
            // The callback may unschedule itself: that only marks the entry, which lives
            // until the pass ends.
            entry->callback(sinceLast);
        } else {
            (entry->target->*(entry->selector))(sinceLast);
        }
        if (last && !entry->dead)
            removeEntry(entry);
    }
    // Cleared before the clean-up, since compact does nothing during a pass, and a removal caused
    // by a destroyed callback must now drop its own callback at once.
    m_InPass = false;
    if (m_DiedInPass) {
        m_DiedInPass = false;
        dropDeadCallbacks();
    }
    compact();
}

} // namespace engine
