// A watch on a registry key: the system signals the watch's event when its key (or a key below
// it) changes. On Windows 7 a notification's registration ends with the thread that made it: the
// owner's thread arms the watch and arms it again after the news (Rearm), and must outlive it;
// whichever thread waits for the event only tells (Signalled).
#pragma once

#include <windows.h>

#include <atomic>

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
    // What a waiting thread waits for, and tells once it was signalled.
    HANDLE Event() const { return event_.get(); }
    void Signalled() { fired_.store(true); }

  private:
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

}  // namespace win32
