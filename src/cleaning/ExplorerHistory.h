// Explorer's own history in the registry: recent documents, the common dialogs' recent files
// and folders, the typed paths and the searches. The named keys are emptied and stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "cleaning/ListCleaner.h"

class ExplorerHistory : public ListCleaner {
  public:
    // The lists are looked for under `root`\Software\Microsoft\Windows\CurrentVersion\Explorer.
    // The handle stays the caller's and must outlive this object.
    explicit ExplorerHistory(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

    const wchar_t* ValueName() const override { return L"History"; }
    // Names relative to the Explorer key: "RecentDocs\MRUListEx" for a value, "RecentDocs\.txt\"
    // (a trailing backslash) for a subkey; a key that refused to be opened by its own name.
    std::vector<std::wstring> Pending() override;
    CleanOutcome Clean() override;
    bool ChangedSinceLastPass() override;

  private:
    // A named key's or one of its subkeys' last-write time and counts; absent keys are not
    // stamped. The counts catch an addition within the clock's resolution of the last stamp.
    struct Stamp {
        std::wstring key;
        FILETIME written;
        DWORD values;
        DWORD subkeys;
        bool operator==(const Stamp& o) const;
    };
    static Stamp StampOf(const std::wstring& name, HKEY key);
    std::vector<Stamp> Stamps() const;

    HKEY root_;
    LastPass<Stamp> last_;
};
