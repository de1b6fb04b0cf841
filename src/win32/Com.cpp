#include "win32/Com.h"

#include <objbase.h>
#include <shobjidl.h>

#include <optional>

#include "win32/Exports.h"
#include "win32/Handles.h"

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
    // Set before the attempt, so a failure is not retried.
    tried_ = true;
    auto init = Resolve<decltype(&::CoInitializeEx)>("CoInitializeEx");
    // S_FALSE, an apartment already entered on this thread, also counts as success and needs its
    // own CoUninitialize.
    entered_ = init && SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    if (!entered_) return;
    if (auto end = Resolve<decltype(&::CoUninitialize)>("CoUninitialize")) end();
}

namespace {

std::optional<std::wstring> PathOf(IShellItem* item) {
    PWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
    std::wstring path = name;
    if (auto free = Resolve<decltype(&::CoTaskMemFree)>("CoTaskMemFree")) free(name);
    return path;
}

}  // namespace

// ole32 is looked up, not imported: the resident program loads it only when a window needs it.
std::vector<std::wstring> PickPaths(HWND owner, bool folders) {
    std::vector<std::wstring> paths;
    auto create = Resolve<decltype(&::CoCreateInstance)>("CoCreateInstance");
    ComPtr<IFileOpenDialog> dialog;
    if (!create || FAILED(create(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.receive()))))
        return paths;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    options |= folders ? FOS_PICKFOLDERS : FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);
    if (FAILED(dialog->Show(owner))) return paths;
    ComPtr<IShellItemArray> items;
    if (FAILED(dialog->GetResults(items.receive()))) return paths;
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IShellItem> item;
        if (FAILED(items->GetItemAt(i, item.receive()))) continue;
        if (std::optional<std::wstring> path = PathOf(item.get()))
            paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace win32
