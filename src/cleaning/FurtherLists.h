// The recent lists beside the recent folder that the user switched on: the jump lists, the
// Explorer history, and the lists of Office and of Windows' own programs. The click, the tick and
// the sign-out pass over the ones that are on.
#pragma once

#include <memory>
#include <vector>

#include "cleaning/ListCleaner.h"

class FurtherLists {
  public:
    // The program's own lists: the shell's jump lists, the current user's Explorer history and
    // the current user's Office and applet lists.
    FurtherLists();
    // Given lists, for tests.
    explicit FurtherLists(std::vector<std::unique_ptr<ListCleaner>> lists);

    // Whether any list's option is exactly "ON"; read afresh.
    bool AnyOn() const;
    // Every list whose option is exactly "ON", cleared; the options are read afresh.
    CleanOutcome ClearOn();
    // The same, but only the lists that changed since the last pass: a quiet tick rewrites nothing.
    CleanOutcome ClearChanged();

  private:
    CleanOutcome Clear(bool onlyChanged);
    std::vector<std::unique_ptr<ListCleaner>> lists_;
};
