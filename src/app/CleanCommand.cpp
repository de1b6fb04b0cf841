#include "app/CleanCommand.h"

#include <windows.h>

#include "app/CommandOutput.h"
#include "ui/Boxes.h"
#include "win32/Desktop.h"
#include "win32/Text.h"

namespace app {

namespace {

wchar_t const kUsageTitle[] = L"Zorvane";

}  // namespace

int ShowUsage(const CommandLine& line) {
    bool const refused = line.action == CommandLine::Action::Refused;
    std::wstring text = refused ? L"error: " + line.error + L"\r\n\r\n" + Usage() : Usage();
    CommandOutput out;
    if (out.Available()) {
        // The usage ends with its own line end.
        out.Line(text.substr(0, text.size() - 2));
    } else if (win32::OnInteractiveDesktop()) {
        ui::ShowBox(text, refused ? ui::kBoxExclamation : ui::kBoxPlain,
                    refused ? ui::kErrorTitle : kUsageTitle);
    }
    return refused ? kExitRefused : kExitDone;
}

// Asked afresh, opening for nothing but a look: the pass's own reason is gone with its handle.
std::wstring WhyStayed(const std::wstring& path, bool file) {
    if (!file) return L"レジストリが削除を拒みました";
    DWORD const attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return L"見つからないか、読み取れません";
    if (attributes & FILE_ATTRIBUTE_READONLY) return L"読み取り専用です";
    win32::ScopedFile look(
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (look) return L"削除できませんでした";
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return L"ほかのプログラムが使用中です";
        case ERROR_ACCESS_DENIED:
            return L"アクセスが拒否されました";
        default:
            return L"開けませんでした";
    }
}

int RunClean(const CommandLine& line, core::Cleaner& cleaner, core::Settings& settings) {
    core::NamedLists named{line.recent, {}};
    std::vector<std::wstring> lines;
    for (const std::wstring& list : line.lists) {
        if (settings.Policy(list.c_str()) == false) {
            lines.push_back(L"error: " + std::wstring(ListSwitchName(list.c_str())) +
                            L": 管理者のポリシーで削除しないことになっています");
        } else {
            named.lists.push_back(list);
        }
    }
    bool const refused = !lines.empty();
    core::CleanResult result = cleaner.ListAndClean(line.listsNamed ? &named : nullptr);
    bool const recent = !line.listsNamed || line.recent;
    int code = refused ? kExitStayed : kExitDone;
    if (!result.ran) {
        lines.push_back(L"error: ほかの削除が 30 秒たっても終わらないため、何も削除しませんでした");
        code = kExitStayed;
    } else {
        if (recent) {
            if (result.folderMissing) {
                lines.push_back(L"error: recent フォルダが見つかりません");
                code = kExitStayed;
            } else {
                lines.push_back(std::wstring(ListSwitchName(nullptr)) + L": " +
                                win32::Decimal(result.shortcutsRemoved));
            }
        }
        for (const core::ListTally& list : result.lists)
            lines.push_back(std::wstring(ListSwitchName(list.valueName)) + L": " +
                            win32::Decimal(list.removed));
        std::wstring const folder = cleaner.Folder().Path() + L"\\";
        for (const std::wstring& name : result.shortcutsLeft) {
            std::wstring const path = folder + name;
            lines.push_back(L"stayed: " + path + L": " + WhyStayed(path, true));
        }
        bool listsLeft = false;
        for (const core::ListTally& list : result.lists) {
            for (const core::Stayed& item : list.stayed) {
                listsLeft = true;
                std::wstring const shown = item.IsFile() ? item.path : L"HKCU\\" + item.path;
                lines.push_back(L"stayed: " + shown + L": " + WhyStayed(item.path, item.IsFile()));
            }
        }
        if (!result.shortcutsLeft.empty() || listsLeft) code = kExitStayed;
    }
    if (!line.quiet) {
        CommandOutput out;
        for (const std::wstring& text : lines) out.Line(text);
    }
    return code;
}

}  // namespace app
