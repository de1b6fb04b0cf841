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

    bool Available() const { return static_cast<bool>(out_); }
    // Writes the text and a line end; nothing when there is nowhere to print.
    void Line(const std::wstring& text);

  private:
    void Write(const std::wstring& text);

    // A duplicate of the given handle, or the parent's console opened as CONOUT$: ours to close
    // either way, the process's own standard handle left as it was.
    win32::ScopedFile out_;
    bool console_ = false;  // written as text with WriteConsoleW
};

}  // namespace app
