// What tells a registry key's change cheaply, for the lists in the registry and the keep-list.
#pragma once

#include <windows.h>

#include <string>

namespace core {

// A key's last-write time and counts; the counts catch an addition within the clock's resolution
// of the last stamp. A key that cannot be read is stamped empty.
struct KeyStamp {
    std::wstring key;
    FILETIME written;
    DWORD values;
    DWORD subkeys;
    bool operator==(const KeyStamp& o) const;
};
KeyStamp KeyStampOf(std::wstring name, HKEY key);

}  // namespace core
