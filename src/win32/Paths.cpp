#include "win32/Paths.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "win32/Exports.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace win32 {

bool FolderExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// No device names (con, nul, aux, com1), no trimming of trailing dots or blanks, no 260-character
// limit. Relative paths are made absolute first, as the platform would.
std::wstring LongPath(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        DWORD n =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return {};
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The tail is pointed at, not copied: this runs once per entry of a large folder.
bool EndsWithIgnoringCase(const std::wstring& name, const wchar_t* tail) {
    size_t size = wcslen(tail);
    if (size > name.size()) return false;
    return SameNameIgnoringCase(name.c_str() + (name.size() - size), size, tail, size);
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':'))
        path.pop_back();
    return path;
}

std::wstring FinalPathOf(HANDLE h) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        if (n > 32768) return {};
        buffer.resize(n + 1);
    }
}

namespace {

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

ScopedFile OpenForAttributes(const std::wstring& path) {
    return ScopedFile(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

// A final path without its \\?\ prefix, as the shell and the Run key name paths.
std::wstring Plain(const std::wstring& final) {
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
    if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
    return final;
}

std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L"";
    // A drive root keeps its backslash, as the platform reports "C:\".
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

}  // namespace

// Started through a link (a package manager's portable programs are started through one in its
// own folder of links), the module's name is the link's: the program's folder, where its readmes
// are, is where the file really is. The module's name stands when the file cannot be opened to
// ask.
std::wstring ProgramFolder() {
    std::wstring path = ModuleFileName();
    ScopedFile self = OpenForAttributes(path);
    std::wstring final = self ? Plain(FinalPathOf(self.get())) : std::wstring();
    return FolderOf(final.empty() ? path : final);
}

std::wstring ProgramFolderAsStarted() { return FolderOf(ModuleFileName()); }

bool FileIdentity::Same(const FileIdentity& other) const {
    if (index != 0 && index == other.index && volume == other.volume) return true;
    return !final.empty() && SameTextIgnoringCase(final, other.final);
}

FileIdentity IdentityOf(const std::wstring& path) {
    FileIdentity id;
    ScopedFile file = OpenForAttributes(path);
    if (!file) return id;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileInformationByHandle(file.get(), &info)) {
        id.volume = info.dwVolumeSerialNumber;
        id.index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    id.final = Plain(FinalPathOf(file.get()));
    return id;
}

// version.dll is loaded on first use: only a start beside an older version's folder asks, and a
// library linked at load time costs every start its loading and its pages.
std::optional<ULONGLONG> FileVersionOf(const std::wstring& path) {
    static HMODULE const version = LoadLibraryW(L"version.dll");
    auto const sizeOf =
        ExportOf<decltype(&::GetFileVersionInfoSizeW)>(version, "GetFileVersionInfoSizeW");
    auto const infoOf = ExportOf<decltype(&::GetFileVersionInfoW)>(version, "GetFileVersionInfoW");
    auto const query = ExportOf<decltype(&::VerQueryValueW)>(version, "VerQueryValueW");
    if (!sizeOf || !infoOf || !query) return std::nullopt;
    DWORD ignored = 0;
    DWORD size = sizeOf(path.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> data(size);
    if (!infoOf(path.c_str(), 0, size, data.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!query(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof *fixed || fixed->dwSignature != 0xFEEF04BD)
        return std::nullopt;
    return (static_cast<ULONGLONG>(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
}

bool IsUnder(const std::wstring& path, const std::wstring& folder) {
    std::wstring base = WithoutTrailingBackslashes(folder);
    if (base.empty() || path.size() < base.size()) return false;
    if (!SameTextIgnoringCase(path.substr(0, base.size()), base)) return false;
    return path.size() == base.size() || path[base.size()] == L'\\' || base.back() == L'\\';
}

std::wstring WindowsDirectory() {
    UINT const size = 260;
    char buffer[size] = {};
    GetWindowsDirectoryA(buffer, size);  // result deliberately not examined
    return FromAnsi(std::string(buffer, strnlen(buffer, size)));
}

std::wstring WithTrailingBackslash(std::wstring path) {
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path;
}

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

std::wstring KnownFolder(const GUID& id) {
    PWSTR folder = nullptr;
    HRESULT const found = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder);
    std::wstring out = SUCCEEDED(found) && folder ? std::wstring(folder) : std::wstring();
    if (folder) {
        using Free = void(WINAPI*)(void*);
        if (auto free = ExportOf<Free>(GetModuleHandleW(L"ole32.dll"), "CoTaskMemFree"))
            free(folder);
    }
    return out;
}

}  // namespace win32
