#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <atomic>

#include "win32/Text.h"

namespace test {

namespace {
std::atomic<int> counter{0};

// The process id separates test runs going on at once, the tick count separates later runs that
// reuse an id, and the atomic counter separates calls within one tick, from several threads too.
std::wstring Unique() {
    return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
           std::to_wstring(++counter);
}
}  // namespace

namespace {

// A text as the failure message shows it: in quotes, UTF-8, its line breaks and other control
// characters escaped so that the message keeps its lines.
std::string Shown(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\r') {
            escaped += L"\\r";
        } else if (c == L'\n') {
            escaped += L"\\n";
        } else if (c == L'\t') {
            escaped += L"\\t";
        } else if (c == L'"' || c == L'\\') {
            escaped += L'\\';
            escaped += c;
        } else if (c < 0x20) {
            wchar_t code[8];
            swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return "\"" + probe::Utf8(escaped) + "\"";
}

}  // namespace

::testing::AssertionResult SameText(const char* actualExpr, const char* expectedExpr,
                                    const std::wstring& actual, const std::wstring& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << "Expected equality of these texts:\n  " << actualExpr
           << "\n    Which is: " << Shown(actual) << "\n  " << expectedExpr
           << "\n    Which is: " << Shown(expected) << "\n  They differ from character " << at
           << " on: " << Shown(actual.substr(at)) << " against " << Shown(expected.substr(at));
}

// Missing parent keys are created on the way. The key is not volatile, so it outlives a process
// that ends without running the destructor.
ScratchKey::ScratchKey() : path_(L"Software\\ZorvaneTest\\" + Unique()) {
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
}

void SetPolicyValue(HKEY root, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, L"Software\\Policies\\Quendrial\\Zorvane", 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void SetPolicy(HKEY root, const wchar_t* name, DWORD value) {
    SetPolicyValue(root, name, REG_DWORD, &value, sizeof value);
}

void DeletePolicy(HKEY root, const wchar_t* name) {
    RegDeleteKeyValueW(root, L"Software\\Policies\\Quendrial\\Zorvane", name);
}

// The handle is closed before the key is deleted. The shared parent goes last, and RegDeleteKeyW
// refuses it while another scratch key still lies below.
ScratchKey::~ScratchKey() {
    if (key_) RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZorvaneTest");  // only when empty
}

namespace {

void Put(std::string& bytes, uint32_t value, size_t count = 4) {
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string ShortcutTo(const std::wstring& target) {
    std::string link;
    Put(link, 0x4C);
    link += std::string("\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 16);
    Put(link, 0x2 | 0x80);  // HasLinkInfo, IsUnicode
    link.resize(0x4C, '\0');
    std::string const ansi = win32::ToAnsi(target);
    uint32_t const header = 0x24, volume = header, base = volume + 0x11;
    uint32_t const suffix = base + static_cast<uint32_t>(ansi.size()) + 1, baseW = suffix + 1;
    uint32_t const suffixW = baseW + static_cast<uint32_t>(target.size() + 1) * 2;
    std::string info;
    Put(info, suffixW + 2);
    Put(info, header);
    Put(info, 1);  // VolumeIDAndLocalBasePath
    for (uint32_t offset : {volume, base, 0u, suffix, baseW, suffixW}) Put(info, offset);
    Put(info, 0x11);
    Put(info, 3);
    Put(info, 0x1234);
    Put(info, 0x10);
    info += '\0';
    info += ansi + '\0' + '\0';
    for (wchar_t c : target) Put(info, c, 2);
    Put(info, 0, 4);  // the Unicode base's terminator and the empty Unicode suffix
    return link + info + std::string(4, '\0');
}

// Yields a handle value that was valid and is now closed, for exercising failure paths. Windows
// may hand the same value out again, so use it before anything else is opened.
HKEY ClosedKey() {
    ScratchKey scratch;
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_ALL_ACCESS, &key);
    RegCloseKey(key);
    return key;
}

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so none is added here.
    path_ = std::wstring(temp) + L"zorvane-test-" + Unique();
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

namespace {

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
    win32::ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

}  // namespace

void WriteAll(const std::wstring& path, const std::string& bytes) {
    if (!WriteWhole(path, bytes)) ADD_FAILURE() << "cannot write " << probe::Utf8(path);
}

std::wstring ScratchFolder::File(const std::wstring& name, const std::string& content,
                                 DWORD attributes) const {
    std::wstring full = *this / name;
    WriteWhole(full, content);
    if (attributes != FILE_ATTRIBUTE_NORMAL) SetFileAttributesW(full.c_str(), attributes);
    return full;
}

// Makes one level only, so a nested name needs its parent made first.
std::wstring ScratchFolder::Folder(const std::wstring& name) const {
    std::wstring full = *this / name;
    CreateDirectoryW(full.c_str(), nullptr);
    return full;
}

// True for folders as well as files.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A missing file and an empty one both give an empty string. Write sharing lets it read a file
// that a writer still has open.
std::string ReadAll(const std::wstring& path) {
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return out;
}

void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two would recurse without end or climb to the parent. In a do-while
            // loop, continue still runs the FindNextFileW test.
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            // DeleteFileW and RemoveDirectoryW refuse read-only entries.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, since an open search handle keeps the folder in
        // use.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

std::vector<RegValue> RegValues(HKEY key) {
    std::vector<RegValue> values;
    for (DWORD i = 0;; ++i) {
        std::wstring name(16384, L'\0');
        // Reset on each round, because the call overwrites the sizes with the lengths it found.
        // 16384 covers the longest value name and its terminator. Data must fit in 65536 bytes,
        // since any error ends the walk, not only the end of the values.
        DWORD nameSize = 16384, type = 0, dataSize = 65536;
        std::string data(dataSize, '\0');
        if (RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS)
            break;
        name.resize(nameSize);
        data.resize(dataSize);
        values.push_back({std::move(name), type, std::move(data)});
    }
    return values;
}

// Opens the key if it exists already. No status is reported, so callers test the returned key, as
// SetValue does.
win32::ScopedRegKey CreateKey(HKEY root, const std::wstring& path, DWORD options) {
    win32::ScopedRegKey key;
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, key.receive(),
                    nullptr);
    return key;
}

// ASSERT macros need a void function and leave only this one: the calling test runs on after a
// failure unless it checks for it.
void SetValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
              const std::string& data) {
    win32::ScopedRegKey key = CreateKey(root, path);
    ASSERT_TRUE(key);
    ASSERT_EQ(
        RegSetValueExW(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
}

// Includes the terminator that registry strings carry: "ab" gives 6 bytes.
std::string Wide(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

namespace {

// Subkeys end in a backslash and values follow a bar, so a REG_SZ value A in key Sub appears as
// "Sub\|A" with "1:" before its raw bytes. The entry for the key itself makes even an empty key
// show up.
void DumpInto(HKEY key, const std::wstring& prefix, RegDump& out) {
    out[prefix] = "key";
    for (const RegValue& v : RegValues(key))
        out[prefix + L"|" + v.name] = std::to_string(v.type) + ":" + v.data;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        std::wstring sub(name, nameSize);
        win32::ScopedRegKey below;
        // RegOpenKeyExW stops at the first NUL and could open a different key, so such a name is
        // noted but not entered.
        if (sub.find(L'\0') != std::wstring::npos)
            out[prefix + sub + L"\\"] = "NUL-named";
        else if (RegOpenKeyExW(key, name, 0, KEY_READ, below.receive()) == ERROR_SUCCESS)
            DumpInto(below.get(), prefix + sub + L"\\", out);
        else
            out[prefix + sub + L"\\"] = "unreadable";
    }
}

// The registry's own name of HKEY_CURRENT_USER, where a link's target is written.
std::wstring CurrentUserPath() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<BYTE> buffer(256);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
    CloseHandle(token);
    wchar_t* sid = nullptr;
    // User.Sid points into buffer, which must therefore outlive this call. The string it returns
    // is freed with LocalFree.
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid);
    std::wstring path = std::wstring(L"\\Registry\\User\\") + (sid ? sid : L"");
    LocalFree(sid);
    return path;
}

}  // namespace

// A key that cannot be opened gives an empty map, while an existing empty key gives one entry.
RegDump DumpOf(HKEY root, const std::wstring& path) {
    RegDump out;
    win32::ScopedRegKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS)
        DumpInto(key.get(), L"", out);
    return out;
}

bool MakeLink(const std::wstring& path, const std::wstring& target) {
    win32::ScopedRegKey link;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                        REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.receive(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    // A link's target must be a full kernel path, so the target given relative to
    // HKEY_CURRENT_USER is put below the user's SID.
    std::wstring to = CurrentUserPath() + L"\\" + target;
    // The size leaves out the terminator, because a link's target is stored without one.
    return RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                          reinterpret_cast<const BYTE*>(to.data()),
                          static_cast<DWORD>(to.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Only through its own handle: a path would lead to the target.
void RemoveLink(const std::wstring& path) {
    using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
    auto ntDeleteKey = reinterpret_cast<NtDeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    // REG_OPTION_OPEN_LINK opens the link itself instead of following it.
    win32::ScopedRegKey link;
    if (ntDeleteKey && RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                                     link.receive()) == ERROR_SUCCESS)
        ntDeleteKey(link.get());
}

}  // namespace test

#include <psapi.h>
#include <winternl.h>

#include <vector>

#include "Probe.h"

namespace test {

namespace {

#pragma pack(push, 1)
struct GdiHandleEntry {
    unsigned long long object;
    unsigned short pid;
    unsigned short count;
    unsigned short unique;
    unsigned char type;
    unsigned char flags;
    unsigned long long user;
};
#pragma pack(pop)
// The table is indexed by this size; with any other, `type` would be read from the wrong bytes.
static_assert(sizeof(GdiHandleEntry) == 24);

BOOL CALLBACK CountChildren(HWND, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

// EnumChildWindows already reaches grandchildren, so CountChildren must not enumerate again, or
// they would be counted twice.
BOOL CALLBACK CountWindow(HWND h, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    EnumChildWindows(h, &CountChildren, lp);
    return TRUE;
}

}  // namespace

ResourceCounts CountResources() {
    ResourceCounts c;
    c.kernelHandles = probe::KernelHandles(GetCurrentProcessId());
    // PEB::GdiSharedHandleTable, at 0x94 in a 32-bit process.
    using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    auto queryProcess = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    queryProcess(GetCurrentProcess(), 0 /* ProcessBasicInformation */, &info, sizeof info, nullptr);
    auto* peb = reinterpret_cast<char*>(info.PebBaseAddress);
    auto* table = *reinterpret_cast<GdiHandleEntry**>(peb + 0x94);
    if (table) {
        for (int i = 0; i < 0x10000; ++i) c.gdiObjects += table[i].type != 0;
    }
    // Covers the calling thread's windows only, so call this on the thread that owns them.
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&c.windows));
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    // PagefileUsage is the process's commit charge, which does not move when pages are merely
    // trimmed from the working set.
    c.privateBytes = pmc.PagefileUsage;
    return c;
}

namespace {

// Runs a Unix program, which Wine starts like any other; waits until `done` holds.
template <typename Done>
bool RunUnix(const wchar_t* program, const std::string& arguments, Done done) {
    std::string command = "x " + arguments;
    std::wstring line(command.begin(), command.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 100 && !done(); ++i) Sleep(50);
    return done();
}

}  // namespace

std::string UnixPathOf(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* name = toUnix(path.c_str());
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

bool MakeUnixLink(const std::wstring& target, const std::wstring& link) {
    return RunUnix(L"Z:\\bin\\ln", "-s \"" + UnixPathOf(target) + "\" \"" + UnixPathOf(link) + "\"",
                   [&] { return Exists(link); });
}

void RemoveUnixLink(const std::wstring& link) {
    RunUnix(L"Z:\\bin\\rm", "-f \"" + UnixPathOf(link) + "\"", [&] { return !Exists(link); });
}

}  // namespace test
