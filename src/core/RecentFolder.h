// The recent folder: its shortcut files listed, counted and deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace core {

// A snapshot of the shortcut files of one folder. It changes only on Rescan: deleting a file does
// not take its name out.
class RecentFolder {
  public:
    // Where the folder is by the rule, looked up again at a rescan that finds it missing, or while
    // `preferred`, the rule's first choice, exists but is not the folder in use. Without a rule the
    // folder stays `path`.
    explicit RecentFolder(std::wstring path, std::function<std::wstring()> rule = {},
                          std::wstring preferred = {});

    const std::wstring& Path() const { return path_; }  // without trailing backslash

    // Re-reads the folder (after looking it up again when it may have changed); returns the count.
    int Rescan();
    // Whether the folder may have moved since the last look: it was missing, or the first choice
    // is there but not in use. Cheap: no listing.
    bool MayHaveMoved() const;
    bool Missing() const { return missing_; }
    int Count() const { return static_cast<int>(names_.size()); }
    const std::wstring& Name(int i) const { return names_.at(static_cast<size_t>(i)); }
    const std::vector<std::wstring>& Names() const { return names_; }

    // Deletes the files at positions 0..count-1 of the listing as it stood after the last rescan,
    // each through the checked deletion; returns how many were deleted.
    int Purge(int count) const;

  private:
    void List();
    bool Admits(const std::wstring& name, unsigned long attributes) const;

    std::wstring path_;
    std::function<std::wstring()> rule_;
    std::wstring preferred_;
    std::vector<std::wstring> names_;
    bool missing_ = false;
};

// Where the shortcuts are: the legacy folder, the Windows directory's "recent", where it exists;
// otherwise the shell's per-user Recent folder.
std::wstring LegacyFirstRecentFolder(const std::wstring& windowsDir);

// The shell's per-user Recent folder (CSIDL_RECENT), where the lists beside the shortcuts are;
// empty when the shell has none.
std::wstring ShellRecentFolder();

}  // namespace core
