// Document launcher: hands a file, a mail link or a web address to the desktop shell.
#pragma once

#include <windows.h>

#include <string>

// The latest answer of OpenDocument, as the About and Help windows keep it.
extern std::wstring ShellResult;

extern const wchar_t* const kShellSuccess;  // "1"

// Opens document with its associated program, maximized, on behalf of owner.
// Returns "1" on success or the Japanese message text for the shell's answer.
// An empty verb means "open", an empty directory the program's folder.
// Throws std::runtime_error when the call cannot be made at all (owner without a window).
std::wstring OpenDocument(const std::wstring& document, HWND owner, const std::wstring& verb,
                          const std::wstring& directory);

// The text for a shell answer; "1" for anything above 32.
std::wstring ShellAnswerText(int answer);
