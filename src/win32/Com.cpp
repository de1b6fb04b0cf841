#include "win32/Com.h"

#include <objbase.h>

namespace win32 {

namespace {

HMODULE Ole32() {
    static HMODULE const module = LoadLibraryW(L"ole32.dll");
    return module;
}

template <typename F>
F Resolve(const char* name) {
    HMODULE module = Ole32();
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

bool entered = false;

}  // namespace

void EnsureComApartment() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    auto init = Resolve<decltype(&::CoInitializeEx)>("CoInitializeEx");
    entered = init && SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void EndComApartment() {
    if (!entered) return;
    entered = false;
    if (auto end = Resolve<decltype(&::CoUninitialize)>("CoUninitialize")) end();
}

}  // namespace win32
