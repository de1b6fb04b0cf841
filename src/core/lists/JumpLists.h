// The jump lists the shell keeps per program, the files of Recent\AutomaticDestinations: a list
// without pins is deleted, a list with some pins is rewritten to hold its pinned entries only, a
// list of pins alone is left as it is, and whatever cannot be read with certainty is kept whole.
// An entry the keep-list keeps counts as a pin here, its own pin state unchanged.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/JumpListFile.h"
#include "core/KeepList.h"
#include "core/pass/ListUnit.h"
#include "core/pass/Rewrite.h"

namespace core {

class JumpLists : public ListUnit {
  public:
    // `recentFolder` is the per-user Recent folder; the lists are in its AutomaticDestinations.
    explicit JumpLists(const std::wstring& recentFolder);

    // removed: lists deleted or rewritten; stayed: those held so that they cannot be read,
    // read-only or that could not be replaced (files), and those with a backup beside them (left
    // whole). tellShell when a list changed; the Cleaner tells it.
    CleanOutcome Clean(const Pass& pass) override;
    // Full paths of the lists a Clean would delete or rewrite. A file held so that it cannot be
    // read is not among them: Clean names it as stayed.
    std::vector<std::wstring> Pending(const Pass& pass) override;

    bool ChangedSinceLastPass() override;

    // The lists, rewritten in place (see Rewrite.h), pruned by what `pass` keeps.
    std::vector<RewrittenFiles> Rewrites(const Pass& pass) override;

    // Completes or undoes what an interrupted replacement left behind, keeping what `pass` keeps
    // where it prunes again: RecoverRewrites over the lists' folder, with this object's hooks; run
    // at every start and before a command line's pass, whatever the options say, once no other
    // pass is under way.
    RecoveryOutcome Recover(const Pass& pass);
    void RecoverInterrupted(const Pass& pass) override { Recover(pass); }

    const std::wstring& Folder() const { return folder_; }

    // Which entries of a list stay when it is rewritten (the pinned ones unless told otherwise),
    // beside what the pass's keep-list keeps. Every list is read again at the next pass,
    // whatever it was left as before.
    void SetKeepRule(KeepRule keep) {
        keep_ = std::move(keep);
        leftAlone_.clear();
    }

    // For tests only: called at each step of a replacement and of a recovery. Null in the
    // program.
    std::function<void(ReplaceStep)> stepHook;
    // For tests only: with it, the writes of the backup, of the pruned list and of the original
    // put back call stepHook with their step (BackupWritten, ListWritten, OriginalWritten) once
    // this many bytes are written, and then go on.
    std::optional<size_t> partialWriteBytes;

  private:
    using Entry = FileStamp;
    std::vector<Entry> List() const;
    // What stays in a list under `pass`: the rule's entries (the pins) and those its keep-list
    // keeps.
    KeepRule RuleOf(const Pass& pass) const;
    CleanOutcome Visit(const Pass& pass, bool dry, std::vector<std::wstring>* pending);

    KeepRule keep_ = KeepPinned;
    std::wstring folder_;                 // ...\Recent\AutomaticDestinations
    std::vector<std::wstring> keptSeen_;  // the keep-list's paths at the last pass
    LastPass<Entry> last_;
    // The lists the last pass read and left as they were (every entry kept, or not known for
    // certain): while their name, time and size stay, a pass does not read them again.
    std::vector<Entry> leftAlone_;
};

}  // namespace core
