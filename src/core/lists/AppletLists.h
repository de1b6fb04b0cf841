// The recent lists of the programs that come with Windows: Paint's and WordPad's recent files,
// Windows Media Player's recent files and addresses. Every value goes but what the keep-list
// keeps, renumbered from the list's first number; the keys themselves stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class AppletLists : public RegistryListUnit {
  public:
    // The lists are looked for under `root`\Software\Microsoft. The handle stays the caller's and
    // must outlive this object.
    explicit AppletLists(HKEY root = HKEY_CURRENT_USER);

    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
};

}  // namespace core
