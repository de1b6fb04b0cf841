// The program's switches: read before anything else, in any letter case, with / or -. A command
// line without any starts the resident program, as one with only a file or a folder does (a file
// dropped on the exe, an "Open with").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Action {
        Resident,  // no switch at all: the resident program
        Clean,     // one silent pass, then the end
        Usage,     // /? or /help
        Refused,   // not understood: the usage with `error`; nothing deleted, nothing started
    };
    Action action = Action::Resident;
    bool quiet = false;
    // /lists: given: only the lists it names are cleaned.
    bool listsNamed = false;
    bool recent = false;              // named among them
    std::vector<std::wstring> lists;  // the named lists beside the folder, by settings value
    std::wstring error;               // for Refused: what was wrong, in a line
};

// The arguments after the program's own path.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// The arguments of a command line as the system splits them, without the program's path; none
// when it could not be split.
std::optional<std::vector<std::wstring>> SplitArguments(const wchar_t* commandLine);

// A line not understood, for `error`.
CommandLine RefusedLine(std::wstring error);

// The name of a list as /lists: and the printed lines spell it, by its settings value (null:
// the recent folder): the option table's listName.
const wchar_t* ListSwitchName(const wchar_t* valueName);

// The usage, as printed and shown, with the lists' names from the option table.
std::wstring Usage();

}  // namespace app
