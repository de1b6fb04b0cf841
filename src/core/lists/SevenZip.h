// 7-Zip's recent lists: the archives of the compression dialog, the folders of the extraction
// dialog, and the file manager's folder and copy histories, each a REG_BINARY value of strings.
// Emptied but for the kept entries, in their order; the file manager's bookmarks
// (FolderShortcuts), its panels' folders and every other value stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class SevenZip : public RegistryListUnit {
  public:
    // Below `root`\Software\7-Zip. The handle stays the caller's and must outlive this object.
    explicit SevenZip(HKEY root = HKEY_CURRENT_USER);

    // "FM\FolderHistory\D:\work" for an entry that would go; a list not of 7-Zip's form by name.
    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
};

}  // namespace core
