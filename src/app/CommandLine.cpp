#include "app/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "core/Settings.h"

namespace app {

namespace {

wchar_t const kRecentName[] = L"recent";

// The lists' names, from the option table: the recent folder's, then each list option's.
std::wstring ListNames(const wchar_t* separator, const wchar_t* recentNote) {
    std::wstring names = std::wstring(kRecentName) + recentNote;
    for (const core::OptionGroup& group : core::OptionGroups())
        if (group.listName) names += separator + std::wstring(group.listName);
    return names;
}

}  // namespace

std::wstring Usage() {
    return L"Usage: Zorvane.exe /clean [/lists:" + ListNames(L",", L"") +
           L"] [/quiet]\r\n"
           L"\r\n"
           L"  /clean          Cleans once, silently, what a click on the icon cleans\r\n"
           L"                  with the stored options, then ends.\r\n"
           L"  /lists:NAMES    Cleans only the named lists, whatever the options say:\r\n"
           L"                  " +
           ListNames(L", ", L" (the recent folder)") +
           L".\r\n"
           L"  /quiet          Prints nothing.\r\n"
           L"  /?, /help       Prints this.\r\n"
           L"\r\n"
           L"Exit code: 0 all gone (or nothing to do), 1 something stayed or the pass\r\n"
           L"could not run, 2 the command line was not understood.\r\n"
           L"Without a switch the program starts resident in the notification area.\r\n";
}

namespace {

// Letter case folded in ASCII alone: the switches are ASCII, and no locale may make another
// character one of theirs.
std::wstring Folded(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

bool IsSwitch(const std::wstring& argument) {
    return !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
}

}  // namespace

CommandLine RefusedLine(std::wstring error) {
    CommandLine refused;
    refused.action = CommandLine::Action::Refused;
    refused.error = std::move(error);
    return refused;
}

namespace {

// The names after "/lists:", comma-separated, each once or more, in any order.
bool ReadLists(const std::wstring& names, const std::wstring& given, CommandLine& out,
               std::wstring& error) {
    size_t from = 0;
    for (;;) {
        size_t comma = names.find(L',', from);
        std::wstring name = names.substr(from, comma == std::wstring::npos ? comma : comma - from);
        bool known = name == kRecentName;
        if (known) out.recent = true;
        for (const core::OptionGroup& group : core::OptionGroups()) {
            if (!group.listName || name != group.listName) continue;
            known = true;
            bool twice = false;
            for (const std::wstring& had : out.lists) twice = twice || had == group.valueName;
            if (!twice) out.lists.push_back(group.valueName);
        }
        if (!known) {
            error = name.empty() ? L"an empty list name in " + given
                                 : L"an unknown list name in " + given;
            return false;
        }
        if (comma == std::wstring::npos) return true;
        from = comma + 1;
    }
}

}  // namespace

const wchar_t* ListSwitchName(const wchar_t* valueName) {
    if (!valueName) return kRecentName;
    for (const core::OptionGroup& group : core::OptionGroups())
        if (group.listName && group.valueName && std::wstring(valueName) == group.valueName)
            return group.listName;
    return L"list";
}

// Everything is read before anything is decided: one argument not understood refuses the whole
// line, whatever stands before or after it.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
    bool anySwitch = false;
    for (const std::wstring& argument : arguments) anySwitch = anySwitch || IsSwitch(argument);
    if (!anySwitch) return {};

    CommandLine line;
    bool clean = false;
    bool help = false;
    for (const std::wstring& argument : arguments) {
        if (!IsSwitch(argument)) return RefusedLine(L"not a switch: " + argument);
        std::wstring const name = Folded(argument.substr(1));
        if (name == L"clean") {
            clean = true;
        } else if (name == L"quiet") {
            line.quiet = true;
        } else if (name == L"?" || name == L"help") {
            help = true;
        } else if (name.rfind(L"lists:", 0) == 0) {
            if (line.listsNamed) return RefusedLine(L"/lists: given twice");
            line.listsNamed = true;
            std::wstring error;
            if (!ReadLists(name.substr(6), argument, line, error)) return RefusedLine(error);
        } else {
            return RefusedLine(L"an unknown switch: " + argument);
        }
    }
    if (help) {
        line.action = CommandLine::Action::Usage;
    } else if (clean) {
        line.action = CommandLine::Action::Clean;
    } else if (line.listsNamed) {
        return RefusedLine(L"/lists: without /clean");
    } else {
        return RefusedLine(L"/quiet without /clean");
    }
    return line;
}

std::optional<std::vector<std::wstring>> SplitArguments(const wchar_t* commandLine) {
    std::vector<std::wstring> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split) return std::nullopt;
    for (int i = 1; i < count; ++i) arguments.emplace_back(split[i]);
    LocalFree(split);
    return arguments;
}

}  // namespace app
