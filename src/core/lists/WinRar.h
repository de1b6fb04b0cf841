// WinRAR's recent archives and its dialogs' histories of archive names and extraction folders:
// text values "0", "1", ... Every entry goes but the kept ones, renumbered from "0"; the profile
// names (DialogEditHistory\ProfName) and every other key stay. A WinRAR.ini is not read.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class WinRar : public RegistryListUnit {
  public:
    // Below `root`\Software\WinRAR. The handle, and the keep-list when given, stay the caller's
    // and must outlive this object.
    explicit WinRar(HKEY root = HKEY_CURRENT_USER, KeepStore* keep = nullptr);

    // "ArcHistory\0" for an entry that would go.
    std::vector<std::wstring> Pending() override;

  private:
    CleanOutcome EmptyLists() override;
    KeepList Kept() const { return store_ ? store_->Current() : KeepList(); }

    KeepStore* store_;
};

}  // namespace core
