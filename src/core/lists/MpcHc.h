// MPC-HC's recent files (Recent File List, File1, File2, ...), renumbered from File1 with the kept
// ones, and its newer histories, MediaHistory and PlaylistHistory, one subkey per file: each goes
// but those whose Filename the keep-list keeps. MediaHistory holds the resume positions too, which
// go with their files. The favourites (Favorites\Files, \DVDs, \Devices), the last folders and
// every other value stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class MpcHc : public RegistryListUnit {
  public:
    // Below `root`\Software\MPC-HC\MPC-HC. The handle stays the caller's and must outlive
    // this object.
    explicit MpcHc(HKEY root = HKEY_CURRENT_USER);

    // "Recent File List\File2", "MediaHistory\<hash>\" for what would go.
    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
};

}  // namespace core
