// A watch on the recent folder: it waits for names to come, go or change there and then tells its
// owner once. It holds no state of the program and decides nothing. No thread of its own: the
// thread's message loops wait for its notifications beside the messages (win32/Waits.h) and tell
// from there; the owner hands the work to its window (the main window posts itself a message).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "win32/Handles.h"
#include "win32/Waits.h"

namespace core {

class FolderWatch {
  public:
    // Changes are announced by calling `tell` from the thread's message loop; it answers whether
    // the news reached the owner (a message that could not be queued did not).
    explicit FolderWatch(std::function<bool()> tell);
    ~FolderWatch();  // Stop()
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Arms the watch on `folder`, ending any earlier watch first (the same folder again is fine).
    // False, and not armed, when the folder cannot be watched: a missing folder is no error, the
    // caller's periodic pass covers it until a later Rearm succeeds. Call a pass of your own
    // after arming: changes made before the watch was armed are not announced.
    bool Rearm(const std::wstring& folder);

    // Further events waited for while it stands (the settings' registry watches): each signal calls
    // `tell` with the event's place. An event signalled while the watch does not stand is told once
    // it stands again. Takes effect at the next Rearm.
    void AlsoWaitFor(std::vector<HANDLE> events, std::function<void(size_t)> tell) {
        extra_ = std::move(events);
        tellExtra_ = std::move(tell);
    }

    // Ends the watch: nothing is told after it. Harmless when not armed.
    void Stop();

    // True while the watch stands on the folder it was armed on. It falls to false by itself when
    // that folder is deleted, renamed or replaced by another of the same name, or the system ends
    // the notification; the owner is told once more then, so that it can Rearm at once.
    bool Armed() const { return armed_; }

    // The folder of the last Rearm.
    const std::wstring& Folder() const { return folder_; }

    // At most one piece of news is pending: further changes tell nothing until the owner calls
    // this. Call it when the pass the news asks for begins, before that pass lists the folder: a
    // change after the call tells anew, a change before it is seen by the pass.
    void Acknowledge() { pending_ = false; }

  private:
    struct Identity {
        DWORD volume = 0, high = 0, low = 0;
        bool known = false;
        bool operator==(const Identity&) const = default;
    };

    static Identity Identify(const std::wstring& folder);
    void FolderChanged();
    void ParentChanged();
    void Fall();
    void Tell();

    std::function<bool()> tell_;
    std::vector<HANDLE> extra_;
    std::function<void(size_t)> tellExtra_;
    std::wstring folder_;
    Identity identity_;
    win32::ScopedChangeNotification folderChange_;
    win32::ScopedChangeNotification parentChange_;
    // The further events, the folder, its parent (while it is watched): of those signalled
    // together, the first is told first.
    std::vector<win32::WaitFor> waits_;
    win32::WaitFor parentWait_;
    bool armed_ = false;
    bool pending_ = false;
};

}  // namespace core
