// The command line's actions: the usage, the refusal, and the one silent pass of /clean, each
// ending with the exit code.
#pragma once

#include <string>

#include "app/CommandLine.h"
#include "core/pass/Cleaner.h"
#include "core/Settings.h"

namespace app {

int const kExitDone = 0;     // everything that was to go went, or there was nothing to do
int const kExitStayed = 1;   // something stayed, or the pass could not run
int const kExitRefused = 2;  // the command line was not understood

// /? and a command line not understood: printed, or with nowhere to print shown in a box on the
// interactive desktop. Returns the exit code.
int ShowUsage(const CommandLine& line);

// The pass of /clean, printed as fixed ASCII keys: a line per list with how many went
// ("recent: 3"), then a line per item that stayed ("stayed: <path>: <reason>"). A named list
// that a policy turns off is not cleaned ("error: <list>:
// 管理者のポリシーで削除しないことになっています"); the settings answer the policies.
int RunClean(const CommandLine& line, core::Cleaner& cleaner, core::Settings& settings);

// Why an item of the pass is still there, as it stands now: a file read-only, in use or denied.
std::wstring WhyStayed(const std::wstring& path, bool file);

}  // namespace app
