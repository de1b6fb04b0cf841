// Watches on registry keys: the system signals a watch's event when its key (or a key below it)
// changes, and one thread of the watcher's waits for any of them and tells the owner. On
// Windows 7 a notification's registration ends with the thread that made it: the owner's thread
// arms each watch and arms it again after the news (Rearm), and must outlive the watches; the
// watcher's thread only waits and tells. It wakes for nothing else: a thread pool's wait would
// keep a worker under Wine that wakes every five seconds.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#include "win32/Handles.h"

namespace win32 {

class RegistryWatch {
  public:
    RegistryWatch() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;

    // Watches `path` under `root` (`access` may add a view flag): its values and its subkeys'
    // names, and with `subtree` the keys below. False, and not armed, when the key does not open.
    // Only for a watch with no notification pending: closing a key signals its notification.
    bool Arm(HKEY root, const wchar_t* path, bool subtree, REGSAM access = 0);
    // After the news: asks again on the key held, or on the key opened anew when it went.
    bool Rearm();

    bool Armed() const { return armed_; }
    const wchar_t* Path() const { return path_; }
    // Whether the news came since the last Arm or Rearm.
    bool Fired() const { return fired_.load(); }

  private:
    friend class RegistryWatcher;
    bool Notify();

    ScopedHandle event_;
    HKEY root_ = nullptr;
    const wchar_t* path_ = nullptr;
    bool subtree_ = false;
    REGSAM access_ = 0;
    ScopedRegKey key_;
    bool armed_ = false;
    std::atomic<bool> fired_{false};
};

class RegistryWatcher {
  public:
    // The watches stay the caller's and must outlive the watcher; `tell` runs on the watcher's
    // thread at each piece of news and must only hand it on.
    RegistryWatcher(std::vector<RegistryWatch*> watches, std::function<void()> tell);
    ~RegistryWatcher();  // returns once its thread has ended
    RegistryWatcher(const RegistryWatcher&) = delete;
    RegistryWatcher& operator=(const RegistryWatcher&) = delete;

  private:
    static DWORD WINAPI Run(void* self);

    std::vector<RegistryWatch*> watches_;
    std::function<void()> tell_;
    ScopedHandle stop_;
    ScopedHandle thread_;
};

}  // namespace win32
