// The recent folder: its shortcut files listed, counted and deleted.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <map>
#include <vector>

#include "core/pass/Pass.h"

namespace core {

// A snapshot of the shortcut files of one folder. It changes only on Rescan: deleting a file does
// not take its name out. A shortcut whose target the keep-list keeps is not among them: it is
// nothing to clean, for the count, the icon, the deletion and the warning alike: the listing and
// the purge are each handed the pass whose keep-list decides it.
class RecentFolder {
  public:
    // Where the folder is by the rule, looked up again at a rescan that finds it missing, or while
    // `preferred`, the rule's first choice, exists but is not the folder in use. Without a rule the
    // folder stays `path`.
    explicit RecentFolder(std::wstring path, std::function<std::wstring()> rule = {},
                          std::wstring preferred = {});

    const std::wstring& Path() const { return path_; }  // without trailing backslash

    // Re-reads the folder (after looking it up again when it may have changed); returns the count.
    // A shortcut the pass keeps is left out of the listing.
    int Rescan(const Pass& pass);
    // Whether the folder may have moved since the last look: it was missing, or the first choice
    // is there but not in use. Cheap: no listing.
    bool MayHaveMoved() const;
    bool Missing() const { return missing_; }
    int Count() const { return static_cast<int>(names_.size()); }
    const std::wstring& Name(int i) const { return names_.at(static_cast<size_t>(i)); }
    const std::vector<std::wstring>& Names() const { return names_; }

    // The shortcuts the last rescan left out as kept.
    const std::vector<std::wstring>& KeptNames() const { return kept_; }

    // Deletes the files at positions 0..count-1 of the listing as it stood after the last rescan,
    // each through the checked deletion; returns how many were deleted. With a keep-list in the
    // pass, each is read again through the handle that deletes it, and one kept by now stays.
    int Purge(const Pass& pass, int count) const;

  private:
    // What a shortcut pointed at when it had this size and time: read once, not at every pass.
    struct Seen {
        unsigned long long size;
        unsigned long long written;
        std::optional<std::wstring> target;
    };

    void List(const Pass& pass);
    bool Admits(const std::wstring& name, unsigned long attributes) const;
    // Whether the pass keeps the shortcut, its target read only when its size or time is new.
    bool KeepsListed(const Pass& pass, const std::wstring& folder, const WIN32_FIND_DATAW& data,
                     std::map<std::wstring, Seen>& seen) const;

    std::wstring path_;
    std::function<std::wstring()> rule_;
    std::wstring preferred_;
    std::vector<std::wstring> names_;
    std::vector<std::wstring> kept_;
    bool missing_ = false;
    std::map<std::wstring, Seen> seen_;  // by name, for the shortcuts listed last
};

// Where the shortcuts are: the legacy folder, the Windows directory's "recent", where it exists;
// otherwise the shell's per-user Recent folder.
std::wstring LegacyFirstRecentFolder(const std::wstring& windowsDir);

// The shell's per-user Recent folder (CSIDL_RECENT), where the lists beside the shortcuts are;
// empty when the shell has none.
std::wstring ShellRecentFolder();

}  // namespace core
