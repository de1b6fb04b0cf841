// Whether another program runs in the user's session: told by a process with its image name, or
// by a named mutex it holds there. A program's settings file is never replaced under it.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

namespace win32 {

// The session whose programs count: this process's own; for a process in session 0 (a task run
// without the user's desktop), the session at the console, where the user is.
DWORD UserSession();

// Whether a process whose image file is named `image` ("sakura.exe", case ignored) runs in
// `session`.
bool ImageRunsIn(std::wstring_view image, DWORD session);

// Whether the mutex `name` exists in `session`'s own namespace (a mutex that refuses to be opened
// exists too).
bool MutexExistsIn(std::wstring_view name, DWORD session);

// A program as these tell it: any of its image names running, or any of its mutexes held.
struct Program {
    std::span<const wchar_t* const> images;
    std::span<const wchar_t* const> mutexes;
};
bool Runs(const Program& program, DWORD session = UserSession());

}  // namespace win32
