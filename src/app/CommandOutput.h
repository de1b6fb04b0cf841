// Where a command line's pass prints: the standard output it was given (a pipe or a file, as
// UTF-8), else the console it was started from, as text. A GUI program has neither by itself.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace app {

class CommandOutput {
  public:
    // Looks for somewhere to print; attaches to the parent's console when nothing was given.
    CommandOutput();
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;

    bool Available() const { return handle_ != nullptr; }
    // Writes the text and a line end; nothing when there is nowhere to print.
    void Line(const std::wstring& text);

  private:
    void Write(const std::wstring& text);

    HANDLE handle_ = nullptr;  // the given handle, or conout_'s
    bool console_ = false;     // written as text with WriteConsoleW
    win32::ScopedFile conout_;
};

}  // namespace app
