#include "settings/ModuleReg.h"

#include "win32/Handles.h"
#include "win32/Registry.h"

const wchar_t* const kSettingsKey = L"Software\\Quendrial\\Zorvane";
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
const wchar_t* const kUserRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const wchar_t* const kValueFirstStart = L"INITver108";
const wchar_t* const kValueRun = L"Zorvane";

const wchar_t* const kOn = L"ON";
const wchar_t* const kOff = L"OFF";

// Every tick reads options, so the settings key stays open between reads: one call instead of
// three. A key deleted meanwhile answers ERROR_KEY_DELETED even once it is made again (the new
// key is another key), so then it is opened anew; a key that does not open is tried again at
// the next read.
bool OptionOn(const std::wstring& valueName) {
    static win32::ScopedRegKey key;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!key && RegOpenKeyExW(HKEY_CURRENT_USER, win32::Narrowed(kSettingsKey).c_str(), 0,
                                  KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
            key.release();
            return false;
        }
        std::wstring text;
        LONG r = win32::RegReadStringFrom(key.get(), valueName, text);
        if (r == ERROR_SUCCESS) return text == kOn;
        if (r != ERROR_KEY_DELETED) return false;
        key.reset();
    }
    return false;
}
