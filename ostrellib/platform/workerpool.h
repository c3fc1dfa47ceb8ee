// The worker pool: a few platform threads kept waiting for loops whose items are independent of each
// other. The calling thread and the workers take ranges of a loop's items off one shared counter until
// none is left (a worker that comes once the last range is taken is not waited for), so which thread runs
// which range varies from run to run; a loop whose items write only their own objects and read nothing
// another item writes gives the same results as running in order.
//
// The workers are made from the installed platform object at the first loop that can use them (made
// anew after another object is installed); the null platform makes none, and then, like a loop called
// from inside a body or from a second thread while one runs, every loop runs in order on the caller.
// The number of threads (the caller's included) is the smaller of the cores and four, or what the
// environment's OSTREL_WORKERS gives (1 to 16; 1 leaves every loop in order on the caller).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

class CSystemInterface;
class CThread;

class CWorkerPool {
public:
    static constexpr int32_t MaximumThreads = 16;

    // The process's pool.
    static CWorkerPool& Get();

    CWorkerPool();
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Runs body(first, last) over consecutive ranges of at most `grain` items that together cover
    // [0, count) once each, and returns when every range has ended. The first exception a body throws
    // is thrown here once the ranges already begun have ended; the ranges not yet begun are not run.
    template <typename Body>
    void ForEach(int32_t count, int32_t grain, Body&& body) {
        using BodyType = std::remove_reference_t<Body>;
        const SLoop loop{count, grain < 1 ? 1 : grain, const_cast<void*>(static_cast<const void*>(&body)),
                         [](void* held, int32_t first, int32_t last) { (*static_cast<BodyType*>(held))(first, last); }};
        Run(loop);
    }

    // The threads a loop may use now, the caller's included: 1 when every loop runs in order.
    int32_t GetThreadCount();
    // The threads a loop is to use, the caller's included, as the environment sets it or by default.
    static int32_t GetWantedThreadCount();
    // The threads the environment's text asks for, or, with none or a bad one (logged), the smaller of
    // the cores and four.
    static int32_t ReadThreadCount(const char* text, int32_t cores);

    // While one lives, the workers wait for the next loop awake instead of going to sleep: a pass with
    // several loops and work in order between them does not wake them for each.
    class CKeepAwake {
    public:
        explicit CKeepAwake(CWorkerPool& pool) : m_pool(pool) { m_pool.m_awake.fetch_add(1, std::memory_order_relaxed); }
        ~CKeepAwake() { m_pool.m_awake.fetch_sub(1, std::memory_order_relaxed); }
        CKeepAwake(const CKeepAwake&) = delete;
        CKeepAwake& operator=(const CKeepAwake&) = delete;

    private:
        CWorkerPool& m_pool;
    };

    // Ends the workers; the next loop that can use workers makes them again. Does nothing inside a body.
    void Stop();
    // At most this many threads from the next loop on (1 runs every loop in order on the caller): what a
    // test compares the loops' results against. Does nothing inside a body.
    void SetThreadLimit(int32_t threads);

private:
    struct SLoop {
        int32_t count;
        int32_t grain;
        void* body;
        void (*call)(void* body, int32_t first, int32_t last);
    };
    class CWorkerTask;

    void Run(const SLoop& loop);
    static void RunInOrder(const SLoop& loop);
    // Makes the workers for the installed platform object when it is not the one they were made for.
    void MakeWorkers();
    // Takes ranges of the current loop until none is left.
    void TakeRanges(const SLoop& loop);
    void WorkerMain(uint32_t seen);
    // Waits for a loop after the one of generation `seen`; gives the new generation.
    uint32_t WaitForLoop(uint32_t seen) const;
    void StopWorkers();

    std::mutex m_running;  // held by the thread whose loop runs
    std::vector<std::unique_ptr<CWorkerTask>> m_tasks;
    std::vector<std::unique_ptr<CThread>> m_threads;
    const CSystemInterface* m_madeFor = nullptr;
    bool m_made = false;
    int32_t m_limit = MaximumThreads;

    std::atomic<const SLoop*> m_loop{nullptr};
    std::atomic<int64_t> m_next{0};        // the first item no thread has taken (past the count at the end)
    std::atomic<uint64_t> m_joined{0};     // the current loop's generation, open mark and workers in it
    std::atomic<uint32_t> m_generation{0};  // moved on for each loop and to stop the workers
    std::atomic<bool> m_stopping{false};
    std::atomic<int32_t> m_awake{0};  // the CKeepAwake scopes alive
    std::mutex m_errorLock;
    std::exception_ptr m_error;
};
