#include "core/RecentItems.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/formats/CompoundFile.h"
#include "core/formats/JumpListFile.h"
#include "core/KeepList.h"
#include "core/formats/ShellLink.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace core {

namespace {

struct Found {
    std::wstring path;
    uint64_t when;
};

// The plain files of `folder` whose names end in `suffix`.
template <typename Each>
void ForEachFile(const std::wstring& folder, const wchar_t* suffix, Each each) {
    for (const WIN32_FIND_DATAW& data : win32::PlainFiles(folder, suffix))
        each(folder + L"\\" + data.cFileName, data);
}

// A list's bytes, read once; none when it is larger than any list or cannot be read.
std::optional<std::vector<unsigned char>> ReadList(const std::wstring& path) {
    win32::ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return std::nullopt;
    return win32::ReadWhole(file.get(), kMaxCompoundFileBytes);
}

}  // namespace

std::vector<std::wstring> RecentItems(const std::wstring& shortcuts,
                                      const std::wstring& jumpLists) {
    std::vector<Found> found;
    auto add = [&](const std::wstring& path, uint64_t when) {
        std::optional<std::wstring> full = ComparablePath(WithKnownFolder(path));
        if (full) found.push_back({std::move(*full), when});
    };
    ForEachFile(shortcuts, L".lnk", [&](const std::wstring& path, const WIN32_FIND_DATAW& data) {
        if (std::optional<std::wstring> target = ShellLinkFileTarget(path))
            add(*target, win32::Ticks(data.ftLastWriteTime));
    });
    ForEachFile(jumpLists, L".automaticDestinations-ms",
                [&](const std::wstring& path, const WIN32_FIND_DATAW&) {
                    std::optional<std::vector<unsigned char>> bytes = ReadList(path);
                    if (!bytes) return;
                    if (std::optional<JumpListFile> list = JumpListFile::Read(*bytes))
                        for (const JumpListFile::Item& item : list->Items())
                            add(item.path, item.used);
                });
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.when > b.when; });
    std::vector<std::wstring> paths;
    for (Found& f : found) {
        bool const seen = std::any_of(paths.begin(), paths.end(), [&](const std::wstring& p) {
            return win32::SameNameIgnoringCase(p, f.path);
        });
        if (!seen) paths.push_back(std::move(f.path));
    }
    return paths;
}

}  // namespace core
