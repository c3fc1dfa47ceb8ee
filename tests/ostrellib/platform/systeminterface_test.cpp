/*
 * Checks which CSystemInterface object is the global one, what it creates, and when it is deleted.
 * GetSystemInterface installs a null object on demand, SetSystemInterface replaces whatever is
 * there and starts the global clock that GetTime reads, and DestroySystemInterface removes both
 * object and clock. A counting test double makes the deletions visible. The fixture destroys the
 * global object around each test, so each begins with none installed.
 */
#include "platform/systeminterface.h"

#include "platform/clock.h"
#include "platform/criticalsection.h"
#include "platform/input.h"
#include "platform/posixsystem.h"
#include "platform/process.h"
#include "platform/systeminfo.h"
#include "platform/thread.h"
#include "sound/music.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A platform object that counts its clocks, to see which one becomes the global clock.
class CCountingSystemInterface final : public CSystemInterface {
public:
    // The counter belongs to the test and is held by reference, so it can still be read after this
    // object is gone.
    explicit CCountingSystemInterface(int& deleted) : m_deleted(deleted) {}
    ~CCountingSystemInterface() override { ++m_deleted; }
    // A real clock is needed here, since the global clock comes from the installed object and the
    // test watches it advance.
    std::unique_ptr<CClock> CreateClock() override { return std::make_unique<CSteadyClock>(); }
    std::unique_ptr<CKeyboard> CreateKeyboard() override { return nullptr; }
    std::unique_ptr<CMouse> CreateMouse(void*, bool) override { return nullptr; }
    std::unique_ptr<CSound> CreateSound() override { return nullptr; }
    std::unique_ptr<CMusic> CreateMusic() override { return nullptr; }
    std::unique_ptr<CProcess> StartProcess(std::string) override { return nullptr; }
    CSystemInfo& GetSystemInfo() override { return m_info; }
    bool RemoveFile(const std::string&) override { return false; }
    // The null object answers false for each name it is asked about, so a true here tells that
    // this object is the installed one.
    bool FileExists(const std::string&) override { return true; }
    bool MakeWritable(const std::string&) override { return false; }
    void CreateDirectories(const std::string&) override {}
    std::unique_ptr<CThread> CreateThread() override { return nullptr; }
    CList<std::string> ListDirectories(const std::string&) override { return {}; }
    CList<std::string> ListFiles(const std::string&, std::string) override { return {}; }
    CList<std::string> ListFilesExcept(const std::string&, const CList<std::string>&, std::string) override {
        return {};
    }
    std::string GetThreadString(const std::string&) override { return {}; }
    void SetThreadString(const std::string&, const std::string&) override {}

private:
    int& m_deleted;
    CNullSystemInfo m_info;
};

class SystemInterfaceTest : public testing::Test {
protected:
    // Another test in the same process may have left an object installed; destroying it first
    // makes the next GetSystemInterface call create the null object.
    void SetUp() override { DestroySystemInterface(); }
    void TearDown() override { DestroySystemInterface(); }
};

}  // namespace

TEST_F(SystemInterfaceTest, NullObjectIsInstalledOnceAndMakesNullObjects) {
    CSystemInterface* system = GetSystemInterface();
    EXPECT_EQ(GetSystemInterface(), system);
    ASSERT_NE(dynamic_cast<CNullSystemInterface*>(system), nullptr);
    EXPECT_EQ(GetTime(), 0.0);  // no global clock for the null object

    auto clock = system->CreateClock();
    EXPECT_EQ(clock->GetTime(), 0.0);
    EXPECT_FALSE(clock->IsRunning());
    // Starting the null clock is allowed and leaves its time at 0.
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 0.0);

    EXPECT_NE(dynamic_cast<CNullKeyboard*>(system->CreateKeyboard().get()), nullptr);
    EXPECT_NE(dynamic_cast<CNullMouse*>(system->CreateMouse(nullptr, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<CNullSound*>(system->CreateSound().get()), nullptr);
    EXPECT_NE(dynamic_cast<CNullMusic*>(system->CreateMusic().get()), nullptr);
    EXPECT_FALSE(system->StartProcess("ls")->IsRunning());
    EXPECT_EQ(system->GetSystemInfo().GetFixedDriveCount(), 0);
    EXPECT_EQ(system->GetSystemInfo().GetTotalPhysicalMemory(), 0u);
    // Unlike the keyboard, mouse, sound and music, there is no null thread object: the caller gets
    // a null pointer and has to check for it.
    EXPECT_EQ(system->CreateThread(), nullptr);

    // The names include "." and "/", which do exist on the machine, to show that the null object
    // does not look at the disk at all.
    for (const char* name : {"", "settings.txt", ".", "/"}) EXPECT_FALSE(system->FileExists(name)) << name;
    EXPECT_FALSE(system->RemoveFile("x"));
    system->CreateDirectories("a/b/c");
    EXPECT_TRUE(system->ListDirectories(".").IsEmpty());
    EXPECT_TRUE(system->ListFiles(".", "").IsEmpty());
    EXPECT_TRUE(system->ListFilesExcept(".", CList<std::string>(), "").IsEmpty());
    // The value is dropped, so reading the key back gives an empty string.
    system->SetThreadString("key", "value");
    EXPECT_EQ(system->GetThreadString("key"), "");
}

TEST_F(SystemInterfaceTest, NullLockLocksNothing) {
    auto lock = GetSystemInterface()->CreateCriticalSection("OSTREL_LEXER_MUTEX");
    lock->Enter();
    bool enteredElsewhere = false;
    // The attempt comes from a second thread because a recursive lock would let its own holder in
    // again, which would prove nothing. The join keeps the attempt between Enter and Leave.
    std::thread([&] { enteredElsewhere = lock->TryEnter(); }).join();
    lock->Leave();
    EXPECT_TRUE(enteredElsewhere);
    EXPECT_EQ(lock->GetName(), "");
}

TEST_F(SystemInterfaceTest, InstallingStartsTheGlobalClockAndReplacesTheOldObject) {
    int deleted = 0;
    GetSystemInterface();  // the null object, replaced below
    SetSystemInterface(std::make_unique<CCountingSystemInterface>(deleted));
    double start = GetTime();
    // The clock starts when the object is installed, so the first reading is near 0. Half a second
    // leaves room for a slow machine.
    EXPECT_GE(start, 0.0);
    EXPECT_LT(start, 0.5);
    EXPECT_TRUE(GetSystemInterface()->FileExists("anything"));
    // Without a pause two readings could be equal, and the check below asks for a strictly later
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(GetSystemInterface()->GetTime(), start);

    SetSystemInterface(std::make_unique<CCountingSystemInterface>(deleted));
    // The count is 1 and not 2 because the null object replaced earlier has no part in it, and the
    // second counting object is still installed.
    EXPECT_EQ(deleted, 1);
    EXPECT_LT(GetTime(), 0.5);
    DestroySystemInterface();
    EXPECT_EQ(deleted, 2);
    // This is read before GetSystemInterface is called again, and is exactly 0 because the global
    // clock went with the object.
    EXPECT_EQ(GetTime(), 0.0);
    EXPECT_NE(dynamic_cast<CNullSystemInterface*>(GetSystemInterface()), nullptr);
}

TEST_F(SystemInterfaceTest, PosixObjectMakesRealClocksThreadsAndLocks) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CSystemInterface* system = GetSystemInterface();
    EXPECT_NE(dynamic_cast<CSteadyClock*>(system->CreateClock().get()), nullptr);
    EXPECT_NE(dynamic_cast<CStdThread*>(system->CreateThread().get()), nullptr);
    auto lock = system->CreateCriticalSection("OSTREL_SYSTEM_MUTEX");
    EXPECT_EQ(lock->GetName(), "OSTREL_SYSTEM_MUTEX");
    EXPECT_NE(dynamic_cast<CSdlKeyboard*>(system->CreateKeyboard().get()), nullptr);
    EXPECT_NE(dynamic_cast<CSdlMouse*>(system->CreateMouse(nullptr, true).get()), nullptr);
    // A program that cannot be started still gives a process object, not a null pointer; it just
    // is not running.
    EXPECT_FALSE(system->StartProcess("no-such-program")->IsRunning());
}
