// Documents and addresses handed to the desktop shell, which opens them with their programs, and
// what the user is told when that fails; and the probe that tells whether a file can be read.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// The shell's answer as the user reads it: "" for a success (anything above 32), else the
// Japanese text of the failure.
std::wstring ShellFailureText(int answer);

// Opens document ("open", maximized, in the program's folder) on behalf of owner, which becomes
// the parent of what the shell shows. "" when it opened, else the text of the failure. Throws
// std::runtime_error when the shell cannot be asked at all (owner without a window, no shell).
std::wstring OpenDocument(const std::wstring& document, HWND owner);

// What a window says when the shell cannot even be asked.
struct Unreachable {
    const wchar_t* text;
    UINT style;
    const wchar_t* title;
};

// Opens document; a failure is told in a box with the exclamation icon under title, owned by
// owner while it still stands. When the shell cannot be asked: unreachable's box, or without one
// the shell's own "cannot open" text under title. True when it opened.
bool OpenOrReport(const std::wstring& document, HWND owner, const wchar_t* title,
                  const Unreachable* unreachable = nullptr);

// True when path names an existing file that can be opened for reading now. Never fails: every
// failure answers false, and no error is left pending.
bool FileExists(const std::wstring& path);

}  // namespace ui
