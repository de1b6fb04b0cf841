// What the rewrites of another program's settings file share: the file as bytes in and out, every
// byte the rewrite does not clear left as it was, and the text a path is read from decoded only
// with certainty.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Whether a list's entry, by its path, stays: the keep-list's rule.
using KeepsPath = std::function<bool(const std::wstring&)>;

// A rewritten file: its bytes, and how many entries went. `removed` 0 leaves the bytes as read.
struct Pruned {
    std::string bytes;
    int removed = 0;
};

// Bytes in a code page (CP_UTF8, 932), decoded only when every byte is valid there.
std::optional<std::wstring> DecodedStrictly(std::string_view bytes, unsigned codePage);

// A file's lines, each with its own line end ("\r\n", "\n" or none at the end).
std::vector<std::string_view> LinesOf(std::string_view bytes);
// A line without its line end, and that end.
std::string_view Content(std::string_view line);
std::string_view Ending(std::string_view line);

// A number in decimal digits, at least `least` of them ("%02d" for 2).
std::string Digits(unsigned n, size_t least = 1);

}  // namespace core
