// A pass as the units see it: one value the Cleaner builds once and hands to the recent folder and
// to every unit it cleans.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "core/KeepList.h"

namespace core {

// What a unit needs of the pass beside its own list: the keep-list as it stood when the pass
// began, one snapshot for every unit of it, whoever asked for the pass (the click, the tick, the
// watch, sign-out, the lock, the command line).
class Pass {
  public:
    Pass() = default;  // keeps nothing beyond what each list keeps itself (its pins)
    explicit Pass(KeepList keep) : keep_(std::move(keep)) {}

    const KeepList& Keep() const { return keep_; }

    // The one rule for a shortcut, wherever a list holds them: it stays when its target, read
    // with certainty, is a kept path. A target that could not be read keeps nothing.
    bool KeepsTarget(const std::optional<std::wstring>& target) const {
        return target && !keep_.Empty() && keep_.Keeps(*target);
    }
    // The same rule, the shortcut read from the start of a file open for reading: the handle it
    // would be deleted through, so that what is read is what would go.
    bool KeepsShortcut(HANDLE file) const;

  private:
    KeepList keep_;
};

}  // namespace core
