#include "core/formats/SettingsText.h"

namespace core {

std::optional<std::wstring> DecodedStrictly(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return std::wstring();
    if (bytes.size() > 0x7FFFFFFF) return std::nullopt;
    int const size = static_cast<int>(bytes.size());
    int const n =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring text(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), n) !=
        n)
        return std::nullopt;
    return text;
}

std::vector<std::string_view> LinesOf(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (size_t from = 0; from < bytes.size();) {
        size_t const nl = bytes.find('\n', from);
        size_t const end = nl == std::string_view::npos ? bytes.size() : nl + 1;
        lines.push_back(bytes.substr(from, end - from));
        from = end;
    }
    return lines;
}

std::string_view Content(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::string_view Ending(std::string_view line) { return line.substr(Content(line).size()); }

std::string Digits(unsigned n, size_t least) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n);
    if (digits.size() < least) digits.insert(0, least - digits.size(), '0');
    return digits;
}

}  // namespace core
