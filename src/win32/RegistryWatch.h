// A watch on one registry key: the system signals an event when the key (or a key below it)
// changes, and a thread pool's wait tells the owner. On Windows 7 a notification's registration
// ends with the thread that made it, so the pool's thread only tells; the owner's thread arms it
// again (Rearm), and that thread must outlive the watch.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "win32/Handles.h"

namespace win32 {

class RegistryWatch {
  public:
    // `tell` runs on a pool thread once per notification; it must only hand the news on.
    explicit RegistryWatch(std::function<void()> tell) : tell_(std::move(tell)) {}
    ~RegistryWatch() { Stop(); }
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;

    // Watches `path` under `root` (`access` may add a view flag), its values and subkeys' names,
    // and with `subtree` the keys below. False, and not armed, when the key does not open.
    bool Arm(HKEY root, const wchar_t* path, bool subtree, REGSAM access = 0);
    // After the news: arms the same key again on this thread. False when it is gone.
    bool Rearm();
    void Stop();

    bool Armed() const { return armed_; }
    // Whether the news came since the last Arm or Rearm; read on the owner's thread.
    bool Fired() const { return fired_.load(); }

  private:
    static void CALLBACK OnSignal(void* self, BOOLEAN timedOut);
    bool Notify();

    std::function<void()> tell_;
    HKEY root_ = nullptr;
    const wchar_t* path_ = nullptr;
    bool subtree_ = false;
    REGSAM access_ = 0;
    ScopedRegKey key_;
    ScopedHandle event_;
    HANDLE wait_ = nullptr;
    bool armed_ = false;
    std::atomic<bool> fired_{false};
};

}  // namespace win32
