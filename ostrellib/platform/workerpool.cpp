// The worker pool on the platform object's threads; waits on atomics (futexes), after a short spin
// since a pass's loops come in quick succession.
#include "platform/workerpool.h"

#include "base/exception.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"
#include "platform/thread.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace {

// Set on a thread while it runs a body: a loop a body calls runs in order on that thread.
thread_local bool t_inBody = false;

// Marks the thread as running bodies for its lifetime, however the bodies end.
class CInBody {
public:
    CInBody() : m_outer(std::exchange(t_inBody, true)) {}
    ~CInBody() { t_inBody = m_outer; }
    CInBody(const CInBody&) = delete;
    CInBody& operator=(const CInBody&) = delete;

private:
    bool m_outer;
};

// The spins before a thread sleeps: about 20 to 50 microseconds.
constexpr int32_t SpinsBeforeSleep = 2000;

// The word that workers join a loop by: the loop's generation in the high half, whether ranges are
// still to be taken, and the count of workers in the loop.
constexpr uint64_t LoopOpen = uint64_t{1} << 31;
constexpr uint64_t JoinedMask = LoopOpen - 1;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

class CWorkerPool::CWorkerTask final : public CThreadTask {
public:
    CWorkerTask(CWorkerPool& pool, uint32_t generation) : m_pool(pool), m_generation(generation) {}
    void Execute() override { m_pool.WorkerMain(m_generation); }

private:
    CWorkerPool& m_pool;
    uint32_t m_generation;  // the pool's generation when the worker was made: loops after it are its own
};

CWorkerPool& CWorkerPool::Get() {
    static CWorkerPool pool;
    return pool;
}

CWorkerPool::CWorkerPool() = default;

CWorkerPool::~CWorkerPool() { StopWorkers(); }

void CWorkerPool::Stop() {
    if (t_inBody) return;
    const std::lock_guard<std::mutex> lock(m_running);
    StopWorkers();
}

void CWorkerPool::SetThreadLimit(int32_t threads) {
    if (t_inBody) return;
    const std::lock_guard<std::mutex> lock(m_running);
    StopWorkers();
    m_limit = std::clamp(threads, 1, MaximumThreads);
}

int32_t CWorkerPool::ReadThreadCount(const char* text, int32_t cores) {
    const int32_t standard = std::clamp(cores, 1, 4);
    if (!text || !*text) return standard;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > MaximumThreads) {
        LOG(LOG_KERNEL_RELEASE) << "OSTREL_WORKERS must be a number from 1 to " << MaximumThreads << ", not \""
                                << std::string(text).substr(0, 32) << "\"; using " << standard << " threads"
                                << std::endl;
        return standard;
    }
    return static_cast<int32_t>(value);
}

int32_t CWorkerPool::GetWantedThreadCount() {
    static const int32_t wanted = ReadThreadCount(
        std::getenv("OSTREL_WORKERS"), static_cast<int32_t>(std::min(std::thread::hardware_concurrency(), 64u)));
    return wanted;
}

int32_t CWorkerPool::GetThreadCount() {
    std::unique_lock<std::mutex> lock(m_running, std::try_to_lock);
    if (!lock.owns_lock() || t_inBody) return 1;
    MakeWorkers();
    return static_cast<int32_t>(m_threads.size()) + 1;
}

void CWorkerPool::RunInOrder(const SLoop& loop) {
    const CInBody inBody;
    for (int64_t first = 0; first < loop.count; first += loop.grain)
        loop.call(loop.body, static_cast<int32_t>(first),
                  static_cast<int32_t>(std::min<int64_t>(first + loop.grain, loop.count)));
}

void CWorkerPool::Run(const SLoop& loop) {
    if (loop.count <= 0) return;
    if (t_inBody || loop.count <= loop.grain) {
        RunInOrder(loop);
        return;
    }
    std::unique_lock<std::mutex> lock(m_running, std::try_to_lock);
    if (!lock.owns_lock()) {
        RunInOrder(loop);
        return;
    }
    MakeWorkers();
    if (m_threads.empty()) {
        RunInOrder(loop);
        return;
    }
    m_error = nullptr;
    m_loop.store(&loop, std::memory_order_relaxed);
    m_next.store(0, std::memory_order_relaxed);
    const uint32_t generation = m_generation.load(std::memory_order_relaxed) + 1;
    m_joined.store(uint64_t{generation} << 32 | LoopOpen, std::memory_order_release);
    m_generation.store(generation, std::memory_order_release);
    m_generation.notify_all();
    TakeRanges(loop);
    // No worker joins once every range is taken; those that joined end their ranges. A worker that has
    // not come yet is not waited for.
    uint64_t joined = m_joined.load(std::memory_order_relaxed);
    while (!m_joined.compare_exchange_weak(joined, joined & ~LoopOpen, std::memory_order_acq_rel)) {
    }
    for (int32_t spin = 0; (m_joined.load(std::memory_order_acquire) & JoinedMask) != 0; ++spin) {
        if (spin < SpinsBeforeSleep) Pause();
        else std::this_thread::yield();
    }
    m_loop.store(nullptr, std::memory_order_relaxed);
    if (std::exception_ptr error = std::exchange(m_error, nullptr)) std::rethrow_exception(error);
}

void CWorkerPool::TakeRanges(const SLoop& loop) {
    const CInBody inBody;
    for (;;) {
        const int64_t first = m_next.fetch_add(loop.grain, std::memory_order_relaxed);
        if (first >= loop.count) break;
        try {
            loop.call(loop.body, static_cast<int32_t>(first),
                      static_cast<int32_t>(std::min<int64_t>(first + loop.grain, loop.count)));
        } catch (...) {
            // No range is begun after a failure; the first failure is the one thrown.
            m_next.store(loop.count, std::memory_order_relaxed);
            std::lock_guard<std::mutex> errorLock(m_errorLock);
            if (!m_error) m_error = std::current_exception();
        }
    }
}

uint32_t CWorkerPool::WaitForLoop(uint32_t seen) const {
    for (;;) {
        for (int32_t spin = 0; spin < SpinsBeforeSleep; ++spin) {
            const uint32_t now = m_generation.load(std::memory_order_acquire);
            if (now != seen) return now;
            if (m_awake.load(std::memory_order_relaxed) > 0) spin = 0;
            Pause();
        }
        m_generation.wait(seen, std::memory_order_acquire);
        const uint32_t now = m_generation.load(std::memory_order_acquire);
        if (now != seen) return now;
    }
}

void CWorkerPool::WorkerMain(uint32_t seen) {
    for (;;) {
        seen = WaitForLoop(seen);
        if (m_stopping.load(std::memory_order_acquire)) return;
        // Joins the loop of that generation while it is open (its ranges not all taken), else waits for
        // the next one.
        uint64_t joined = m_joined.load(std::memory_order_acquire);
        while (static_cast<uint32_t>(joined >> 32) == seen && (joined & LoopOpen) != 0) {
            if (!m_joined.compare_exchange_weak(joined, joined + 1, std::memory_order_acq_rel)) continue;
            TakeRanges(*m_loop.load(std::memory_order_relaxed));
            m_joined.fetch_sub(1, std::memory_order_release);
            break;
        }
    }
}

void CWorkerPool::MakeWorkers() {
    const CSystemInterface* system = GetSystemInterface();
    if (m_made && system == m_madeFor) return;
    StopWorkers();
    m_made = true;
    m_madeFor = system;
    const int32_t workers = std::min(GetWantedThreadCount(), m_limit) - 1;
    for (int32_t index = 0; index < workers; ++index) {
        std::unique_ptr<CThread> thread = GetSystemInterface()->CreateThread();
        if (!thread) break;
        auto task = std::make_unique<CWorkerTask>(*this, m_generation.load(std::memory_order_relaxed));
        thread->SetTask(task.get());
        thread->SetPriority(1);
        try {
            thread->Start();
        } catch (const CThreadException&) {
            break;
        }
        m_tasks.push_back(std::move(task));
        m_threads.push_back(std::move(thread));
    }
}

void CWorkerPool::StopWorkers() {
    if (!m_threads.empty()) {
        m_stopping.store(true, std::memory_order_release);
        m_generation.fetch_add(1, std::memory_order_release);
        m_generation.notify_all();
        for (const auto& thread : m_threads) thread->Wait();
        m_threads.clear();
        m_tasks.clear();
        m_stopping.store(false, std::memory_order_release);
    }
    m_made = false;
    m_madeFor = nullptr;
}
