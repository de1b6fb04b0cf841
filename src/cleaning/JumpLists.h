// The jump lists the shell keeps per program: the files of Recent\AutomaticDestinations whose
// list holds no pinned item.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "cleaning/ListCleaner.h"

class JumpLists : public ListCleaner {
  public:
    // `recentFolder` is the per-user Recent folder; the lists are in its AutomaticDestinations.
    explicit JumpLists(const std::wstring& recentFolder);

    const wchar_t* ValueName() const override { return L"JumpList"; }
    // Full paths of the lists without pins a Clean would delete. A file held so that it cannot
    // be read is not among them: Clean names it as refused.
    std::vector<std::wstring> Pending() override;
    CleanOutcome Clean() override;  // refused: full paths

    bool ChangedSinceLastPass() override;

    const std::wstring& Folder() const { return folder_; }

  private:
    struct Entry {
        std::wstring name;
        FILETIME written;
        ULONGLONG size;
        bool operator==(const Entry& o) const;
    };
    std::vector<Entry> List() const;

    std::wstring folder_;  // ...\Recent\AutomaticDestinations
    LastPass<Entry> last_;
};
