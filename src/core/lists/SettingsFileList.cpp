#include "core/lists/SettingsFileList.h"

#include <utility>

#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace core {

namespace {

std::wstring PathOf(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

// The file's bytes, read while others may go on reading and writing it; nothing when it cannot be
// read or is larger than the transaction's bound.
std::optional<Bytes> ReadFile(const std::wstring& path) {
    win32::ScopedFile file(CreateFileW(win32::LongPath(path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr));
    if (!file || !win32::IsDiskFile(file.get())) return std::nullopt;
    return win32::ReadWhole(file.get(), kMaxReplacedFileBytes);
}

std::string_view Text(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<WIN32_FIND_DATAW> SettingsFileList::PlainFile(const std::wstring& folder,
                                                            const std::wstring& name) {
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileW(win32::LongPath(PathOf(folder, name)).c_str(), &data));
    if (!find || (data.dwFileAttributes & win32::kNotAPlainFile) ||
        !win32::SameNameIgnoringCase(data.cFileName, name))
        return std::nullopt;
    return data;
}

// How the file reads and its rewrite, by the pass's keep-list: the transaction reads O and P with
// them, and the recovery tells by them what an interrupted rewrite left.
RewrittenFiles SettingsFileList::Rewritten(const File& file, const Pass& pass) const {
    RewrittenFiles files;
    files.mode = RewriteMode::ReplaceWhole;
    files.folder = file.folder;
    files.suffix = file.name;
    files.wholeName = true;
    KeepList const keep = pass.Keep();
    KeepsPath const keeps = [keep](const std::wstring& path) {
        return !keep.Empty() && keep.Keeps(path);
    };
    files.reads = [this, keeps](const Bytes& bytes) {
        return Prune(Text(bytes), keeps).has_value();
    };
    files.rewrite = [this, keeps](const Bytes& bytes) -> std::optional<Bytes> {
        std::optional<Pruned> pruned = Prune(Text(bytes), keeps);
        if (!pruned || !pruned->removed) return std::nullopt;
        return Bytes(pruned->bytes.begin(), pruned->bytes.end());
    };
    return files;
}

std::vector<RewrittenFiles> SettingsFileList::Rewrites(const Pass& pass) {
    std::vector<RewrittenFiles> rewrites;
    for (const File& file : Places()) rewrites.push_back(Rewritten(file, pass));
    return rewrites;
}

std::vector<SettingsFileList::File> SettingsFileList::Files() const {
    std::vector<File> files;
    for (const File& place : Places())
        if (std::optional<WIN32_FIND_DATAW> data = PlainFile(place.folder, place.name))
            files.push_back({place.folder, data->cFileName});
    return files;
}

// A running program's file is named and left for the next pass; one that does not read as its
// format stays whole and is named; everything else the transaction decides.
CleanOutcome SettingsFileList::Clean(const Pass& pass) {
    CleanOutcome outcome;
    std::vector<File> const files = Files();
    bool const runs = !files.empty() && win32::Runs(program_);
    for (const File& file : files) {
        std::wstring const path = PathOf(file.folder, file.name);
        if (runs) {
            outcome.stayed.push_back({path + L"（" + name_ + L"を終了してから削除してください）",
                                      Stayed::Kind::WholeList, Stayed::Reason::Refused, path});
            continue;
        }
        RewrittenFiles const rewritten = Rewritten(file, pass);
        switch (ReplaceWhole(rewritten, file.name, hooks)) {
            case RewriteResult::Done:
                ++outcome.removed;
                break;
            case RewriteResult::Refused:
                outcome.stayed.push_back(
                    {path, Stayed::Kind::WholeList, Stayed::Reason::Refused, path});
                break;
            case RewriteResult::Unchanged: {
                std::optional<Bytes> bytes = ReadFile(path);
                if (bytes && !rewritten.reads(*bytes))
                    outcome.stayed.push_back(
                        {path, Stayed::Kind::WholeList, Stayed::Reason::Unreadable, path});
                break;
            }
        }
    }
    last_.Saw(Stamps());
    return outcome;
}

// The same decision, read only: a file Clean would rewrite now.
std::vector<std::wstring> SettingsFileList::Pending(const Pass& pass) {
    std::vector<std::wstring> pending;
    std::vector<File> const files = Files();
    if (files.empty() || win32::Runs(program_)) return pending;
    for (const File& file : files) {
        std::wstring const path = PathOf(file.folder, file.name);
        std::optional<Bytes> bytes = ReadFile(path);
        if (bytes && Rewritten(file, pass).rewrite(*bytes)) pending.push_back(path);
    }
    return pending;
}

std::vector<FileStamp> SettingsFileList::Stamps() const {
    std::vector<FileStamp> stamps;
    for (const File& file : Files()) {
        std::optional<WIN32_FIND_DATAW> data = PlainFile(file.folder, file.name);
        if (data)
            stamps.push_back(
                {PathOf(file.folder, file.name), data->ftLastWriteTime, win32::SizeOf(*data)});
    }
    return stamps;
}

bool SettingsFileList::ChangedSinceLastPass() { return last_.Changed(Stamps()); }

}  // namespace core
