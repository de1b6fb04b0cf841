// Another copy's pass, as a test stands it up: the user's pass mutex held by a thread of its own
// (a mutex is its thread's) until the object goes.
#pragma once

#include <windows.h>

#include <thread>

#include "core/pass/PassLock.h"
#include "win32/Handles.h"

namespace test {

class AnotherPass {
  public:
    AnotherPass()
        : held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this] {
              core::PassMutex mutex;
              core::PassLock lock(mutex);
              SetEvent(held_.get());
              WaitForSingleObject(release_.get(), INFINITE);
          }) {
        holding_ = WaitForSingleObject(held_.get(), 5000) == WAIT_OBJECT_0;
    }
    ~AnotherPass() { End(); }
    AnotherPass(const AnotherPass&) = delete;
    AnotherPass& operator=(const AnotherPass&) = delete;

    // Whether the thread holds the mutex.
    bool Holding() const { return holding_; }

    // Lets go of the mutex and waits for the thread.
    void End() {
        if (!thread_.joinable()) return;
        SetEvent(release_.get());
        thread_.join();
    }

  private:
    win32::ScopedHandle held_;
    win32::ScopedHandle release_;
    std::thread thread_;
    bool holding_ = false;
};

}  // namespace test
