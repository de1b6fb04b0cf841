#include "app/CommandOutput.h"

namespace app {

namespace {

bool IsConsole(HANDLE h) {
    DWORD mode = 0;
    return GetConsoleMode(h, &mode) != FALSE;
}

HANDLE Duplicate(HANDLE h) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}

}  // namespace

// A pipe or a file given as the standard output first: the caller chose it. Then the parent's
// console. A character device given (NUL, or a console this process is not attached to) is
// written to only when there is no console to attach to.
CommandOutput::CommandOutput() {
    HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD const type =
        given && given != INVALID_HANDLE_VALUE ? GetFileType(given) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK) {
        out_.reset(Duplicate(given));
        return;
    }
    if (type == FILE_TYPE_CHAR && IsConsole(given)) {
        out_.reset(Duplicate(given));
        console_ = true;
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        out_.reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr));
        if (out_) {
            console_ = true;
            return;
        }
    }
    if (type == FILE_TYPE_CHAR) out_.reset(Duplicate(given));
}

void CommandOutput::Line(const std::wstring& text) { Write(text + L"\r\n"); }

// A reader that went away (a closed pipe) ends the writing, not the pass.
void CommandOutput::Write(const std::wstring& text) {
    if (!out_ || text.empty()) return;
    if (console_) {
        DWORD written = 0;
        WriteConsoleW(out_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    int const size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(out_.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

}  // namespace app
