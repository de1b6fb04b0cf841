// The one checked path every file deletion of the program goes through.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace core {

// What became of one name.
enum class DeleteOutcome {
    Deleted,  // the entry is gone
    Refused,  // not a plain entry of this folder (odd name, elsewhere by its final path): kept
    Failed,   // an entry of this folder that could not be deleted (locked, read-only, gone)
};

// An entry opened through CheckedFolder::Open.
struct CheckedEntry {
    win32::ScopedFile file;  // open only when the entry passed the check
    // When not open: Refused (an odd name, a folder, elsewhere by its final path) or Failed (it
    // could not be opened; error says why).
    DeleteOutcome outcome = DeleteOutcome::Refused;
    DWORD error = 0;
};

// A folder whose entries may be deleted. Its own final path is resolved once, at construction,
// so that a pass over thousands of names pays for it once.
class CheckedFolder {
  public:
    explicit CheckedFolder(const std::wstring& folder);

    // Whether the folder exists and its final path is known; if not, every Delete refuses.
    bool Valid() const { return !final_.empty() || !kernel_.empty(); }
    const std::wstring& Path() const { return folder_; }

    // Deletes the entry `name` of this folder only when it is, by its final path, an entry
    // directly in this folder: opened as itself (a link is never followed), checked and
    // deleted through the same handle. Folders are refused; so are names no Windows folder can
    // list (holding \ / or :, ending in a dot or a blank, "." and "..").
    DeleteOutcome Delete(const std::wstring& name) const;

    // The check of Delete without the deletion: the entry opened as itself with the given access
    // and sharing, only when it is, by its final path, this name directly in this folder. For
    // reading an entry before it may go, through the same test.
    CheckedEntry Open(const std::wstring& name, DWORD access, DWORD share) const;

    // Deletes an entry that Open admitted, with DELETE among its access, through its own handle,
    // which is closed then.
    static DeleteOutcome Delete(CheckedEntry& entry);

    // Creates the new entry `name` directly in this folder (never over an existing one), opened
    // with the given access and DELETE, and keeps it only when, by its final path, it is this
    // name directly in this folder; otherwise it is deleted again through its own handle. Refused
    // for the names Delete refuses; Failed (error says why) when it could not be created.
    CheckedEntry Create(const std::wstring& name, DWORD access, DWORD share) const;

    // Puts the entry `replacement` in the place of `name` by ReplaceFileW, `name` then standing
    // under `backup`; both first opened through Open's check, `backup` not there at all. True
    // when done; otherwise `*error` says why (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: `name` stands
    // under `backup` and `replacement` under its own name).
    bool Replace(const std::wstring& name, const std::wstring& replacement,
                 const std::wstring& backup, DWORD* error) const;

    // Renames an entry that Open admitted, with DELETE among its access, to `name` of this same
    // folder through its own handle, never over an entry there unless `replacing` (for a file of
    // the caller's own it has just checked); the handle is closed then.
    bool Rename(CheckedEntry& entry, const std::wstring& name, bool replacing = false) const;

    // The long-path form of a name of this folder (\\?\ prefix), as Delete opens it.
    std::wstring EntryPath(const std::wstring& name) const;

  private:
    // Whether an open entry is, by its final path, `name` directly in this folder.
    bool Holds(HANDLE file, const std::wstring& name) const;

    std::wstring folder_;    // as given, without trailing backslash
    std::wstring prefixed_;  // \\?\ form of the folder, with trailing backslash
    std::wstring final_;     // the folder's final path, without trailing backslash
    std::wstring kernel_;    // the same in the kernel's form, for entries past 260 characters
};

// True for names that a Windows folder cannot hold: they are refused before anything is opened.
bool IsForeignName(const std::wstring& name);

}  // namespace core
