// A recent list kept in another program's settings file: the file rewritten whole by the rewrite
// transaction (ReplaceWhole), its list cleared but what the pass keeps and every other byte as it
// was. Never while the program runs in the user's session: the file is then left as it is and
// named, for the next pass. What each program's file is and how it is pruned is its unit's.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/SettingsText.h"
#include "core/pass/ListUnit.h"
#include "win32/Processes.h"

namespace core {

class SettingsFileList : public ListUnit {
  public:
    CleanOutcome Clean(const Pass& pass) override;
    // The files a Clean would rewrite, by their full paths.
    std::vector<std::wstring> Pending(const Pass& pass) override;
    bool ChangedSinceLastPass() override;
    std::vector<RewrittenFiles> Rewrites(const Pass& pass) override;

    // For tests only: called at each step of a replacement.
    RewriteHooks hooks;

  protected:
    // `program` tells whether the program runs; `name` is how the user knows it, for the note
    // beside a file left while it runs.
    SettingsFileList(win32::Program program, std::wstring name)
        : program_(program), name_(std::move(name)) {}

    struct File {
        std::wstring folder;
        std::wstring name;
    };
    // Where the program's files may be, there or not: the recovery looks at each, since a
    // replacement cut short inside ReplaceFileW leaves the file under our names alone.
    virtual std::vector<File> Places() const = 0;
    // The file's bytes with the list pruned; nothing when they are not of the format for certain.
    virtual std::optional<Pruned> Prune(std::string_view bytes, const KeepsPath& keeps) const = 0;

    // The plain file `name` of `folder`, when it is there.
    static std::optional<WIN32_FIND_DATAW> PlainFile(const std::wstring& folder,
                                                     const std::wstring& name);

  private:
    // The places that hold a plain file now, by its name as it is spelled there.
    std::vector<File> Files() const;
    RewrittenFiles Rewritten(const File& file, const Pass& pass) const;
    std::vector<FileStamp> Stamps() const;

    win32::Program program_;
    std::wstring name_;
    LastPass<FileStamp> last_;
};

}  // namespace core
