// Office's recent documents and places, in every version, program and identity: every pin kept
// and renumbered 1, 2, ... with its metadata, and what the keep-list keeps with them; every other
// item goes. The keys themselves stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class OfficeLists : public RegistryListUnit {
  public:
    // The lists are looked for under `root`\Software\Microsoft\Office. The handle stays the
    // caller's and must outlive this object.
    explicit OfficeLists(HKEY root = HKEY_CURRENT_USER);

    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
    std::vector<KeyStamp> Stamps() const override;
    // Hands every list's key, opened as itself with `access`, to `each`; a key on the way that
    // does not open (a link, a refusal) is named in `refused`.
    void ForEachList(REGSAM access, const RegistryLists::Each& each,
                     std::vector<std::wstring>& refused) const;
};

}  // namespace core
