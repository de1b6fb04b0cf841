#include "core/formats/AcrobatPath.h"

namespace core {

std::optional<std::wstring> WindowsPathOf(std::wstring_view di) {
    if (di.size() < 2 || di[0] != L'/' || di.find(L'\\') != std::wstring_view::npos)
        return std::nullopt;
    size_t const end = di.find(L'/', 1);
    std::wstring_view const first = di.substr(1, end == std::wstring_view::npos ? end : end - 1);
    std::wstring_view const rest = end == std::wstring_view::npos ? L"" : di.substr(end);
    if (first.empty() || rest.find(L"//") != std::wstring_view::npos) return std::nullopt;
    std::wstring path;
    if (first.size() == 1) {
        wchar_t const drive = first[0];
        if (!((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z')))
            return std::nullopt;
        path = std::wstring(1, drive) + L":";
        if (rest.empty()) path += L"\\";
    } else {
        // A server's name, then its share: "\\server\share" at least.
        if (rest.size() < 2) return std::nullopt;
        path = L"\\\\" + std::wstring(first);
    }
    for (wchar_t c : rest) path += c == L'/' ? L'\\' : c;
    return path;
}

}  // namespace core
