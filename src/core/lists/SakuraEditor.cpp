#include "core/lists/SakuraEditor.h"

#include <shlobj.h>

#include "core/formats/SakuraIni.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Paths.h"

namespace core {

namespace {

wchar_t const* const kImages[] = {L"sakura.exe"};
// The editor's resident process holds it while it runs; it writes its whole ini as it ends.
wchar_t const* const kMutexes[] = {L"MutexSakuraEditor"};
wchar_t const* const kNames[] = {L"sakura.ini", L"sakuraW.ini"};

// The profiles' folders: the plain folders directly below Sakura's own.
std::vector<std::wstring> ProfileFolders(const std::wstring& folder) {
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileW(win32::LongPath(folder + L"\\*").c_str(), &data));
    if (!find) return folders;
    do {
        std::wstring const name = data.cFileName;
        if (name == L"." || name == L".." || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        folders.push_back(folder + L"\\" + name);
    } while (FindNextFileW(find.get(), &data));
    return folders;
}

}  // namespace

SakuraEditor::SakuraEditor(std::wstring folder)
    : SettingsFileList({kImages, kMutexes}, L"サクラエディタ"), folder_(std::move(folder)) {}

std::vector<SettingsFileList::File> SakuraEditor::Places() const {
    std::vector<File> files;
    if (folder_.empty()) return files;
    std::vector<std::wstring> folders = {folder_};
    for (std::wstring& profile : ProfileFolders(folder_)) folders.push_back(std::move(profile));
    for (const std::wstring& folder : folders)
        for (const wchar_t* name : kNames) files.push_back({folder, name});
    return files;
}

std::optional<Pruned> SakuraEditor::Prune(std::string_view bytes, const KeepsPath& keeps) const {
    return PruneSakuraIni(bytes, keeps);
}

std::wstring SakuraFolder() {
    std::wstring const appData = win32::ShellFolder(CSIDL_APPDATA);
    if (appData.empty()) return {};
    return win32::WithoutTrailingBackslashes(appData) + L"\\sakura";
}

}  // namespace core
