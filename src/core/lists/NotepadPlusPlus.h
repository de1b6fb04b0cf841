// Notepad++'s recent files: the <File> children of <History> in %APPDATA%\Notepad++\config.xml,
// all but the kept ones; nbMaxFile and every other byte stay. session.xml and the backup folder
// (unsaved work) are never touched, nor a portable copy's config.xml. Left as it is while
// Notepad++ runs.
#pragma once

#include <string>

#include "core/lists/SettingsFileList.h"

namespace core {

class NotepadPlusPlus : public SettingsFileList {
  public:
    // `folder` is Notepad++'s own: %APPDATA%\Notepad++.
    explicit NotepadPlusPlus(std::wstring folder);

  private:
    std::vector<File> Places() const override;
    std::optional<Pruned> Prune(std::string_view bytes, const KeepsPath& keeps) const override;

    std::wstring folder_;
};

// %APPDATA%\Notepad++, or "" when the roaming folder is not known.
std::wstring NotepadPlusPlusFolder();

}  // namespace core
