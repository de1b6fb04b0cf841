#include "windows/mdlShellEX.h"

#include <stdexcept>

#include "win32/Module.h"
#include "win32/Com.h"
#include "win32/Platform.h"

std::wstring ShellResult;

const wchar_t* const kShellSuccess = L"1";

std::wstring ShellAnswerText(int answer) {
    // Signed on purpose: a negative answer is a failure, not a large success.
    if (answer > 32) return kShellSuccess;
    switch (answer) {
        case 0:
            return L"メモリまたはリソースが足りません。";
        case ERROR_FILE_NOT_FOUND:  // 2
            return L"ファイルが見つかりません。";
        case ERROR_PATH_NOT_FOUND:  // 3
            return L"パスが見つかりません。";
        case ERROR_ACCESS_DENIED:  // 5
            return L"アクセスは拒否されました。";
        case ERROR_BAD_FORMAT:  // 11
            return L"不正な形式の実行ファイルです。";
        case SE_ERR_ASSOCINCOMPLETE:  // 27
            return L"関連付けが不完全です。";
        case SE_ERR_NOASSOC:  // 31
            return L"関連付けが指定されていません。";
        default:
            return L"ファイルを開けません。";
    }
}

// The wide call, so that a program folder outside the ANSI code page still opens.
std::wstring OpenDocument(const std::wstring& document, HWND owner, const std::wstring& verb,
                          const std::wstring& directory) {
    if (!owner || !IsWindow(owner))
        throw std::runtime_error("OpenDocument: the owner has no window");
    auto& shell = win32::platform().ShellExecuteW;
    if (!shell) throw std::runtime_error("OpenDocument: no shell");
    // The shell may use COM for the call: an apartment for this thread before the first one.
    win32::EnsureComApartment();
    std::wstring useVerb = verb.empty() ? L"open" : verb;
    std::wstring useDir = directory.empty() ? win32::ProgramFolder() : directory;
    HINSTANCE h =
        shell(owner, useVerb.c_str(), document.c_str(), nullptr, useDir.c_str(), SW_SHOWMAXIMIZED);
    return ShellAnswerText(static_cast<int>(reinterpret_cast<INT_PTR>(h)));
}
