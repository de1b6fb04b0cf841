#include "core/lists/Vlc.h"

#include <shlobj.h>

#include "core/formats/VlcRecents.h"
#include "win32/Paths.h"

namespace core {

namespace {

wchar_t const* const kImages[] = {L"vlc.exe"};
wchar_t const kName[] = L"vlc-qt-interface.ini";

}  // namespace

Vlc::Vlc(std::wstring folder)
    : SettingsFileList({kImages, {}}, L"VLC"), folder_(std::move(folder)) {}

std::vector<SettingsFileList::File> Vlc::Places() const {
    if (folder_.empty()) return {};
    return {{folder_, kName}};
}

std::optional<Pruned> Vlc::Prune(std::string_view bytes, const KeepsPath& keeps) const {
    return PruneVlcRecents(bytes, keeps);
}

std::wstring VlcFolder() {
    std::wstring const appData = win32::ShellFolder(CSIDL_APPDATA);
    if (appData.empty()) return {};
    return win32::WithoutTrailingBackslashes(appData) + L"\\vlc";
}

}  // namespace core
