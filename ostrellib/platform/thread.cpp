// Threads on std::thread; priorities become the thread's nice value.
#include "platform/thread.h"

#include "base/exception.h"
#include "log/logstream.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

// Runs a task on a std::thread and tracks it in a block of state that the owner and the thread
// share. Start marks the run; the new thread then stores its kernel id, applies the priority, runs
// the task, clears running and signals ended. The destructor waits a limited time for that signal
// and then joins, while Wait joins at once. The mutex guards running, which both sides use.
struct CStdThread::SState {
    std::mutex mutex;
    std::condition_variable ended;
    std::thread thread;
    std::thread::id creator = std::this_thread::get_id();
    pid_t threadId = 0;  // the kernel's id of the running thread, for its priority
    bool started = false;
    bool running = false;
};

namespace {

// Below normal runs one step nicer than the process, above normal one step less nice (which needs
// privileges the game rarely has; a refusal leaves the priority as it is).
int NiceValueFor(int priority) {
    int processNice = getpriority(PRIO_PROCESS, 0);
    if (priority == 1) return processNice;
    if (priority == 2) return processNice - 1;
    return processNice + 1;
}

void ApplyPriority(pid_t threadId, int priority) {
    // setpriority takes 0 to mean the caller, so an id that is not stored yet must not reach it.
    if (threadId != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceValueFor(priority));
}

}  // namespace

CStdThread::CStdThread(int timeOutMilliseconds)
    : m_state(std::make_shared<SState>()), m_timeOutMilliseconds(timeOutMilliseconds) {}

CStdThread::~CStdThread() {
    if (!m_state->thread.joinable()) return;
    // A thread cannot join itself, and destroying a joinable std::thread ends the program, so it
    // is detached.
    if (m_state->thread.get_id() == std::this_thread::get_id()) {
        m_state->thread.detach();
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        bool ended = m_state->ended.wait_for(lock, std::chrono::milliseconds(m_timeOutMilliseconds),
                                             [this] { return !m_state->running; });
        if (!ended)
            LOG(LOG_KERNEL_RELEASE) << "Thread still running after " << m_timeOutMilliseconds
                                    << " ms; waiting for it to end" << std::endl;
    }
    m_state->thread.join();
}

void CStdThread::Start() {
    if (m_state->started) return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Set before the thread exists: set afterwards, it could overwrite the false that a short
        // task had already left.
        m_state->running = true;
    }
    try {
        m_state->thread = std::thread([this, state = m_state, priority = m_priority] {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->threadId = gettid();
            }
            ApplyPriority(state->threadId, priority);
            Run();  // may destroy this object; only the shared state is touched afterwards
            std::lock_guard<std::mutex> lock(state->mutex);
            state->running = false;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        // started stays false on this path, so a later Start can try again.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->running = false;
        OSTREL_THROW(CThreadException, "Thread Creation failed!");
    }
    m_state->started = true;
}

void CStdThread::Wait() {
    // Does nothing for a thread never started or already joined, or when the thread calls it on
    // itself.
    if (m_state->thread.joinable() && m_state->thread.get_id() != std::this_thread::get_id()) m_state->thread.join();
}

void CStdThread::SetPriority(int value) {
    m_priority = value;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->running) ApplyPriority(m_state->threadId, value);
}

bool CStdThread::IsRunning() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

int CStdThread::Run() {
    if (std::this_thread::get_id() == m_state->creator) return 0;
    CThreadTask* task = m_task;
    // Without a task the thread still ends normally, with 1.
    if (task) task->Execute();
    return 1;
}
