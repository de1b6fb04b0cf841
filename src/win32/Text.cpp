#include "win32/Text.h"

#include <windows.h>

namespace win32 {

namespace {
unsigned chosen = 0;
}

unsigned CodePage() { return chosen ? chosen : GetACP(); }

// Saves the raw setting, not CodePage()'s answer: a scope entered at 0 goes back to following the
// system.
ScopedCodePage::ScopedCodePage(unsigned codePage) : saved_(chosen) { chosen = codePage; }
ScopedCodePage::~ScopedCodePage() { chosen = saved_; }

std::string ToAnsi(const std::wstring& text) {
    if (text.empty()) return {};
    UINT cp = CodePage();
    // This call only measures. With an explicit length no terminator is counted and embedded NULs
    // are kept; in UTF-8, L"é" gives n = 2.
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring FromAnsi(const std::string& bytes) {
    if (bytes.empty()) return {};
    UINT cp = CodePage();
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                          static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool SameNameIgnoringCase(const wchar_t* a, size_t aSize, const wchar_t* b, size_t bSize) {
    // Ordinal case folding maps one UTF-16 unit to one unit, so unequal lengths already settle the
    // answer.
    return aSize == bSize && CompareStringOrdinal(a, static_cast<int>(aSize), b,
                                                  static_cast<int>(bSize), TRUE) == CSTR_EQUAL;
}

std::optional<unsigned> DecimalOf(std::wstring_view digits) {
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == L'0'))
        return std::nullopt;
    unsigned number = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - L'0');
    }
    return number;
}

std::optional<unsigned> HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return static_cast<unsigned>(c - L'0');
    if (c >= L'a' && c <= L'f') return static_cast<unsigned>(c - L'a' + 10);
    if (c >= L'A' && c <= L'F') return static_cast<unsigned>(c - L'A' + 10);
    return std::nullopt;
}

std::wstring Decimal(unsigned long long n) {
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* at = end;
    do {
        *--at = static_cast<wchar_t>(L'0' + n % 10);
        n /= 10;
    } while (n);
    return std::wstring(at, end);
}

}  // namespace win32
