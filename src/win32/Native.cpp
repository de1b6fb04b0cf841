#include "win32/Native.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "win32/Exports.h"

namespace win32::nt {

namespace {

NTSTATUS const kSuccess = 0;
NTSTATUS const kBufferOverflow = static_cast<NTSTATUS>(0x80000005u);
NTSTATUS const kNoMoreEntries = static_cast<NTSTATUS>(0x8000001Au);
NTSTATUS const kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023u);
NTSTATUS const kNameNotFound = static_cast<NTSTATUS>(0xC0000034u);
NTSTATUS const kPathNotFound = static_cast<NTSTATUS>(0xC000003Au);
NTSTATUS const kKeyDeleted = static_cast<NTSTATUS>(0xC000017Cu);
ULONG const kCaseInsensitive = 0x40;
ULONG const kOpenLink = 0x100;  // the link key itself, never where it leads
ULONG const kBasicInformation = 0;
ULONG const kFullInformation = 1;
int const kObjectNameInformation = 1;
// Past this an entry is not listed: no list holds one so large.
ULONG const kLargestEntry = 16 * 1024 * 1024;
size_t const kLongestName = 0x7FFF;  // characters a counted name can hold

// ntdll's calls, resolved at run time, as its import library does not declare them all.
struct Native {
    using OpenKey = NTSTATUS(WINAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
    using Enumerate = NTSTATUS(WINAPI*)(HANDLE, ULONG, ULONG, void*, ULONG, ULONG*);
    using DeleteValueKey = NTSTATUS(WINAPI*)(HANDLE, UNICODE_STRING*);
    using SetValueKey = NTSTATUS(WINAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, const void*,
                                          ULONG);
    using DeleteKey = NTSTATUS(WINAPI*)(HANDLE);
    using QueryObject = NTSTATUS(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    using RenameKey = NTSTATUS(WINAPI*)(HANDLE, UNICODE_STRING*);
    OpenKey openKey;
    Enumerate enumerateKey;
    Enumerate enumerateValueKey;
    DeleteValueKey deleteValueKey;
    SetValueKey setValueKey;
    DeleteKey deleteKey;
    QueryObject queryObject;
    RenameKey renameKey;
};

const Native& Nt() {
    static Native const native = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return Native{ExportOf<Native::OpenKey>(ntdll, "NtOpenKey"),
                      ExportOf<Native::Enumerate>(ntdll, "NtEnumerateKey"),
                      ExportOf<Native::Enumerate>(ntdll, "NtEnumerateValueKey"),
                      ExportOf<Native::DeleteValueKey>(ntdll, "NtDeleteValueKey"),
                      ExportOf<Native::SetValueKey>(ntdll, "NtSetValueKey"),
                      ExportOf<Native::DeleteKey>(ntdll, "NtDeleteKey"),
                      ExportOf<Native::QueryObject>(ntdll, "NtQueryObject"),
                      ExportOf<Native::RenameKey>(ntdll, "NtRenameKey")};
    }();
    return native;
}

UNICODE_STRING Counted(std::wstring_view name) {
    USHORT const bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    return UNICODE_STRING{bytes, bytes, const_cast<wchar_t*>(name.data())};
}

// Whether an open key is a registry link. Wine 8 answers NtQueryKey's KeyFlagsInformation with
// STATUS_INVALID_PARAMETER; a link's target value is what both systems show.
bool IsLink(HKEY key) {
    DWORD type = REG_NONE;
    return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
               ERROR_SUCCESS &&
           type == REG_LINK;
}

// Hands each entry of an enumeration (index 0, 1, ...) to `take`, the buffer grown as the call
// asks; true when the end was reached. All entries are listed before any is deleted: deleting
// while enumerating skips entries.
template <typename Take>
bool ForEachEntry(Native::Enumerate enumerate, HKEY key, ULONG type, Take take,
                  size_t most = SIZE_MAX) {
    if (!enumerate) return false;
    std::vector<ULONG> buffer(128);  // ULONG-aligned, as the structures are
    for (ULONG index = 0;;) {
        if (index == most) return true;
        ULONG const bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
        ULONG returned = 0;
        NTSTATUS status = enumerate(key, index, type, buffer.data(), bytes, &returned);
        if (status == kBufferOverflow || status == kBufferTooSmall) {
            if (returned <= bytes || returned > kLargestEntry) return false;
            buffer.resize(returned / sizeof(ULONG) + 1);
            continue;
        }
        if (status != kSuccess) return status == kNoMoreEntries;
        take(reinterpret_cast<const BYTE*>(buffer.data()), std::min(returned, bytes));
        ++index;
    }
}

// A counted name at `offset` in an entry, its length in bytes at `lengthAt`.
std::wstring NameIn(const BYTE* entry, ULONG size, size_t lengthAt, size_t offset) {
    ULONG length = 0;
    std::memcpy(&length, entry + lengthAt, sizeof length);
    if (offset + length > size) return {};
    return std::wstring(reinterpret_cast<const wchar_t*>(entry + offset), length / sizeof(wchar_t));
}

struct Frame {
    ScopedRegKey key;
    std::vector<std::wstring> children;
    size_t next = 0;
    bool kept = false;  // a subkey stayed, so this key stays too
};

enum class Walk { Done, Absent, Refused, TooDeep };

bool Enter(HKEY parent, std::wstring_view name, REGSAM access, Frame& frame, Opened& opened) {
    opened = OpenOwnKey(parent, name, access | KEY_ENUMERATE_SUB_KEYS, frame.key);
    if (opened != Opened::Yes) return false;
    frame.children = SubkeyNames(frame.key.get());
    return true;
}

// Depth first without recursion, so that no nesting can exhaust the stack: an explicit stack of
// open keys, never more than kMaxDepth. `leave` is called on each key once its subkeys are left,
// and says whether the key went.
template <typename Leave>
Walk WalkTree(HKEY parent, std::wstring_view name, REGSAM access, Leave leave) {
    std::vector<Frame> stack(1);
    Opened opened;
    if (!Enter(parent, name, access, stack.back(), opened))
        return opened == Opened::Absent ? Walk::Absent : Walk::Refused;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            if (stack.size() == kMaxDepth) return Walk::TooDeep;
            std::wstring const child = frame.children[frame.next++];
            Frame below;
            if (Enter(frame.key.get(), child, access, below, opened)) {
                stack.push_back(std::move(below));
            } else if (opened == Opened::Refused) {
                frame.kept = true;
            }
            continue;
        }
        bool const gone = !frame.kept && leave(frame.key.get());
        stack.pop_back();
        if (gone) continue;
        if (stack.empty()) return Walk::Refused;
        stack.back().kept = true;
    }
    return Walk::Done;
}

}  // namespace

Opened OpenOwnKey(HKEY parent, std::wstring_view name, REGSAM access, ScopedRegKey& key) {
    key.reset();
    if (!Nt().openKey || name.size() > kLongestName) return Opened::Refused;
    UNICODE_STRING counted = Counted(name);
    OBJECT_ATTRIBUTES attributes{sizeof attributes, parent, &counted, kCaseInsensitive | kOpenLink,
                                 nullptr,           nullptr};
    HANDLE handle = nullptr;
    NTSTATUS status = Nt().openKey(&handle, access | KEY_QUERY_VALUE, &attributes);
    if (status == kNameNotFound || status == kPathNotFound) return Opened::Absent;
    if (status != kSuccess) return Opened::Refused;
    key.reset(static_cast<HKEY>(handle));
    if (!IsLink(key.get())) return Opened::Yes;
    key.reset();
    return Opened::Refused;
}

// A path opened in one call follows a link at any component but the last, even with
// REG_OPTION_OPEN_LINK; one component at a time, each is checked.
Opened OpenOwnPath(HKEY root, std::wstring_view path, REGSAM access, ScopedRegKey& key) {
    key.reset();
    ScopedRegKey current;
    HKEY parent = root;
    // The native calls take no predefined handle: the current user's key is opened for real.
    if (root == HKEY_CURRENT_USER) {
        if (RegOpenCurrentUser(KEY_QUERY_VALUE, current.receive()) != ERROR_SUCCESS)
            return Opened::Refused;
        parent = current.get();
    }
    for (size_t start = 0;;) {
        size_t const end = path.find(L'\\', start);
        bool const last = end == std::wstring_view::npos;
        ScopedRegKey next;
        Opened opened = OpenOwnKey(parent, path.substr(start, last ? end : end - start),
                                   last ? access : KEY_QUERY_VALUE, next);
        if (opened != Opened::Yes) return opened;
        if (last) {
            key = std::move(next);
            return Opened::Yes;
        }
        current = std::move(next);
        parent = current.get();
        start = end + 1;
    }
}

std::vector<std::wstring> ValueNames(HKEY key) {
    std::vector<std::wstring> names;
    // KEY_VALUE_BASIC_INFORMATION: TitleIndex, Type, NameLength, Name
    ForEachEntry(
        Nt().enumerateValueKey, key, kBasicInformation,
        [&](const BYTE* entry, ULONG size) { names.push_back(NameIn(entry, size, 8, 12)); });
    return names;
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    // KEY_BASIC_INFORMATION: LastWriteTime, TitleIndex, NameLength, Name
    ForEachEntry(Nt().enumerateKey, key, kBasicInformation, [&](const BYTE* entry, ULONG size) {
        names.push_back(NameIn(entry, size, 12, 16));
    });
    return names;
}

std::wstring TextOf(const Value& value) {
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

std::optional<std::wstring> WholeTextOf(const Value& value) {
    if (value.data.size() % sizeof(wchar_t)) return std::nullopt;
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), value.data.size());
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    if (text.find(L'\0') != std::wstring::npos) return std::nullopt;
    return text;
}

std::optional<std::vector<Value>> Values(HKEY key, size_t most) {
    std::vector<Value> values;
    // KEY_VALUE_FULL_INFORMATION: TitleIndex, Type, DataOffset, DataLength, NameLength, Name
    bool const complete = ForEachEntry(
        Nt().enumerateValueKey, key, kFullInformation,
        [&](const BYTE* entry, ULONG size) {
            ULONG fields[4] = {};
            std::memcpy(fields, entry + 4, sizeof fields);
            Value value{NameIn(entry, size, 16, 20), fields[0], {}};
            if (fields[1] <= size && fields[2] <= size - fields[1])
                value.data.assign(entry + fields[1], entry + fields[1] + fields[2]);
            values.push_back(std::move(value));
        },
        most);
    if (!complete) return std::nullopt;
    return values;
}

bool SetValue(HKEY key, std::wstring_view name, DWORD type, const std::vector<BYTE>& data) {
    if (!Nt().setValueKey || name.size() > kLongestName) return false;
    UNICODE_STRING counted = Counted(name);
    return Nt().setValueKey(key, &counted, 0, type, data.data(), static_cast<ULONG>(data.size())) ==
           kSuccess;
}

Removal DeleteValue(HKEY key, std::wstring_view name) {
    if (!Nt().deleteValueKey || name.size() > kLongestName) return Removal::Refused;
    UNICODE_STRING counted = Counted(name);
    NTSTATUS status = Nt().deleteValueKey(key, &counted);
    if (status == kSuccess) return Removal::Removed;
    return status == kNameNotFound ? Removal::Absent : Removal::Refused;
}

// Measured before anything goes, so that a tree too deep loses nothing; a tree that grows deeper
// between the two walks stops the second at the same depth.
Removal DeleteTree(HKEY parent, std::wstring_view name) {
    switch (WalkTree(parent, name, 0, [](HKEY) { return true; })) {
        case Walk::Absent:
            return Removal::Absent;
        case Walk::TooDeep:
            return Removal::Refused;
        case Walk::Done:
        case Walk::Refused:  // what can go still goes
            break;
    }
    auto const deleteKey = Nt().deleteKey;
    if (!deleteKey) return Removal::Refused;
    switch (WalkTree(parent, name, DELETE, [&](HKEY key) {
        NTSTATUS status = deleteKey(key);
        return status == kSuccess || status == kKeyDeleted;
    })) {
        case Walk::Done:
            return Removal::Removed;
        case Walk::Absent:
            return Removal::Absent;
        case Walk::Refused:
        case Walk::TooDeep:
            break;
    }
    return Removal::Refused;
}

Removal RenameKey(HKEY parent, std::wstring_view name, std::wstring_view newName) {
    if (!Nt().renameKey || newName.size() > kLongestName) return Removal::Refused;
    ScopedRegKey key;
    Opened const opened = OpenOwnKey(parent, name, KEY_WRITE, key);
    if (opened != Opened::Yes) return opened == Opened::Absent ? Removal::Absent : Removal::Refused;
    UNICODE_STRING counted = Counted(newName);
    return Nt().renameKey(key.get(), &counted) == kSuccess ? Removal::Removed : Removal::Refused;
}

std::wstring KernelPath(HANDLE h) {
    auto const query = Nt().queryObject;
    if (!query) return {};
    std::vector<wchar_t> buffer(4 * 1024 + 16);
    ULONG needed = 0;
    ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(wchar_t));
    if (query(h, kObjectNameInformation, buffer.data(), bytes, &needed) < 0 &&
        (needed <= bytes || needed > 65536 + sizeof(UNICODE_STRING) ||
         (buffer.resize(needed / sizeof(wchar_t) + 1),
          query(h, kObjectNameInformation, buffer.data(),
                static_cast<ULONG>(buffer.size() * sizeof(wchar_t)), &needed) < 0)))
        return {};
    auto* name = reinterpret_cast<UNICODE_STRING*>(buffer.data());
    if (!name->Buffer) return {};
    return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

}  // namespace win32::nt
