#include "core/lists/NotepadPlusPlus.h"

#include <shlobj.h>

#include "core/formats/NotepadHistory.h"
#include "win32/Paths.h"

namespace core {

namespace {

wchar_t const* const kImages[] = {L"notepad++.exe"};
wchar_t const* const kMutexes[] = {L"nppInstance"};
wchar_t const kName[] = L"config.xml";

}  // namespace

NotepadPlusPlus::NotepadPlusPlus(std::wstring folder)
    : SettingsFileList({kImages, kMutexes}, L"Notepad++"), folder_(std::move(folder)) {}

std::vector<SettingsFileList::File> NotepadPlusPlus::Places() const {
    if (folder_.empty()) return {};
    return {{folder_, kName}};
}

std::optional<Pruned> NotepadPlusPlus::Prune(std::string_view bytes, const KeepsPath& keeps) const {
    return PruneNotepadHistory(bytes, keeps);
}

std::wstring NotepadPlusPlusFolder() {
    std::wstring const appData = win32::ShellFolder(CSIDL_APPDATA);
    if (appData.empty()) return {};
    return win32::WithoutTrailingBackslashes(appData) + L"\\Notepad++";
}

}  // namespace core
