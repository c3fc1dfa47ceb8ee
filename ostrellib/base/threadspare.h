// The one object a thread keeps between uses of a hot path, so that each use takes the storage the last
// one grew instead of making it anew.
#pragma once

#include <utility>

// Take hands out the thread's spare, taken out of its place (null when the thread has none: a use that
// begins while another holds the spare, or after the spare has gone as the thread ends, makes its own).
// GiveBack keeps an object, emptied by its user, as the spare, or deletes it where the thread holds one
// already or its spare has gone (lines logged by the destructors of static objects still come here).
// Tag tells apart the spares of users who keep the same type.
template <typename T, typename Tag = T>
class TThreadSpare {
public:
    static T* Take() { return std::exchange(s_spare, nullptr); }

    static void GiveBack(T* object) {
        if (s_spare != nullptr || s_released) {
            delete object;
            return;
        }
        // The first spare of the thread also makes the object that deletes it when the thread ends.
        static_cast<void>(&s_release);
        s_spare = object;
    }

private:
    struct SRelease {
        ~SRelease() {
            delete std::exchange(s_spare, nullptr);
            s_released = true;
        }
    };
    static inline thread_local T* s_spare = nullptr;
    static inline thread_local bool s_released = false;
    static inline thread_local SRelease s_release;
};
