// The recent listing: the shortcut files of the recent folder, counted and deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A snapshot of the shortcut files of one folder. It changes only on Refresh: deleting a
// file does not take its name out.
class RecentList {
  public:
    std::wstring Path;  // the folder listed, without trailing backslash
    std::wstring Pattern = L"*.lnk";
    // Where the folder is, looked up again at a rescan that finds it missing, or while the
    // first choice of the rule, Preferred, is not the one in use but exists. Unset: Path stays.
    std::function<std::wstring()> Resolve;
    std::wstring Preferred;

    void Refresh();
    // The last Refresh found no folder to list.
    bool Missing() const { return missing_; }
    int ListCount() const { return static_cast<int>(names_.size()); }
    const std::wstring& List(int i) const { return names_.at(static_cast<size_t>(i)); }
    std::wstring FullPath(int i) const;

  private:
    bool Admits(const std::wstring& name, unsigned long attributes) const;
    std::vector<std::wstring> names_;
    bool missing_ = false;
};

// WinDir + "recent" where that folder exists; otherwise the shell's per-user Recent folder.
std::wstring ResolveRecentFolder(const std::wstring& winDir);

// Re-reads the recent folder; returns the number of shortcuts listed.
int RescanRecent(RecentList& fileMain);

// Deletes the files at positions 0..count-1 of the listing as it stood after the last rescan,
// each through the checked deletion; returns how many were deleted.
int PurgeRecent(const RecentList& fileMain, int count);

// The icon rule: shortcuts present show the full icon, none the clean icon (frame 19).
inline bool ShowsFullIcon(int count) { return count != 0; }
