#include <windows.h>

#include <cstdlib>

#include "app/App.h"

// The switches are read before the single-instance check: a command line runs beside a resident
// copy.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto const arguments = app::SplitArguments(GetCommandLineW());
    // A line that could not even be split may have held switches: it starts nothing.
    app::CommandLine const line = arguments
                                      ? app::ParseCommandLine(*arguments)
                                      : app::RefusedLine(L"the command line could not be read");
    if (line.action != app::CommandLine::Action::Resident) return app::Command(line);
    app::App app;
    if (!app.Start()) return 0;
    return app.Run();
}

// The library's handler for an exception nothing caught names its type on the standard error,
// which a program without a console has not, and brings the whole C++ demangler (36 KB) into the
// exe for it. Every handler of ours is guarded; should anything still escape, the program ends.
// exe.nodemangler (tests/exe/check_demangler.py) fails the day the demangler is linked back in.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
