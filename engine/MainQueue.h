#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from anywhere (HTTP completions, activity answers, web-view
// messages). The director drains it in phase 2 of every frame; nothing runs inside post().
class MainQueue {
public:
    using Task = std::function<void()>;

    static MainQueue& shared();

    void post(Task task);

    // A hook runs at the start of every drain, before the queued tasks: the HTTP client's
    // synchronous-delivery mode waits there for its transfers in flight.
    int addDrainHook(Task hook);
    void removeDrainHook(int id);

    // Runs the hooks, then every task queued before the drain began; tasks posted while
    // draining wait for the next frame. Returns the number of tasks run.
    int drain();

    size_t pending() const;
    // Drops queued tasks (test reset). Hooks stay: their owners remove them.
    void clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<Task> m_Tasks;
    std::vector<std::pair<int, Task>> m_Hooks;
    int m_NextHookId = 1;
};

} // namespace engine
