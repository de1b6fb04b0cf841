#include "settings/ModuleReg.h"

#include <cstring>

#include "forms/Handles.h"
#include "forms/Text.h"

const wchar_t* const kSettingsKey = L"Software\\Quendrial\\Zorvane";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
const wchar_t* const kUserRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const wchar_t* const kValueFirstStart = L"INITver108";
const wchar_t* const kValueRun = L"Zorvane";

const wchar_t* const kOn = L"ON";
const wchar_t* const kOff = L"OFF";

namespace {

DWORD const kBufferSize = 1024;

DWORD const kMaxValueBytes = 1 << 20;

// What a name or text becomes through the 8-bit interface: characters the code page lacks
// turn into its replacement, as they always did.
std::wstring Narrowed(const std::wstring& text) { return forms::FromAnsi(forms::ToAnsi(text)); }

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
    std::string bytes =
        IsText(type) ? forms::ToAnsi(std::wstring(reinterpret_cast<const wchar_t*>(raw.data()),
                                                  raw.size() / sizeof(wchar_t)))
                     : raw;
    if (bytes.size() > kBufferSize) return L"";
    return forms::FromAnsi(std::string(bytes.c_str(), strnlen(bytes.c_str(), bytes.size())));
}

}  // namespace

// Stored values are text in the ANSI code page with the 1024-byte limit that users' settings
// were written under. The registry holds Unicode underneath; the wide calls with the
// conversion done here give the same values as the 8-bit calls in the system's code page, and
// stay correct in whatever code page the text unit is set to (UTF-8 included).
std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    forms::ScopedRegKey key;
    if (RegOpenKeyExW(root, Narrowed(subKey).c_str(), 0, KEY_QUERY_VALUE, key.receive()) !=
        ERROR_SUCCESS) {
        key.release();  // a failed open leaves no handle of ours to close
        return L"";
    }
    DWORD type = 0;
    std::string raw;
    if (QueryRaw(key.get(), Narrowed(valueName), type, raw) != ERROR_SUCCESS) return L"";
    return AsStored(type, raw);
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                    const std::wstring& text) {
    forms::ScopedRegKey key;
    if (RegCreateKeyExW(root, Narrowed(subKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.receive(), nullptr) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    std::wstring data = Narrowed(text);
    return RegSetValueExW(key.get(), Narrowed(valueName).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring RegReadUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    forms::ScopedRegKey key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
        key.release();
        return L"";
    }
    DWORD type = 0;
    std::string raw;
    if (QueryRaw(key.get(), valueName, type, raw) != ERROR_SUCCESS || !IsText(type)) return L"";
    std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

bool RegWriteUnicode(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                     const std::wstring& text) {
    forms::ScopedRegKey key;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.receive(),
                        nullptr) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegValueExists(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    forms::ScopedRegKey key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    return RegQueryValueExW(key.get(), valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// Every tick reads options, so the settings key stays open between reads: one call instead of
// three. A key deleted meanwhile answers ERROR_KEY_DELETED even once it is made again (the new
// key is another key), so then it is opened anew; a key that does not open is tried again at
// the next read.
bool OptionOn(const std::wstring& valueName) {
    static forms::ScopedRegKey key;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!key && RegOpenKeyExW(HKEY_CURRENT_USER, Narrowed(kSettingsKey).c_str(), 0,
                                  KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
            key.release();
            return false;
        }
        DWORD type = 0;
        std::string raw;
        LONG r = QueryRaw(key.get(), Narrowed(valueName), type, raw);
        if (r == ERROR_SUCCESS) return AsStored(type, raw) == kOn;
        if (r != ERROR_KEY_DELETED) return false;
        key.reset();
    }
    return false;
}
