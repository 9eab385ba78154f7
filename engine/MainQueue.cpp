#include "engine/MainQueue.h"

namespace engine {

MainQueue& MainQueue::shared()
{
    static MainQueue queue;
    return queue;
}

void MainQueue::post(Task task)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

int MainQueue::addDrainHook(Task hook)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextHookId++;
    m_hooks.emplace_back(id, std::move(hook));
    return id;
}

void MainQueue::removeDrainHook(int id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_hooks, [id](const auto& entry) { return entry.first == id; });
}

int MainQueue::drain()
{
    std::vector<Task> hooks;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_hooks) {
            hooks.push_back(entry.second);
        }
    }
    for (auto& hook : hooks) {
        hook();
    }
    std::vector<Task> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) {
        task();
    }
    return static_cast<int>(tasks.size());
}

size_t MainQueue::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

void MainQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
}

} // namespace engine
