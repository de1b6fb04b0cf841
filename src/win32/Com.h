// COM, loaded and entered on first use: only the windows the menu opens need it (the shell calls
// of About and Help, the keep-list window's pickers), and loading it at every start would cost
// the resident program memory and start-up time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// A single-threaded apartment (OLE1 DDE off) for the thread that enters it, left again when the
// object goes. The owner keeps it for as long as shell calls may come.
class ComApartment {
  public:
    ComApartment() = default;
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // Loads ole32 and enters the apartment the first time; later calls do nothing.
    void Enter();

  private:
    bool tried_ = false;
    bool entered_ = false;
};

// The system's file-open dialog (IFileOpenDialog) for files, several at once, or for one folder,
// file-system items only; the full paths chosen, none when cancelled or when there is no such
// dialog. COM must have been entered on this thread.
std::vector<std::wstring> PickPaths(HWND owner, bool folders);

}  // namespace win32
