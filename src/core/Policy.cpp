#include "core/Policy.h"

#include "win32/Handles.h"
#include "win32/Registry.h"

namespace core {

namespace {

// Read through the 64-bit view, where the policy editors write; Windows shares the key between
// the views, and the flag is ignored on 32-bit Windows.
std::optional<bool> SwitchUnder(HKEY root, const wchar_t* valueName) {
    win32::ScopedRegKey key = win32::OpenKey(root, kPolicyKey, KEY_QUERY_VALUE | KEY_WOW64_64KEY);
    if (!key) return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value || value > 1)
        return std::nullopt;
    return value == 1;
}

}  // namespace

std::optional<bool> Policies::Switch(const wchar_t* valueName) const {
    if (std::optional<bool> machine = SwitchUnder(machine_, valueName)) return machine;
    return SwitchUnder(user_, valueName);
}

}  // namespace core
