// VLC's recent media: [RecentsMRL] of %APPDATA%\vlc\vlc-qt-interface.ini, emptied but the kept
// files with their resume times; every other line stays. Left as it is while vlc.exe runs.
#pragma once

#include <string>

#include "core/lists/SettingsFileList.h"

namespace core {

class Vlc : public SettingsFileList {
  public:
    // `folder` is VLC's own: %APPDATA%\vlc.
    explicit Vlc(std::wstring folder);

  private:
    std::vector<File> Places() const override;
    std::optional<Pruned> Prune(std::string_view bytes, const KeepsPath& keeps) const override;

    std::wstring folder_;
};

// %APPDATA%\vlc, or "" when the roaming folder is not known.
std::wstring VlcFolder();

}  // namespace core
