#include "core/formats/NotepadHistory.h"

#include <vector>

namespace core {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of a tag that begins at `at` ('<'), past its '>', quotes respected; npos when cut.
size_t TagEnd(std::string_view text, size_t at) {
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char const c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return std::string_view::npos;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// XML's five entities and character references, decoded; nothing for another '&'.
std::optional<std::string> Unescaped(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        size_t const semi = value.find(';', i);
        if (semi == std::string_view::npos) return std::nullopt;
        std::string_view const name = value.substr(i + 1, semi - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() > 1 && name[0] == '#') {
            bool const hex = name[1] == 'x';
            std::string_view const digits = name.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 6) return std::nullopt;
            unsigned long code = 0;
            for (char c : digits) {
                int d = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
                if (d < 0) return std::nullopt;
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return std::nullopt;
            // As UTF-8.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            return std::nullopt;
        }
        i = semi;
    }
    return out;
}

// The attribute `name` of the tag `tag` ("<File filename="..." />"), decoded; "" when absent,
// nothing when the tag's attributes are not of XML's form.
std::optional<std::optional<std::string>> Attribute(std::string_view tag, std::string_view element,
                                                    std::string_view name) {
    size_t i = 1 + element.size();
    std::optional<std::string> found;
    for (;;) {
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size()) return std::nullopt;
        if (tag.substr(i) == "/>" || tag.substr(i) == ">") return found;
        size_t const equals = tag.find('=', i);
        if (equals == std::string_view::npos) return std::nullopt;
        size_t nameEnd = equals;
        while (nameEnd > i && IsBlank(tag[nameEnd - 1])) --nameEnd;
        std::string_view const attribute = tag.substr(i, nameEnd - i);
        size_t open = equals + 1;
        while (open < tag.size() && IsBlank(tag[open])) ++open;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return std::nullopt;
        size_t const close = tag.find(tag[open], open + 1);
        if (close == std::string_view::npos || attribute.empty()) return std::nullopt;
        if (attribute == name) {
            if (found) return std::nullopt;
            found = Unescaped(tag.substr(open + 1, close - open - 1));
            if (!found) return std::nullopt;
        }
        i = close + 1;
        if (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '/' && tag[i] != '>')
            return std::nullopt;
    }
}

// Where the element `name` begins, as a tag of its own ("<History " or "<History>"), from `from`.
size_t FindTag(std::string_view text, std::string_view name, size_t from) {
    for (size_t at = text.find(name, from); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
        if (at == 0 || text[at - 1] != '<') continue;
        size_t const after = at + name.size();
        if (after < text.size() &&
            (IsBlank(text[after]) || text[after] == '/' || text[after] == '>'))
            return at - 1;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Pruned> PruneNotepadHistory(std::string_view bytes, const KeepsPath& keeps) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        !DecodedStrictly(bytes, CP_UTF8))
        return std::nullopt;
    Pruned pruned;
    pruned.bytes = std::string(bytes);
    size_t const history = FindTag(bytes, "History", 0);
    if (history == std::string_view::npos) return pruned;
    if (FindTag(bytes, "History", history + 2) != std::string_view::npos) return std::nullopt;
    size_t const open = TagEnd(bytes, history);
    if (open == std::string_view::npos) return std::nullopt;
    if (bytes.substr(0, open).ends_with("/>")) return pruned;  // no files
    size_t const close = bytes.find("</History>", open);
    if (close == std::string_view::npos) return std::nullopt;

    // The children: blanks, then <File .../>, to the closing tag.
    struct Child {
        size_t from, to;  // its blanks before it, and the element
        bool stays;
    };
    std::vector<Child> children;
    for (size_t at = open;;) {
        size_t start = at;
        while (at < close && IsBlank(bytes[at])) ++at;
        if (at == close) break;
        if (bytes.substr(at, 6) != "<File " && bytes.substr(at, 6) != "<File\t")
            return std::nullopt;
        size_t const end = TagEnd(bytes, at);
        if (end == std::string_view::npos || end > close) return std::nullopt;
        std::string_view const tag = bytes.substr(at, end - at);
        if (!tag.ends_with("/>")) return std::nullopt;
        std::optional<std::optional<std::string>> name = Attribute(tag, "File", "filename");
        if (!name) return std::nullopt;
        bool stays = true;  // a File without a filename is not one Notepad++ writes: it stays
        if (*name) {
            std::optional<std::wstring> path = DecodedStrictly(**name, CP_UTF8);
            if (!path) return std::nullopt;
            stays = keeps(*path);
        }
        children.push_back({start, end, stays});
        at = end;
    }
    std::string out(bytes.substr(0, open));
    size_t copied = open;
    for (const Child& child : children) {
        if (child.stays) continue;
        out += bytes.substr(copied, child.from - copied);
        copied = child.to;
        ++pruned.removed;
    }
    if (!pruned.removed) return pruned;
    out += bytes.substr(copied);
    pruned.bytes = std::move(out);
    return pruned;
}

}  // namespace core
