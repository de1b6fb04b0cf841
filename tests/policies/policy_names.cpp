// Prints what the program reads under its policy key, one policy a line, for the templates'
// test: "<value name> switch" for a REG_DWORD of 0 or 1, "<subkey> list" for a list of paths.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/KeepList.h"
#include "core/Policy.h"
#include "core/Settings.h"

namespace {

void Line(const std::wstring& text) {
    std::string utf8(text.size() * 3 + 1, '\0');
    int const size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size));
    utf8 += "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

}  // namespace

int main() {
    Line(std::wstring(L"key ") + core::kPolicyKey);
    for (const core::OptionGroup& group : core::OptionGroups())
        Line(std::wstring(group.valueName ? group.valueName : core::kPolicyStartWithWindows) +
             L" switch");
    Line(std::wstring(core::kPolicyKeepLocked) + L" switch");
    Line(std::wstring(core::kPolicyNoExit) + L" switch");
    Line(std::wstring(core::kKeepSubkey) + L" list");
    return 0;
}
