// A watch on the recent folder: a thread that waits for names to come, go or change there and
// then tells its owner once. It holds no state of the program and decides nothing; the owner is
// told on the watch's thread and hands the work to its own (the main window posts itself a
// message).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "win32/Handles.h"

namespace core {

class FolderWatch {
  public:
    // Changes are announced by calling `tell` on the watch's thread; it answers whether the news
    // reached the owner (a message that could not be queued did not).
    explicit FolderWatch(std::function<bool()> tell);
    ~FolderWatch();  // Stop()
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Arms the watch on `folder`, ending any earlier watch first (the same folder again is fine).
    // False, and not armed, when the folder cannot be watched: a missing folder is no error, the
    // caller's periodic pass covers it until a later Rearm succeeds. Call a pass of your own
    // after arming: changes made before the watch was armed are not announced.
    bool Rearm(const std::wstring& folder);

    // Further events its thread waits for while it stands (the settings' registry watches): each
    // signal calls `tell` on the watch's thread with the event's place. One thread for both:
    // under Wine a thread costs the working set most of a megabyte. An event signalled while the
    // watch does not stand is told once it stands again. Takes effect at the next Rearm.
    void AlsoWaitFor(std::vector<HANDLE> events, std::function<void(size_t)> tell) {
        extra_ = std::move(events);
        tellExtra_ = std::move(tell);
    }

    // Ends the watch; returns once its thread has ended. Harmless when not armed.
    void Stop();

    // True while the watch stands on the folder it was armed on. It falls to false by itself when
    // that folder is deleted, renamed or replaced by another of the same name, or the system ends
    // the notification; the owner is told once more then, so that it can Rearm at once.
    bool Armed() const { return alive_.load(); }

    // The folder of the last Rearm.
    const std::wstring& Folder() const { return folder_; }

    // At most one piece of news is pending: further changes tell nothing until the owner calls
    // this. Call it when the pass the news asks for begins, before that pass lists the folder: a
    // change after the call tells anew, a change before it is seen by the pass.
    void Acknowledge() { pending_.store(false); }

  private:
    struct Identity {
        DWORD volume = 0, high = 0, low = 0;
        bool known = false;
        bool operator==(const Identity&) const = default;
    };

    static Identity Identify(const std::wstring& folder);
    static DWORD WINAPI Run(void* self);
    void Loop();
    void Tell();

    std::function<bool()> tell_;
    std::vector<HANDLE> extra_;
    std::function<void(size_t)> tellExtra_;
    std::wstring folder_;
    Identity identity_;
    win32::ScopedHandle stop_;
    win32::ScopedChangeNotification folderChange_;
    win32::ScopedChangeNotification parentChange_;
    win32::ScopedHandle thread_;
    std::atomic<bool> alive_{false};
    std::atomic<bool> pending_{false};
};

}  // namespace core
