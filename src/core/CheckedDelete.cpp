#include "core/CheckedDelete.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "win32/Handles.h"
#include "win32/Native.h"
#include "win32/Paths.h"
#include "win32/Platform.h"
#include "win32/Text.h"

namespace core {

bool IsForeignName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return true;
    if (name.back() == L'.' || name.back() == L' ') return true;
    for (wchar_t c : name) {
        // \ / and : would name another place (or an NTFS stream); the rest no Windows name holds.
        if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' ||
            c == L'"' || c == L'<' || c == L'>' || c == L'|')
            return true;
    }
    return false;
}

CheckedFolder::CheckedFolder(const std::wstring& folder)
    : folder_(win32::WithoutTrailingBackslashes(folder)) {
    std::wstring longForm = win32::LongPath(folder_);
    if (longForm.empty()) return;
    prefixed_ = longForm.back() == L'\\' ? longForm : longForm + L'\\';
    // Opened as what it resolves to: a recent folder that is itself a link is cleaned where it
    // leads, and its entries' final paths lead there too.
    win32::ScopedFile dir(CreateFileW(prefixed_.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(dir.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    final_ = win32::FinalPathOf(dir.get());
    // Wine answers GetFinalPathNameByHandleW only up to 260 characters; past that, folder and
    // entry are both compared in the kernel's form instead.
    kernel_ = win32::nt::KernelPath(dir.get());
    for (std::wstring* path : {&final_, &kernel_})
        while (!path->empty() && path->back() == L'\\') path->pop_back();
}

std::wstring CheckedFolder::EntryPath(const std::wstring& name) const { return prefixed_ + name; }

CheckedEntry CheckedFolder::Open(const std::wstring& name, DWORD access, DWORD share) const {
    CheckedEntry entry;
    if (!Valid() || IsForeignName(name)) return entry;
    // The entry itself, never what a link points to. Without backup semantics the open refuses
    // a folder by itself (a junction named like an entry included: passed over).
    entry.file.reset(CreateFileW(EntryPath(name).c_str(), access, share, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry.file) {
        entry.error = GetLastError();
        // A folder; anything else that could not be opened is a failure.
        if (!(entry.error == ERROR_ACCESS_DENIED && win32::FolderExists(EntryPath(name))))
            entry.outcome = DeleteOutcome::Failed;
        return entry;
    }
    // A link resolved to elsewhere, or a name that reaches another entry, is kept.
    if (!Holds(entry.file.get(), name)) entry.file.reset();
    return entry;
}

// By its final path, the entry must be this very name directly in this very folder.
bool CheckedFolder::Holds(HANDLE file, const std::wstring& name) const {
    std::wstring final = final_.empty() ? std::wstring() : win32::FinalPathOf(file);
    const std::wstring* folder = &final_;
    if (final.empty()) {
        final = win32::nt::KernelPath(file);
        folder = &kernel_;
    }
    size_t slash = final.find_last_of(L'\\');
    return !folder->empty() && slash != std::wstring::npos &&
           win32::SameNameIgnoringCase(final.c_str(), slash, folder->c_str(), folder->size()) &&
           win32::SameNameIgnoringCase(final.c_str() + slash + 1, final.size() - slash - 1,
                                       name.c_str(), name.size());
}

// CREATE_NEW through the long-path form: nothing that exists is opened, let alone truncated, so
// the file is ours; should the folder have been swapped for a link meanwhile, what was made
// elsewhere is that new, empty file, and only it goes again.
CheckedEntry CheckedFolder::Create(const std::wstring& name, DWORD access, DWORD share) const {
    CheckedEntry entry;
    if (!Valid() || IsForeignName(name)) return entry;
    entry.file.reset(CreateFileW(EntryPath(name).c_str(), access | DELETE, share, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!entry.file) {
        entry.error = GetLastError();
        entry.outcome = DeleteOutcome::Failed;
        return entry;
    }
    if (!Holds(entry.file.get(), name)) {
        Delete(entry);
        entry.outcome = DeleteOutcome::Refused;
    }
    return entry;
}

DeleteOutcome CheckedFolder::Delete(const std::wstring& name) const {
    // Sharing everything, so that nothing is refused only because another program looks at it.
    CheckedEntry entry = Open(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return Delete(entry);
}

DeleteOutcome CheckedFolder::Delete(CheckedEntry& entry) {
    if (!entry.file) return entry.outcome;
    // Through the same handle: nothing can be swapped in between the check and the deletion.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    bool deleted = SetFileInformationByHandle(entry.file.get(), FileDispositionInfo, &disposition,
                                              sizeof disposition);
    if (!deleted) entry.error = GetLastError();
    entry.file.reset();
    entry.outcome = deleted ? DeleteOutcome::Deleted : DeleteOutcome::Failed;
    return entry.outcome;
}

// Each name checked as it stands just before the call: none may be a link or lead elsewhere, and
// the backup must not exist, for ReplaceFileW would write over it. The entries are closed for the
// call, which opens them itself.
bool CheckedFolder::Replace(const std::wstring& name, const std::wstring& replacement,
                            const std::wstring& backup, DWORD* error) const {
    DWORD const all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    *error = ERROR_ACCESS_DENIED;
    if (IsForeignName(backup)) return false;
    for (const std::wstring* entry : {&name, &replacement}) {
        CheckedEntry checked = Open(*entry, FILE_READ_ATTRIBUTES, all);
        if (!checked.file) {
            if (checked.error) *error = checked.error;
            return false;
        }
    }
    CheckedEntry there = Open(backup, FILE_READ_ATTRIBUTES, all);
    if (there.file ||
        (there.error != ERROR_FILE_NOT_FOUND && there.error != ERROR_PATH_NOT_FOUND)) {
        *error = ERROR_ALREADY_EXISTS;
        return false;
    }
    if (win32::platform().ReplaceFileW(EntryPath(name).c_str(), EntryPath(replacement).c_str(),
                                       EntryPath(backup).c_str()))
        return true;
    *error = GetLastError();
    return false;
}

bool CheckedFolder::Rename(CheckedEntry& entry, const std::wstring& name, bool replacing) const {
    if (!entry.file || IsForeignName(name)) return false;
    std::wstring const target = EntryPath(name);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replacing;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.c_str(), info->FileNameLength);
    bool renamed = SetFileInformationByHandle(entry.file.get(), FileRenameInfo, info,
                                              static_cast<DWORD>(buffer.size()));
    if (!renamed) entry.error = GetLastError();
    entry.file.reset();
    return renamed;
}

}  // namespace core
