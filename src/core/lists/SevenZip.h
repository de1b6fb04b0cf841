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
    // Below `root`\Software\7-Zip. The handle, and the keep-list when given, stay the caller's
    // and must outlive this object.
    explicit SevenZip(HKEY root = HKEY_CURRENT_USER, KeepStore* keep = nullptr);

    // "FM\FolderHistory\D:\work" for an entry that would go; a list not of 7-Zip's form by name.
    std::vector<std::wstring> Pending() override;

  private:
    CleanOutcome EmptyLists() override;
    KeepList Kept() const { return store_ ? store_->Current() : KeepList(); }

    KeepStore* store_;
};

}  // namespace core
