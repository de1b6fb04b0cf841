// What an administrator set through Group Policy: values under Software\Policies of the machine
// and of the user, the machine's holding where both set one. The settings store is the reader the
// options go through; the keep-list reads the policy's Keep subkeys under the roots named here.
#pragma once

#include <windows.h>

#include <optional>

namespace core {

// Under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER alike; shared by the 32- and 64-bit views.
inline constexpr wchar_t kPolicyKey[] = L"Software\\Policies\\Quendrial\\Zorvane";
inline constexpr wchar_t kPolicyKeepLocked[] = L"KeepLocked";
inline constexpr wchar_t kPolicyNoExit[] = L"NoExit";
inline constexpr wchar_t kPolicyStartWithWindows[] = L"StartWithWindows";

class Policies {
  public:
    // The roots stay the caller's and must outlive this object; tests hand in scratch keys.
    explicit Policies(HKEY machineRoot = HKEY_LOCAL_MACHINE, HKEY userRoot = HKEY_CURRENT_USER)
        : machine_(machineRoot), user_(userRoot) {}

    // A REG_DWORD of 1 (true) or 0 (false), the machine's before the user's; any other type or
    // number counts as not set.
    std::optional<bool> Switch(const wchar_t* valueName) const;

    HKEY MachineRoot() const { return machine_; }
    HKEY UserRoot() const { return user_; }

  private:
    HKEY machine_;
    HKEY user_;
};

}  // namespace core
