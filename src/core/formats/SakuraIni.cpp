#include "core/formats/SakuraIni.h"

#include <map>
#include <string>

namespace core {

namespace {

enum class Kind { Other, FileCount, FolderCount, File, Folder };

struct Key {
    Kind kind = Kind::Other;
    unsigned index = 0;
    size_t digitsAt = 0, digitsSize = 0;  // the number's place in the line
    std::string_view field;               // after "].": "szPath", "bFavorite"; "" for a folder
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The key of a line of [MRU]; nothing when it names an entry in a form Sakura does not write.
std::optional<Key> KeyOf(std::string_view name) {
    Key key;
    if (name == "_MRU_Counts" || name == "_MRUFOLDER_Counts") {
        key.kind = name == "_MRU_Counts" ? Kind::FileCount : Kind::FolderCount;
        return key;
    }
    std::string_view prefix;
    if (name.starts_with("MRU[")) {
        key.kind = Kind::File;
        prefix = "MRU[";
    } else if (name.starts_with("MRUFOLDER[")) {
        key.kind = Kind::Folder;
        prefix = "MRUFOLDER[";
    } else {
        return key;
    }
    size_t const close = name.find(']', prefix.size());
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view const digits = name.substr(prefix.size(), close - prefix.size());
    if (digits.size() < 2 || digits.size() > 3 || (digits.size() == 3 && digits[0] == '0'))
        return std::nullopt;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        key.index = key.index * 10 + static_cast<unsigned>(c - '0');
    }
    key.digitsAt = prefix.size();
    key.digitsSize = digits.size();
    std::string_view const rest = name.substr(close + 1);
    if (key.kind == Kind::File) {
        if (rest.size() < 2 || rest[0] != '.') return std::nullopt;
        key.field = rest.substr(1);
    } else {
        if (!rest.empty() && rest != ".bFavorite") return std::nullopt;
        key.field = rest.empty() ? rest : rest.substr(1);
    }
    return key;
}

std::optional<unsigned> CountOf(std::string_view value) {
    if (value.empty() || value.size() > 4) return std::nullopt;
    unsigned n = 0;
    for (char c : value) {
        if (!IsDigit(c)) return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
}

struct Entry {
    std::optional<std::wstring> path;
    bool favourite = false;
};

struct List {
    std::optional<unsigned> count;
    std::map<unsigned, Entry> entries;
    std::map<unsigned, unsigned> renumbered;  // the staying entries: old number to new
};

bool IsSection(std::string_view content) {
    return content.size() >= 2 && content.front() == '[' && content.back() == ']';
}

}  // namespace

std::optional<Pruned> PruneSakuraIni(std::string_view bytes, const KeepsPath& keeps) {
    std::string_view const bom = "\xEF\xBB\xBF";
    bool const hasBom = bytes.starts_with(bom);
    std::string_view const text = hasBom ? bytes.substr(bom.size()) : bytes;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return std::nullopt;
    unsigned codePage = CP_UTF8;
    if (!DecodedStrictly(text, CP_UTF8)) {
        if (hasBom || !DecodedStrictly(text, 932)) return std::nullopt;
        codePage = 932;
    }
    std::vector<std::string_view> const lines = LinesOf(text);

    // The first pass reads the section; the second writes.
    List files, folders;
    int sections = 0;
    bool inMru = false;
    for (std::string_view line : lines) {
        std::string_view const content = Content(line);
        if (IsSection(content)) {
            inMru = content == "[MRU]";
            if (inMru) ++sections;
            continue;
        }
        size_t const equals = content.find('=');
        if (!inMru || equals == std::string_view::npos) continue;
        std::optional<Key> key = KeyOf(content.substr(0, equals));
        if (!key) return std::nullopt;
        std::string_view const value = content.substr(equals + 1);
        List& list = key->kind == Kind::File || key->kind == Kind::FileCount ? files : folders;
        switch (key->kind) {
            case Kind::Other:
                break;
            case Kind::FileCount:
            case Kind::FolderCount:
                if (list.count) return std::nullopt;
                list.count = CountOf(value);
                if (!list.count) return std::nullopt;
                break;
            case Kind::File:
            case Kind::Folder: {
                Entry& entry = list.entries[key->index];
                if (key->field == "bFavorite") {
                    entry.favourite = value == "1";
                } else if (key->field == (key->kind == Kind::File ? "szPath" : "")) {
                    entry.path = DecodedStrictly(value, codePage);
                }
                break;
            }
        }
    }
    if (sections > 1) return std::nullopt;
    Pruned pruned;
    bool renumbers = false;
    for (List* list : {&files, &folders}) {
        if (!list->entries.empty() && !list->count) return std::nullopt;
        unsigned next = 0;
        for (const auto& [index, entry] : list->entries) {
            bool const stays =
                index < *list->count && (entry.favourite || (entry.path && keeps(*entry.path)));
            if (!stays) {
                ++pruned.removed;
                continue;
            }
            renumbers = renumbers || index != next;
            list->renumbered[index] = next++;
        }
        renumbers = renumbers || (list->count && *list->count != next);
    }
    if (!pruned.removed && !renumbers) {
        pruned.bytes = std::string(bytes);
        return pruned;
    }

    std::string& out = pruned.bytes;
    out.reserve(bytes.size());
    if (hasBom) out += bom;
    inMru = false;
    for (std::string_view line : lines) {
        std::string_view const content = Content(line);
        size_t const equals = content.find('=');
        if (IsSection(content)) inMru = content == "[MRU]";
        if (!inMru || IsSection(content) || equals == std::string_view::npos) {
            out += line;
            continue;
        }
        Key const key = *KeyOf(content.substr(0, equals));
        List& list = key.kind == Kind::File || key.kind == Kind::FileCount ? files : folders;
        switch (key.kind) {
            case Kind::Other:
                out += line;
                break;
            case Kind::FileCount:
            case Kind::FolderCount:
                out += content.substr(0, equals + 1);
                out += Digits(static_cast<unsigned>(list.renumbered.size()));
                out += Ending(line);
                break;
            case Kind::File:
            case Kind::Folder: {
                auto const stays = list.renumbered.find(key.index);
                if (stays == list.renumbered.end()) break;
                out += line.substr(0, key.digitsAt);
                out += Digits(stays->second, 2);
                out += line.substr(key.digitsAt + key.digitsSize);
                break;
            }
        }
    }
    return pruned;
}

}  // namespace core
