// The recent lists of Office and of the programs that come with Windows: Office's recent documents
// and places, every pin kept and renumbered; Paint's and WordPad's recent files; Windows Media
// Player's recent files and addresses. What the pass's keep-list keeps stays in each, renumbered
// with the pins, or on its own in the lists without pins. The keys themselves stay.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/KeepList.h"
#include "core/RegistryList.h"

namespace core {

class AppLists : public RegistryListUnit {
  public:
    // The lists are looked for under `root`\Software\Microsoft. The handle stays the caller's and
    // must outlive this object.
    explicit AppLists(HKEY root = HKEY_CURRENT_USER);

    // Names relative to Software\Microsoft: "Office\16.0\Word\File MRU\Item 3",
    // "MediaPlayer\Player\RecentFileList\File0"; a key that refused to be opened as itself.
    std::vector<std::wstring> Pending(const Pass& pass) override;

  private:
    RegistryOutcome EmptyLists(const Pass& pass) override;
    std::vector<KeyStamp> Stamps() const override;
    // Hands every Office list's key, opened as itself with `access`, to `each`; a key on the way
    // that does not open (a link, a refusal) is named in `refused`.
    void ForEachOfficeList(REGSAM access, const RegistryLists::Each& each,
                           std::vector<std::wstring>& refused) const;
};

}  // namespace core
