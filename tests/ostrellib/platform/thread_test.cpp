/*
 * Runs small tasks on CStdThread and checks that a task runs once, that the destructor waits for
 * it, and that a task may delete the thread it runs on. The tasks record what happened in atomics,
 * which the test reads from its own thread. SetTask comes before Start, and the task must outlive
 * the thread's use of it, so tasks are declared before the thread objects.
 */
#include "platform/thread.h"

#include "logrecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class CSleepingTask final : public CThreadTask {
public:
    explicit CSleepingTask(int milliseconds) : m_milliseconds(milliseconds) {}
    void Execute() override {
        ++m_runs;
        // On Linux the nice value belongs to each thread, so passing the thread id gives the value
        // of this thread and not of the whole process.
        m_threadNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(m_milliseconds));
        m_finished = true;
    }
    int m_milliseconds;
    std::atomic<int> m_runs{0};
    std::atomic<int> m_threadNice{0};
    std::atomic<bool> m_finished{false};
};

// Destroys its own thread object from inside the thread.
class CSelfDestroyingTask final : public CThreadTask {
public:
    void Execute() override {
        // The destructor runs here on the very thread it would otherwise join, and a thread cannot
        // join itself. Setting m_done afterwards is fine because the task is a separate object on
        // the test's stack.
        delete m_thread;
        m_done = true;
    }
    CThread* m_thread = nullptr;
    std::atomic<bool> m_done{false};
};

}  // namespace

TEST(Thread, RunsTheTaskOnceOnANewThread) {
    CSleepingTask task(10);
    CStdThread thread;
    thread.SetTask(&task);
    thread.Start();
    thread.Start();
    thread.Wait();
    EXPECT_EQ(task.m_runs, 1);
    EXPECT_TRUE(task.m_finished);
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();  // started once already: nothing happens
    thread.Wait();
    EXPECT_EQ(task.m_runs, 1);
}

TEST(Thread, RunOnTheCreatorThreadDoesNothing) {
    CSleepingTask task(0);
    CStdThread thread;
    thread.SetTask(&task);
    // Run is called directly on the thread that made the object, so it returns 0 without executing
    // the task.
    EXPECT_EQ(thread.Run(), 0);
    EXPECT_EQ(task.m_runs, 0);
}

// The destructor must not return while the thread still runs the task on the object.
TEST(Thread, DestructorJoinsTheThread) {
    CSleepingTask task(100);
    CLogRecorder log;
    {
        CStdThread thread;
        thread.SetTask(&task);
        thread.Start();
        EXPECT_TRUE(thread.IsRunning());
    }
    // The flag is set after the 100 ms sleep, so it is true here only if the destructor waited for
    // the task to end.
    EXPECT_TRUE(task.m_finished);
    EXPECT_TRUE(log.GetLines().empty());
}

TEST(Thread, DestructorLogsWhenTheTimeOutPassesAndStillWaits) {
    CSleepingTask task(300);
    CLogRecorder log;
    {
        // The time-out of 50 ms passes long before the 300 ms task ends, so the destructor logs
        // one line and goes on waiting.
        CStdThread thread(50);
        thread.SetTask(&task);
        thread.Start();
    }
    EXPECT_TRUE(task.m_finished);
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.Texts()[0], "Thread still running after 50 ms; waiting for it to end\n");
}

TEST(Thread, PriorityZeroRunsBelowNormal) {
    CSleepingTask task(0);
    CStdThread thread;
    thread.SetTask(&task);
    EXPECT_EQ(thread.GetPriority(), 0);
    thread.Start();
    thread.Wait();
    // A larger nice value means a lower priority.
    EXPECT_GT(task.m_threadNice, getpriority(PRIO_PROCESS, 0));
}

TEST(Thread, TaskMayDestroyItsOwnThreadObject) {
    CSelfDestroyingTask task;
    auto* thread = new CStdThread;
    task.m_thread = thread;
    thread->SetTask(&task);
    thread->Start();
    // Polls for up to about a second, 200 times 5 ms, as there is no thread object left to wait
    // on.
    for (int i = 0; i < 200 && !task.m_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(task.m_done);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the detached thread end
}
