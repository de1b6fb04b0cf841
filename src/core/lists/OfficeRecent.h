// Office's own recent folder, %APPDATA%\Microsoft\Office\Recent: a shortcut for every document and
// place an Office program opened. It goes with the Office lists, under their option: its
// shortcuts are deleted through the checked deletion; index.dat, and whatever else is no
// shortcut, stays.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pass/ListUnit.h"

namespace core {

class OfficeRecent : public ListUnit {
  public:
    // Whether a shortcut must stay. Asked with the shortcut opened for reading as itself, through
    // the handle it would be deleted through, so that what is read is what would go.
    using Keep = std::function<bool(HANDLE shortcut, const std::wstring& name)>;

    // `folder`: Office's recent folder; empty for none. Without `keep`, every shortcut goes.
    explicit OfficeRecent(std::wstring folder, Keep keep = {});

    // Full paths of the shortcuts a Clean would delete.
    std::vector<std::wstring> Pending() override;
    // removed: shortcuts deleted; refused: full paths of those that could not be (locked,
    // read-only). A link, or a shortcut the keep test holds, is kept and not named.
    CleanOutcome Clean() override;
    bool ChangedSinceLastPass() override;

    const std::wstring& Folder() const { return folder_; }

  private:
    using Entry = FileStamp;
    std::vector<Entry> List() const;

    std::wstring folder_;
    Keep keep_;
    LastPass<Entry> last_;
};

// %APPDATA%\Microsoft\Office\Recent; empty when the user has no application-data folder.
std::wstring OfficeRecentFolder();

}  // namespace core
