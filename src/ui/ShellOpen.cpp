#include "ui/ShellOpen.h"

#include <stdexcept>

#include "ui/Boxes.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Platform.h"

namespace ui {

namespace {

wchar_t const kCannotOpenText[] = L"ファイルを開けません。";

// What the shell's failures mean to the user; every other one is "cannot open".
struct Failure {
    int answer;
    const wchar_t* text;
};
Failure const kFailures[] = {
    {0, L"メモリまたはリソースが足りません。"},
    {ERROR_FILE_NOT_FOUND, L"ファイルが見つかりません。"},
    {ERROR_PATH_NOT_FOUND, L"パスが見つかりません。"},
    {ERROR_ACCESS_DENIED, L"アクセスは拒否されました。"},
    {ERROR_BAD_FORMAT, L"不正な形式の実行ファイルです。"},
    {SE_ERR_ASSOCINCOMPLETE, L"関連付けが不完全です。"},
    {SE_ERR_NOASSOC, L"関連付けが指定されていません。"},
};

}  // namespace

std::wstring ShellFailureText(int answer) {
    // Signed on purpose: a negative answer is a failure, not a large success.
    if (answer > 32) return L"";
    for (const Failure& f : kFailures) {
        if (f.answer == answer) return f.text;
    }
    return kCannotOpenText;
}

// The wide call, so that a program folder outside the ANSI code page still opens.
std::wstring OpenDocument(const std::wstring& document, HWND owner) {
    if (!owner || !IsWindow(owner))
        throw std::runtime_error("OpenDocument: the owner has no window");
    auto& shell = win32::platform().ShellExecuteW;
    if (!shell) throw std::runtime_error("OpenDocument: no shell");
    HINSTANCE h = shell(owner, L"open", document.c_str(), nullptr, win32::ProgramFolder().c_str(),
                        SW_SHOWMAXIMIZED);
    return ShellFailureText(static_cast<int>(reinterpret_cast<INT_PTR>(h)));
}

// The shell call pumps messages: the owner may have closed meanwhile, and a box owned by a window
// that is gone would not show.
bool OpenOrReport(const std::wstring& document, HWND owner, const wchar_t* title,
                  const Unreachable* unreachable) {
    std::wstring failure;
    Unreachable const cannotOpen{kCannotOpenText, kBoxExclamation, title};
    const Unreachable& cannotAsk = unreachable ? *unreachable : cannotOpen;
    UINT style = kBoxExclamation;
    try {
        failure = OpenDocument(document, owner);
    } catch (...) {
        failure = cannotAsk.text;
        style = cannotAsk.style;
        title = cannotAsk.title;
    }
    if (failure.empty()) return true;
    ShowBox(failure, style, title, IsWindow(owner) ? owner : nullptr);
    return false;
}

bool FileExists(const std::wstring& path) {
    bool answer = false;
    if (!path.empty()) {
        // No "insert a disk" box for an empty removable drive.
        DWORD oldMode = 0;
        SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
        // Shares everything: a readme open in an editor still exists. Only a file locked
        // without sharing answers false.
        win32::ScopedFile file(CreateFileW(
            path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        // A folder fails the open by itself; devices and pipes are not files.
        answer = file && GetFileType(file.get()) == FILE_TYPE_DISK;
        SetThreadErrorMode(oldMode, nullptr);
    }
    SetLastError(0);
    return answer;
}

}  // namespace ui
