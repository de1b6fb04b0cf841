// The surface every further recent list shares beside the recent folder: the pass a unit is
// handed, what it returns, the dry run of the same decision, and whether the list moved since it
// was last looked at. The Cleaner builds one Pass for each pass and hands it to the units whose
// option is on.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/pass/Pass.h"
#include "core/pass/Rewrite.h"

namespace core {

// Something that should have gone in a pass and stayed.
struct Stayed {
    enum class Kind {
        File,         // a file of a list: `name` is its full path
        RegistryKey,  // a registry value or key: `name` is its path below the unit's base key
        WholeList,    // a list's file kept as it is, every entry in it: `name` is its full path
    };
    enum class Reason {
        Refused,      // the system refused its deletion or rewrite (in use, read-only, denied)
        Unreadable,   // it could not be opened to be read, so nothing in it was known for certain
        Interrupted,  // a backup of an interrupted rewrite stands beside it, not yet settled
    };
    std::wstring name;  // as the warning shows it
    Kind kind;
    Reason reason;
    // Where it is: a file's full path; a registry item's path below the root key the unit was
    // given (HKEY_CURRENT_USER in the program), its names as they are shown.
    std::wstring path;

    bool IsFile() const { return kind != Kind::RegistryKey; }
    bool operator==(const Stayed&) const = default;
};

// What one unit did in a pass.
struct CleanOutcome {
    int removed = 0;  // files deleted or rewritten, registry values and subkeys removed
    // Should have gone and could not. What is kept on purpose (a list of pins alone, an unknown
    // format, a link, what the keep-list keeps) is not here.
    std::vector<Stayed> stayed;
    // A list the shell shows in its menus changed (a jump list): the passes the user may see
    // (the click, sign-out, the lock, the command line) tell the shell, the tick never does.
    bool tellShell = false;

    // The names of what stayed, in order.
    std::vector<std::wstring> StayedNames() const {
        std::vector<std::wstring> names;
        for (const Stayed& s : stayed) names.push_back(s.name);
        return names;
    }
};

class ListUnit {
  public:
    virtual ~ListUnit() = default;

    // Removes what should go under `pass`; keeps everything else untouched.
    virtual CleanOutcome Clean(const Pass& pass) = 0;

    // The dry run of Clean under the same pass, reading only: what it would remove now, by
    // name, decided as Clean decides it. After a Clean, what remains of it. Changes no state of
    // the unit: a Clean after it reads the list as though Pending had not run.
    virtual std::vector<std::wstring> Pending(const Pass& pass) = 0;

    // Whether the list changed since the last Clean or the last call of this, compared by what
    // is cheap to read (names and write times); the first call answers true. Reading only: a tick
    // that finds nothing changed writes nothing.
    virtual bool ChangedSinceLastPass() = 0;

    // The files this list rewrites rather than deletes, and how they read under `pass`: the
    // recovery settles what an interrupted rewrite left among them. None for a list that only
    // deletes.
    virtual std::vector<RewrittenFiles> Rewrites(const Pass&) { return {}; }

    // A unit that rewrites files completes or undoes what an interrupted rewrite left behind: by
    // default, RecoverRewrites over each of its Rewrites. Run once, before any pass reads the
    // lists, whatever the options say, with no other pass under way (whose own backup would
    // otherwise look like one left behind).
    virtual void RecoverInterrupted(const Pass& pass) {
        for (const RewrittenFiles& files : Rewrites(pass)) RecoverRewrites(files);
    }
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
