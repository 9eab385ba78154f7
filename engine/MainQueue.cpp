/*
 * Collects closures under one mutex and runs them on whichever thread calls drain(), hooks first
 * and tasks after. The lock is held only while the lists are changed or copied, so a running hook
 * or task can call post(), clear() or removeDrainHook() without deadlock.
 */
#include "engine/MainQueue.h"

namespace engine {

MainQueue& MainQueue::shared()
{
    static MainQueue queue;
    return queue;
}

void MainQueue::post(Task task)
{
    std::lock_guard lock(m_Mutex);
    m_Tasks.push_back(std::move(task));
}

int MainQueue::addDrainHook(Task hook)
{
    std::lock_guard lock(m_Mutex);
    const int id = m_NextHookId++;
    m_Hooks.emplace_back(id, std::move(hook));
    return id;
}

void MainQueue::removeDrainHook(int id)
{
    std::lock_guard lock(m_Mutex);
    std::erase_if(m_Hooks, [id](const auto& entry) { return entry.first == id; });
}

int MainQueue::drain()
{
    std::vector<Task> hooks;
    {
        std::lock_guard lock(m_Mutex);
        for (const auto& entry : m_Hooks)
            hooks.push_back(entry.second);
    }
    for (auto& hook : hooks)
        hook();
    // Taken only after the hooks have run, so a task posted by a hook still runs in this drain.
    std::vector<Task> tasks;
    {
        std::lock_guard lock(m_Mutex);
        tasks.swap(m_Tasks);
    }
    for (auto& task : tasks)
        task();
    return static_cast<int>(tasks.size());
}

size_t MainQueue::pending() const
{
    std::lock_guard lock(m_Mutex);
    return m_Tasks.size();
}

void MainQueue::clear()
{
    std::lock_guard lock(m_Mutex);
    m_Tasks.clear();
}

} // namespace engine
