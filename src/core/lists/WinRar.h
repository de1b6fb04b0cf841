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
    // Below `root`\Software\WinRAR. The handle stays the caller's and must outlive this object.
    explicit WinRar(HKEY root = HKEY_CURRENT_USER);

    // "ArcHistory\0" for an entry that would go.
    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
};

}  // namespace core
