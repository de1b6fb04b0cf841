// Office's own recent folder, %APPDATA%\Microsoft\Office\Recent: a shortcut for every document and
// place an Office program opened. It goes with the Office lists, under their option: its
// shortcuts are deleted through the checked deletion; index.dat, and whatever else is no
// shortcut, stays.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/pass/ListUnit.h"

namespace core {

// A shortcut whose target the pass's keep-list keeps stays, read through the handle it would be
// deleted through.
class OfficeRecent : public ListUnit {
  public:
    // `folder`: Office's recent folder; empty for none.
    explicit OfficeRecent(std::wstring folder);

    // removed: shortcuts deleted; stayed: the files that could not be (locked, read-only). A
    // link, or a shortcut the keep-list keeps, is kept and not named.
    CleanOutcome Clean(const Pass& pass) override;
    // Full paths of the shortcuts a Clean would delete.
    std::vector<std::wstring> Pending(const Pass& pass) override;
    bool ChangedSinceLastPass() override;

    const std::wstring& Folder() const { return folder_; }

  private:
    using Entry = FileStamp;
    std::vector<Entry> List() const;
    // The one decision of Clean and Pending: each shortcut opened once, as itself, for the keep
    // test and (unless `dry`) the deletion; what would go named in `pending`.
    CleanOutcome Visit(const Pass& pass, bool dry, std::vector<std::wstring>* pending);

    std::wstring folder_;
    LastPass<Entry> last_;
};

// %APPDATA%\Microsoft\Office\Recent; empty when the user has no application-data folder.
std::wstring OfficeRecentFolder();

}  // namespace core
