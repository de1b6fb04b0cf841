// Explorer's own history in the registry: recent documents, the common dialogs' recent files
// and folders, the typed paths, the searches and the Run box's commands. The named keys are
// emptied and stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/RegistryList.h"

namespace core {

class ExplorerHistory : public RegistryListUnit {
  public:
    // The lists are looked for under `root`\Software\Microsoft\Windows\CurrentVersion\Explorer,
    // and named relative to it: "RecentDocs\MRUListEx" for a value, "RecentDocs\.txt\" (a
    // trailing backslash) for a subkey. The handle stays the caller's and must outlive this object.
    explicit ExplorerHistory(HKEY root = HKEY_CURRENT_USER);
};

}  // namespace core
