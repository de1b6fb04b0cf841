#include "app/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "core/Settings.h"

namespace app {

namespace {

wchar_t const kRecentName[] = L"recent";

// A group's caption as the usage names a list: without its access key, "ジャンプリスト(&J)" as
// "ジャンプリスト".
std::wstring WithoutAccessKey(const wchar_t* caption) {
    std::wstring text = caption;
    size_t const key = text.find(L"(&");
    return key == std::wstring::npos ? text : text.substr(0, key);
}

// The lists' names, from the option table: the recent folder's, then each list option's.
std::wstring ListNames() {
    std::wstring names = kRecentName;
    for (const core::OptionGroup& group : core::OptionGroups())
        if (group.listName) names += L"," + std::wstring(group.listName);
    return names;
}

// One line a list, with what it is: "                  jumplists（ジャンプリスト）".
std::wstring ListLines() {
    std::wstring lines =
        std::wstring(L"                  ") + kRecentName + L"（recent フォルダ）\r\n";
    for (const core::OptionGroup& group : core::OptionGroups())
        if (group.listName)
            lines += L"                  " + std::wstring(group.listName) + L"（" +
                     WithoutAccessKey(group.caption) + L"）\r\n";
    return lines;
}

}  // namespace

std::wstring Usage() {
    return L"使い方: Zorvane.exe /clean [/lists:" + ListNames() +
           L"] [/quiet]\r\n"
           L"\r\n"
           L"  /clean          保存されている設定のまま、左クリックと同じものを\r\n"
           L"                  1 回だけ黙って削除して終わります。\r\n"
           L"  /lists:一覧     設定にかかわらず、名前を挙げた一覧だけを削除します。\r\n"
           L"                  次の名前を、コンマで区切って並べます。\r\n" +
           ListLines() +
           L"  /quiet          何も出力しません。\r\n"
           L"  /?, /help       この使い方を表示します。\r\n"
           L"\r\n"
           L"終了コード: 0 すべて削除した（または何もなかった）、1 残ったものがある、\r\n"
           L"または削除できなかった（理由を出力します）、2 コマンドラインがわからない。\r\n"
           L"ほかの削除が終わるのは 30 秒まで待ちます。\r\n"
           L"スイッチがなければ、通知領域に常駐します。\r\n";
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
            error = name.empty() ? L"一覧の名前が空です: " + given
                                 : L"知らない一覧の名前です: " + given;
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
        if (!IsSwitch(argument)) return RefusedLine(L"スイッチではありません: " + argument);
        std::wstring const name = Folded(argument.substr(1));
        if (name == L"clean") {
            clean = true;
        } else if (name == L"quiet") {
            line.quiet = true;
        } else if (name == L"?" || name == L"help") {
            help = true;
        } else if (name.rfind(L"lists:", 0) == 0) {
            if (line.listsNamed) return RefusedLine(L"/lists: が 2 回あります");
            line.listsNamed = true;
            std::wstring error;
            if (!ReadLists(name.substr(6), argument, line, error)) return RefusedLine(error);
        } else {
            return RefusedLine(L"知らないスイッチです: " + argument);
        }
    }
    if (help) {
        line.action = CommandLine::Action::Usage;
    } else if (clean) {
        line.action = CommandLine::Action::Clean;
    } else if (line.listsNamed) {
        return RefusedLine(L"/lists: は /clean と使います");
    } else {
        return RefusedLine(L"/quiet は /clean と使います");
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
