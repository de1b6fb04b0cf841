#include "app/CleanCommand.h"

#include <windows.h>

#include "app/CommandOutput.h"
#include "ui/Boxes.h"
#include "win32/Text.h"

namespace app {

namespace {

wchar_t const kUsageTitle[] = L"Zorvane";

}  // namespace

int ShowUsage(const CommandLine& line) {
    bool const refused = line.action == CommandLine::Action::Refused;
    std::wstring text = refused ? L"error: " + line.error + L"\r\n\r\n" + kUsage : kUsage;
    CommandOutput out;
    if (out.Available()) {
        // The usage ends with its own line end.
        out.Line(text.substr(0, text.size() - 2));
    } else if (OnInteractiveDesktop()) {
        ui::ShowBox(text, refused ? ui::kBoxExclamation : ui::kBoxPlain,
                    refused ? ui::kErrorTitle : kUsageTitle);
    }
    return refused ? kExitRefused : kExitDone;
}

// Asked afresh, opening for nothing but a look: the pass's own reason is gone with its handle.
std::wstring WhyStayed(const std::wstring& path, bool file) {
    if (!file) return L"the registry refused its removal";
    DWORD const attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return L"could not be read";
    if (attributes & FILE_ATTRIBUTE_READONLY) return L"read-only";
    win32::ScopedFile look(
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (look) return L"could not be removed";
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return L"in use by another program";
        case ERROR_ACCESS_DENIED:
            return L"access denied";
        default:
            return L"could not be opened";
    }
}

int RunClean(const CommandLine& line, core::Cleaner& cleaner, core::Settings& settings) {
    core::NamedLists named{line.recent, {}};
    std::vector<std::wstring> lines;
    for (const std::wstring& list : line.lists) {
        if (settings.Policy(list.c_str()) == false) {
            lines.push_back(L"error: " + std::wstring(ListKey(list.c_str())) +
                            L": refused by policy");
        } else {
            named.lists.push_back(list);
        }
    }
    bool const refused = !lines.empty();
    core::CleanResult result = cleaner.CleanNow(line.listsNamed ? &named : nullptr);
    bool const recent = !line.listsNamed || line.recent;
    int code = refused ? kExitStayed : kExitDone;
    if (!result.ran) {
        lines.push_back(L"error: another pass held the lists too long; nothing was done");
        code = kExitStayed;
    } else {
        if (recent) {
            if (result.folderMissing) {
                lines.push_back(L"error: no recent folder found");
                code = kExitStayed;
            } else {
                lines.push_back(std::wstring(ListKey(nullptr)) + L": " +
                                win32::Decimal(result.shortcutsRemoved));
            }
        }
        for (const core::ListTally& list : result.lists)
            lines.push_back(std::wstring(ListKey(list.valueName)) + L": " +
                            win32::Decimal(list.removed));
        std::wstring const folder = cleaner.Folder().Path() + L"\\";
        for (int i = 0; i < result.remaining; ++i) {
            std::wstring const path = folder + result.left[static_cast<size_t>(i)];
            lines.push_back(L"stayed: " + path + L": " + WhyStayed(path, true));
        }
        for (const core::ListTally& list : result.lists) {
            for (const std::wstring& item : list.refused) {
                // A file's refusal names its full path (a jump list, a shortcut of Office's recent
                // folder); a registry list's names its key.
                bool const file =
                    item.size() > 2 && (item[1] == L':' || item.rfind(L"\\\\", 0) == 0);
                std::wstring const shown = file ? item : L"HKCU\\" + item;
                lines.push_back(L"stayed: " + shown + L": " + WhyStayed(item, file));
            }
        }
        if (!result.left.empty()) code = kExitStayed;
    }
    if (!line.quiet) {
        CommandOutput out;
        for (const std::wstring& text : lines) out.Line(text);
    }
    return code;
}

}  // namespace app
