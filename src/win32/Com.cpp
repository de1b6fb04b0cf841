#include "win32/Com.h"

#include <objbase.h>

#include "win32/Exports.h"

namespace win32 {

namespace {

HMODULE Ole32() {
    static HMODULE const module = LoadLibraryW(L"ole32.dll");
    return module;
}

template <typename F>
F Resolve(const char* name) {
    return ExportOf<F>(Ole32(), name);
}

}  // namespace

void ComApartment::Enter() {
    if (tried_) return;
    tried_ = true;
    auto init = Resolve<decltype(&::CoInitializeEx)>("CoInitializeEx");
    entered_ = init && SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    if (!entered_) return;
    if (auto end = Resolve<decltype(&::CoUninitialize)>("CoUninitialize")) end();
}

}  // namespace win32
