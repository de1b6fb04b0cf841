#include "core/formats/StringList.h"

#include <cstring>

namespace core {

std::optional<std::vector<std::wstring>> ParseStringList(const std::vector<BYTE>& bytes) {
    if (bytes.size() % sizeof(wchar_t)) return std::nullopt;
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!bytes.empty()) std::memcpy(text.data(), bytes.data(), bytes.size());
    if (!text.empty() && text.back() != L'\0') return std::nullopt;
    std::vector<std::wstring> entries;
    for (size_t from = 0; from < text.size();) {
        size_t const nul = text.find(L'\0', from);
        entries.push_back(text.substr(from, nul - from));
        from = nul + 1;
    }
    return entries;
}

std::vector<BYTE> StringListBytes(const std::vector<std::wstring>& entries) {
    std::vector<BYTE> bytes;
    for (const std::wstring& entry : entries) {
        auto const* first = reinterpret_cast<const BYTE*>(entry.c_str());
        bytes.insert(bytes.end(), first, first + (entry.size() + 1) * sizeof(wchar_t));
    }
    return bytes;
}

}  // namespace core
