// The recent files and folders of Acrobat Reader and Acrobat, every version's: each entry a
// subkey "c1", "c2", ... of AVGeneral\cRecentFiles and AVGeneral\cRecentFolders. Every entry goes
// but those whose path (tDIText) the keep-list keeps, which are renumbered from c1 in their
// order, whole and byte for byte; a subkey named otherwise, and every value, stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class Acrobat : public RegistryListUnit {
  public:
    // Below `root`\Software\Adobe. The handle stays the caller's and must outlive this object.
    explicit Acrobat(HKEY root = HKEY_CURRENT_USER);

    // "Acrobat Reader\DC\AVGeneral\cRecentFiles\c2\" for an entry that would go; a list whose
    // entries are not all of Acrobat's form by its name.
    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
    std::vector<KeyStamp> Stamps() const override;
    void ForEachList(REGSAM access, const RegistryLists::Each& each,
                     std::vector<std::wstring>& refused) const;
};

}  // namespace core
