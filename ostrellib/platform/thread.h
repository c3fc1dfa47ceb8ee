// Thread objects: each runs one task on a new thread of its own. The program does its work on the main
// thread, apart from the loops it hands to the worker pool (workerpool.h) and the map cache's build;
// the platform object makes the threads (CreateThread).
#pragma once

#include <memory>

// The work that a thread runs.
class CThreadTask {
public:
    virtual ~CThreadTask() = default;
    virtual void Execute() = 0;
};

class CThread {
public:
    virtual ~CThread() = default;
    // Starts the thread; does nothing when it was started already.
    virtual void Start() = 0;
    // The task to run (not owned); set it before Start.
    virtual void SetTask(CThreadTask* task) = 0;
    // Blocks until the thread has ended.
    virtual void Wait() = 0;
    // 1 normal, 2 above normal, any other value below normal.
    virtual void SetPriority(int value) = 0;
    virtual bool IsRunning() = 0;
    // The body of the new thread: runs the task and returns 1. Called on the thread that made the
    // object it runs nothing and returns 0.
    virtual int Run() = 0;
};

// A thread on std::thread. Its destructor waits for the thread to end: when the time-out passes it
// logs that the thread is still running and goes on waiting, so the thread never runs on a destroyed
// object. A task that destroys its own thread object detaches the thread instead.
class CStdThread final : public CThread {
public:
    static constexpr int DefaultTimeOutMilliseconds = 2000;

    explicit CStdThread(int timeOutMilliseconds = DefaultTimeOutMilliseconds);
    ~CStdThread() override;
    CStdThread(const CStdThread&) = delete;
    CStdThread& operator=(const CStdThread&) = delete;

    void Start() override;
    void SetTask(CThreadTask* task) override { m_task = task; }
    void Wait() override;
    void SetPriority(int value) override;
    bool IsRunning() override;
    int Run() override;

    int GetPriority() const { return m_priority; }

private:
    struct SState;
    std::shared_ptr<SState> m_state;  // shared with the running thread, which may outlive a detach
    CThreadTask* m_task = nullptr;
    int m_priority = 0;
    int m_timeOutMilliseconds;
};
