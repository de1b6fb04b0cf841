// UTF-16 inside the program; the system ANSI code page only at the byte-level formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The code page of every conversion below: the system's ANSI code page unless set. Windows may
// run with UTF-8 (65001) as its ANSI code page; Wine cannot, so tests set it (ScopedCodePage).
unsigned CodePage();

std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& bytes);

// Texts compared as a user reads them, ignoring letter case by the user's locale (the Run value,
// which the user may have edited).
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b);

// Names compared as the file system and the registry compare them: ordinal, ignoring case.
bool SameNameIgnoringCase(const wchar_t* a, size_t aSize, const wchar_t* b, size_t bSize);
inline bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return SameNameIgnoringCase(a.data(), a.size(), b.data(), b.size());
}
// Whether `text` begins with `prefix`, compared as names are.
inline bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           SameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The number a name's digits write, as the lists number their entries: decimal digits only, at
// most nine, and no leading zero ("0" itself is 0); nothing for anything else.
std::optional<unsigned> DecimalOf(std::wstring_view digits);
// The value of one hexadecimal digit, of either case.
std::optional<unsigned> HexDigit(wchar_t c);

// A count in decimal digits. Not std::to_wstring: that brings the C runtime's whole wide printf,
// floating point and all, into the exe for what is only ever a whole number.
std::wstring Decimal(unsigned long long n);

// Sets the code page for a scope, for tests.
class ScopedCodePage {
  public:
    explicit ScopedCodePage(unsigned codePage);
    ~ScopedCodePage();
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

  private:
    unsigned saved_;
};

}  // namespace win32
