// Sakura Editor's recent files and folders: section [MRU] of sakura.ini (sakuraW.ini for older
// versions) in its folder under %APPDATA% and in each profile's folder below it, where its
// installer puts them. The favourites and the kept entries stay, renumbered from [00]; every other
// line stays. A portable ini beside the exe, or one moved by sakura.exe.ini (UserRootFolder), is
// not found.
#pragma once

#include <string>

#include "core/lists/SettingsFileList.h"

namespace core {

class SakuraEditor : public SettingsFileList {
  public:
    // `folder` is Sakura's own: %APPDATA%\sakura.
    explicit SakuraEditor(std::wstring folder);

  private:
    std::vector<File> Places() const override;
    std::optional<Pruned> Prune(std::string_view bytes, const KeepsPath& keeps) const override;

    std::wstring folder_;
};

// %APPDATA%\sakura, or "" when the roaming folder is not known.
std::wstring SakuraFolder();

}  // namespace core
