#include "win32/Registry.h"

#include <cstring>

#include "win32/Handles.h"
#include "win32/Text.h"

namespace win32 {

namespace {

DWORD const kBufferSize = 1024;

DWORD const kMaxValueBytes = 1 << 20;

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The value's raw data and type, or the error. One call for what fits a buffer of the usual
// size: a tick reads its options without asking for the size first.
LONG QueryRaw(HKEY key, const std::wstring& valueName, DWORD& type, std::string& data) {
    DWORD size = 2 * kBufferSize;
    for (;;) {
        data.assign(size, '\0');
        LONG r = RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        if (r == ERROR_MORE_DATA && size <= kMaxValueBytes) continue;  // larger: again at its size
        if (r != ERROR_SUCCESS) return r;
        data.resize(size);
        return ERROR_SUCCESS;
    }
}

// A stored value as the 8-bit interface gave it: text in the code page, other types as their
// bytes, either within the buffer, up to the first NUL.
std::wstring AsStored(DWORD type, const std::string& raw) {
    std::string bytes = IsText(type)
                            ? ToAnsi(std::wstring(reinterpret_cast<const wchar_t*>(raw.data()),
                                                  raw.size() / sizeof(wchar_t)))
                            : raw;
    if (bytes.size() > kBufferSize) return L"";
    return FromAnsi(std::string(bytes.c_str(), strnlen(bytes.c_str(), bytes.size())));
}

}  // namespace

ScopedRegKey OpenKey(HKEY root, const wchar_t* subKey, REGSAM access, LONG* status) {
    HKEY key = nullptr;
    LONG const r = RegOpenKeyExW(root, subKey, 0, access, &key);
    if (status) *status = r;
    return ScopedRegKey(r == ERROR_SUCCESS ? key : nullptr);
}

ScopedRegKey CreateKey(HKEY root, const wchar_t* subKey, REGSAM access) {
    HKEY key = nullptr;
    LONG const r = RegCreateKeyExW(root, subKey, 0, nullptr, 0, access, nullptr, &key, nullptr);
    return ScopedRegKey(r == ERROR_SUCCESS ? key : nullptr);
}

// Stored values are text in the ANSI code page with the 1024-byte limit that users' settings
// were written under. The registry holds Unicode underneath; the wide calls with the
// conversion done here give the same values as the 8-bit calls in the system's code page, and
// stay correct in whatever code page the text unit is set to (UTF-8 included).
std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    ScopedRegKey key = OpenKey(root, Narrowed(subKey).c_str(), KEY_QUERY_VALUE);
    if (!key) return L"";
    DWORD type = 0;
    std::string raw;
    if (QueryRaw(key.get(), Narrowed(valueName), type, raw) != ERROR_SUCCESS) return L"";
    return AsStored(type, raw);
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                    const std::wstring& text) {
    ScopedRegKey key = CreateKey(root, Narrowed(subKey).c_str(), KEY_SET_VALUE);
    if (!key) return false;
    std::wstring data = Narrowed(text);
    return RegSetValueExW(key.get(), Narrowed(valueName).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring RegReadUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    ScopedRegKey key = OpenKey(root, subKey.c_str(), KEY_QUERY_VALUE);
    if (!key) return L"";
    DWORD type = 0;
    std::string raw;
    if (QueryRaw(key.get(), valueName, type, raw) != ERROR_SUCCESS || !IsText(type)) return L"";
    std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

bool RegWriteUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                     const std::wstring& text) {
    ScopedRegKey key = CreateKey(root, subKey.c_str(), KEY_SET_VALUE);
    if (!key) return false;
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegValueExists(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    ScopedRegKey key = OpenKey(root, subKey.c_str(), KEY_QUERY_VALUE);
    if (!key) return false;
    return RegQueryValueExW(key.get(), valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

LONG RegReadStringFrom(HKEY key, const std::wstring& valueName, std::wstring& text) {
    DWORD type = 0;
    std::string raw;
    LONG r = QueryRaw(key, Narrowed(valueName), type, raw);
    text = r == ERROR_SUCCESS ? AsStored(type, raw) : std::wstring();
    return r;
}

std::wstring Narrowed(const std::wstring& text) { return FromAnsi(ToAnsi(text)); }

}  // namespace win32
