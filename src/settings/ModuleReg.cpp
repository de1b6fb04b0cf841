#include "settings/ModuleReg.h"

#include <cstring>

#include "forms/Handles.h"
#include "forms/Text.h"

const wchar_t* const kSettingsKey = L"Software\\Quendrial\\Zorvane";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
const wchar_t* const kUserRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const wchar_t* const kValueMessage = L"Message";
const wchar_t* const kValueBeep = L"BEEP";
const wchar_t* const kValueAni = L"ANI";
const wchar_t* const kValueAlways = L"Always";
const wchar_t* const kValueFirstStart = L"INITver108";
const wchar_t* const kValueRun = L"Zorvane";

const wchar_t* const kOn = L"ON";
const wchar_t* const kOff = L"OFF";

namespace {
DWORD const kBufferSize = 1024;
}

// The ANSI calls are deliberate: stored values are bytes in the system code page, with the
// 1024-byte limit that users' existing settings were written under.
std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    std::wstring result;
    forms::ScopedRegKey key;
    if (RegOpenKeyA(root, forms::ToAnsi(subKey).c_str(), key.receive()) != ERROR_SUCCESS) {
        key.release();  // a failed open leaves no handle of ours to close
        return result;
    }
    char buffer[kBufferSize] = {};
    DWORD type = 0;
    DWORD size = kBufferSize;
    if (RegQueryValueExA(key.get(), forms::ToAnsi(valueName).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
        // Any type is read as its bytes up to the first NUL.
        size_t n = strnlen(buffer, size < kBufferSize ? size : kBufferSize);
        result = forms::FromAnsi(std::string(buffer, n));
    }
    return result;
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                    const std::wstring& text) {
    forms::ScopedRegKey key;
    if (RegCreateKeyA(root, forms::ToAnsi(subKey).c_str(), key.receive()) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    std::string data = forms::ToAnsi(text);
    return RegSetValueExA(key.get(), forms::ToAnsi(valueName).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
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

bool OptionOn(const std::wstring& valueName) {
    return RegReadString(HKEY_CURRENT_USER, kSettingsKey, valueName) == kOn;
}
