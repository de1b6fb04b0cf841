// The recent lists of Office and of the programs that come with Windows, switched on together:
// Office's recent documents and places (OfficeLists) and the applets' recent files and addresses
// (AppletLists), cleared in that order as one list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/lists/AppletLists.h"
#include "core/lists/OfficeLists.h"
#include "core/pass/ListUnit.h"

namespace core {

class AppLists : public ListUnit {
  public:
    // The lists are looked for under `root`\Software\Microsoft. The handle stays the caller's and
    // must outlive this object.
    explicit AppLists(HKEY root = HKEY_CURRENT_USER);

    // Names relative to Software\Microsoft: "Office\16.0\Word\File MRU\Item 3",
    // "MediaPlayer\Player\RecentFileList\File0"; a key that refused to be opened as itself.
    std::vector<std::wstring> Pending(const Pass& pass) override;
    CleanOutcome Clean(const Pass& pass) override;
    bool ChangedSinceLastPass() override;

  private:
    AppletLists applets_;
    OfficeLists office_;
};

}  // namespace core
