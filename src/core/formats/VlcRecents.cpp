#include "core/formats/VlcRecents.h"

#include <vector>

namespace core {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A Qt string list as the ini holds it: "@Invalid()" for none, else its items separated by commas.
// Nothing for a quoted or escaped value, which these lists never hold.
std::optional<std::vector<std::string_view>> ListOf(std::string_view value) {
    std::vector<std::string_view> items;
    value = Trimmed(value);
    if (value == "@Invalid()" || value.empty()) return items;
    if (value.find_first_of("\"\\@") != std::string_view::npos) return std::nullopt;
    for (size_t from = 0;;) {
        size_t const comma = value.find(',', from);
        items.push_back(
            Trimmed(value.substr(from, comma == std::string_view::npos ? comma : comma - from)));
        if (comma == std::string_view::npos) return items;
        from = comma + 1;
    }
}

std::string Joined(const std::vector<std::string_view>& items) {
    if (items.empty()) return "@Invalid()";
    std::string joined;
    for (std::string_view item : items) {
        if (!joined.empty()) joined += ", ";
        joined += item;
    }
    return joined;
}

bool IsSection(std::string_view content) {
    content = Trimmed(content);
    return content.size() >= 2 && content.front() == '[' && content.back() == ']';
}

}  // namespace

std::optional<std::wstring> PathOfMrl(std::string_view mrl) {
    bool local = StartsWithIgnoringCase(mrl, "file:///");
    if (!local && !StartsWithIgnoringCase(mrl, "file://")) return std::nullopt;
    std::string_view rest = mrl.substr(local ? 8 : 7);
    if (rest.empty()) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            bytes += rest[i];
            continue;
        }
        int const high = i + 1 < rest.size() ? HexValue(rest[i + 1]) : -1;
        int const low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    std::optional<std::wstring> path = DecodedStrictly(bytes, CP_UTF8);
    if (!path || path->find(L'\0') != std::wstring::npos) return std::nullopt;
    for (wchar_t& c : *path)
        if (c == L'/') c = L'\\';
    // "C:\..." for a local file; a host's "server\share\..." becomes "\\server\share\...".
    if (local) {
        if (path->size() < 2 || (*path)[1] != L':') return std::nullopt;
        return path;
    }
    if (StartsWithIgnoringCase(rest, "localhost/")) return std::nullopt;
    return L"\\\\" + *path;
}

std::optional<Pruned> PruneVlcRecents(std::string_view bytes, const KeepsPath& keeps) {
    std::vector<std::string_view> const lines = LinesOf(bytes);
    size_t listLine = SIZE_MAX, timesLine = SIZE_MAX;
    int sections = 0;
    bool inRecents = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view const content = Content(lines[i]);
        if (IsSection(content)) {
            inRecents = Trimmed(content) == "[RecentsMRL]";
            if (inRecents) ++sections;
            continue;
        }
        if (!inRecents) continue;
        size_t const equals = content.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view const key = Trimmed(content.substr(0, equals));
        if (key != "list" && key != "times") continue;
        size_t& at = key == "list" ? listLine : timesLine;
        if (at != SIZE_MAX) return std::nullopt;
        at = i;
    }
    Pruned pruned;
    if (sections > 1) return std::nullopt;
    if (listLine == SIZE_MAX) {
        pruned.bytes = std::string(bytes);
        return pruned;
    }
    auto valueOf = [&](size_t line) {
        std::string_view const content = Content(lines[line]);
        return content.substr(content.find('=') + 1);
    };
    std::optional<std::vector<std::string_view>> list = ListOf(valueOf(listLine));
    if (!list) return std::nullopt;
    std::optional<std::vector<std::string_view>> times;
    if (timesLine != SIZE_MAX) {
        times = ListOf(valueOf(timesLine));
        if (!times || times->size() != list->size()) return std::nullopt;
    }
    std::vector<std::string_view> keptList, keptTimes;
    for (size_t i = 0; i < list->size(); ++i) {
        std::optional<std::wstring> path = PathOfMrl((*list)[i]);
        if (path && keeps(*path)) {
            keptList.push_back((*list)[i]);
            if (times) keptTimes.push_back((*times)[i]);
        } else {
            ++pruned.removed;
        }
    }
    if (!pruned.removed) {
        pruned.bytes = std::string(bytes);
        return pruned;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != listLine && i != timesLine) {
            pruned.bytes += lines[i];
            continue;
        }
        std::string_view const content = Content(lines[i]);
        pruned.bytes += content.substr(0, content.find('=') + 1);
        pruned.bytes += Joined(i == listLine ? keptList : keptTimes);
        pruned.bytes += Ending(lines[i]);
    }
    return pruned;
}

}  // namespace core
