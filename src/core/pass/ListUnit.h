// The surface every further recent list shares beside the recent folder: what would go, removing
// it, and whether the list moved since it was last looked at. The click and the tick iterate over
// the ones whose option is on.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/pass/Rewrite.h"

namespace core {

// What one pass removed, and what should have gone and could not.
struct CleanOutcome {
    int removed = 0;  // files deleted or rewritten, registry values and subkeys removed
    // Should have gone and could not: a locked file, a registry value or key that refused. What
    // is kept on purpose (a list of pins alone, an unknown format, a link) is not here.
    std::vector<std::wstring> refused;
    // The jump lists deleted or rewrote a list: the click and the sign-out pass tell the shell.
    bool jumpListsChanged = false;
};

class ListUnit {
  public:
    virtual ~ListUnit() = default;

    // What a Clean would remove now, by name; after a Clean, what remains of it.
    virtual std::vector<std::wstring> Pending() = 0;

    // Removes what should go; keeps everything else untouched.
    virtual CleanOutcome Clean() = 0;

    // Whether the list changed since the last Clean or the last call of this, compared by what
    // is cheap to read (names and write times); the first call answers true. Reading only: a tick
    // that finds nothing changed writes nothing.
    virtual bool ChangedSinceLastPass() = 0;

    // The files this list rewrites rather than deletes, and how they read: the start's recovery
    // settles what an interrupted rewrite left among them (RecoverRewrites), whatever the options
    // say. None for a list that only deletes.
    virtual std::vector<RewrittenFiles> Rewrites() { return {}; }
};

// A file of a list's folder by what is cheap to read: its name, last write time and size.
struct FileStamp {
    std::wstring name;
    FILETIME written;
    ULONGLONG size;
    bool operator==(const FileStamp& o) const {
        return name == o.name && CompareFileTime(&written, &o.written) == 0 && size == o.size;
    }
};

// What a list's cheap state was at its last pass; nothing before the first.
template <typename T>
class LastPass {
  public:
    void Saw(std::vector<T> now) { seen_ = std::move(now); }
    // Whether `now` differs from the last state (always at the first look); it becomes the last.
    bool Changed(std::vector<T> now) {
        bool changed = seen_ != now;
        seen_ = std::move(now);
        return changed;
    }

  private:
    std::optional<std::vector<T>> seen_;
};

}  // namespace core
