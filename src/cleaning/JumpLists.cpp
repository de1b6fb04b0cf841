#include "cleaning/JumpLists.h"

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "cleaning/CheckedDelete.h"
#include "win32/Com.h"
#include "win32/Handles.h"
#include "win32/Platform.h"

namespace {

// What the DestList header of one list file says.
enum class JumpListState {
    NoPins,   // a known format, no pinned item: may go
    Pinned,   // at least one pinned item: kept whole
    Unknown,  // not a compound file, no or short DestList, unknown version, a link: kept
    Locked,   // another program holds it so that it cannot be read: kept, and a failure
};

wchar_t const kExtension[] = L".automaticDestinations-ms";
size_t const kExtensionSize = sizeof kExtension / sizeof kExtension[0] - 1;

// The DestList header: format version, number of entries, number of pinned entries, then
// fields this program does not need; 32 bytes in all.
ULONG const kHeaderSize = 32;

// As the public descriptions give them: 1 for Windows 7 and 8, 3 and then 4 for Windows 10 and
// 11. No released system is said to write 2: like any other version, it is unknown here.
bool KnownVersion(unsigned long version) { return version == 1 || version == 3 || version == 4; }

unsigned long ReadLe32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

template <typename T>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** receive() { return &p_; }
    void** receiveVoid() { return reinterpret_cast<void**>(&p_); }

  private:
    T* p_ = nullptr;
};

// Another program holds the file so that it cannot be opened or read as we need.
bool IsLockError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// Only plain files the shell would have written: a folder, a link or junction, a device, and
// a file someone hid or marked as the system's are left alone, whatever their name.
bool Admits(const WIN32_FIND_DATAW& data) {
    DWORD const refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                          FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (data.dwFileAttributes & refused) return false;
    // The name must end in the extension itself, compared here rather than left to a wildcard
    // that each file system matches in its own way (and through 8.3 names).
    size_t size = wcslen(data.cFileName);
    if (size <= kExtensionSize) return false;
    return CompareStringOrdinal(data.cFileName + (size - kExtensionSize),
                                static_cast<int>(kExtensionSize), kExtension,
                                static_cast<int>(kExtensionSize), TRUE) == CSTR_EQUAL;
}

// Larger than any list the shell writes: such a file is not read, and kept.
LONGLONG const kMaxListBytes = 64LL << 20;

// Read through ole32's compound-file reader, never at offsets of the raw file: the file's bytes,
// read through the held handle, are given to it in memory.
JumpListState InspectJumpList(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxListBytes) return JumpListState::Unknown;
    ComPtr<ILockBytes> bytes;
    if (FAILED(win32::MemoryBytes(bytes.receive()))) return JumpListState::Unknown;
    std::vector<unsigned char> chunk(64 * 1024);
    ULARGE_INTEGER at{};
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            return IsLockError(GetLastError()) ? JumpListState::Locked : JumpListState::Unknown;
        if (got == 0) break;
        ULONG written = 0;
        if (FAILED(bytes->WriteAt(at, chunk.data(), got, &written)) || written != got)
            return JumpListState::Unknown;
        at.QuadPart += got;
        if (at.QuadPart > static_cast<ULONGLONG>(kMaxListBytes)) return JumpListState::Unknown;
    }
    ComPtr<IStorage> storage;
    if (FAILED(win32::OpenStorageOn(bytes.get(), STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    storage.receive())))
        return JumpListState::Unknown;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(L"DestList", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.receive())))
        return JumpListState::Unknown;
    unsigned char header[kHeaderSize] = {};
    ULONG read = 0;
    if (FAILED(stream->Read(header, kHeaderSize, &read)) || read < kHeaderSize)
        return JumpListState::Unknown;
    if (!KnownVersion(ReadLe32(header))) return JumpListState::Unknown;
    // After the version: the number of entries, then the number of pinned entries.
    return ReadLe32(header + 8) == 0 ? JumpListState::NoPins : JumpListState::Pinned;
}

struct Inspected {
    JumpListState state = JumpListState::Unknown;
    CheckedEntry entry;  // still open when the state is NoPins: the deletion goes through it
};

// Through the checked deletion's own test, before anything is read: a link shown as a plain
// file (as Wine shows a Unix one) is never read through. The entry is opened once, for reading
// and deletion, shared for reading only: from the reading of its header to its deletion nobody
// can write a pin into it, rename, replace or delete it.
Inspected InspectEntry(const CheckedFolder& folder, const std::wstring& name) {
    Inspected out;
    out.entry = folder.Open(name, GENERIC_READ | DELETE, FILE_SHARE_READ);
    HANDLE file = out.entry.file.get();
    if (!out.entry.file) {
        bool locked =
            out.entry.outcome == DeleteOutcome::Failed && IsLockError(out.entry.error);
        out.state = locked ? JumpListState::Locked : JumpListState::Unknown;
        return out;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        GetFileType(file) != FILE_TYPE_DISK)
        out.state = JumpListState::Unknown;
    else
        out.state = InspectJumpList(file);
    if (out.state != JumpListState::NoPins) out.entry.file.reset();
    return out;
}

}  // namespace

bool JumpLists::Entry::operator==(const Entry& o) const {
    return name == o.name && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime && size == o.size;
}

JumpLists::JumpLists(const std::wstring& recentFolder)
    : folder_(recentFolder + L"\\AutomaticDestinations") {}

// A missing or unreadable folder lists nothing.
std::vector<JumpLists::Entry> JumpLists::List() const {
    std::vector<Entry> entries;
    WIN32_FIND_DATAW data;
    win32::ScopedFind find(FindFirstFileExW((folder_ + L"\\*").c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0));
    if (!find) return entries;
    do {
        if (!Admits(data)) continue;
        entries.push_back({data.cFileName, data.ftLastWriteTime,
                           static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow});
    } while (FindNextFileW(find.get(), &data));
    // In name order, so that two listings compare whatever order the folder answers in.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::wstring> JumpLists::Pending() {
    std::vector<std::wstring> pending;
    CheckedFolder folder(folder_);
    for (const Entry& entry : List()) {
        if (InspectEntry(folder, entry.name).state == JumpListState::NoPins)
            pending.push_back(folder_ + L"\\" + entry.name);
    }
    return pending;
}

// Each file is inspected right before its deletion, through the handle it is deleted by, not
// taken from an earlier Pending: a pin added before keeps it, and none can be added between.
// A file is deleted whole or not at all.
CleanOutcome JumpLists::Clean() {
    CleanOutcome outcome;
    CheckedFolder folder(folder_);
    if (folder.Valid()) {
        for (const Entry& entry : List()) {
            std::wstring path = folder_ + L"\\" + entry.name;
            Inspected inspected = InspectEntry(folder, entry.name);
            switch (inspected.state) {
                case JumpListState::NoPins:
                    switch (CheckedFolder::Delete(inspected.entry)) {
                        case DeleteOutcome::Deleted:
                            ++outcome.removed;
                            break;
                        case DeleteOutcome::Failed:
                            outcome.refused.push_back(path);
                            break;
                        case DeleteOutcome::Refused:
                            break;
                    }
                    break;
                case JumpListState::Locked:
                    outcome.refused.push_back(path);
                    break;
                case JumpListState::Pinned:
                case JumpListState::Unknown:
                    break;
            }
        }
    }
    // Once per pass: the shell rebuilds the jump-list menus it has open.
    if (outcome.removed > 0)
        win32::platform().SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    last_.Saw(List());
    return outcome;
}

bool JumpLists::ChangedSinceLastPass() {
    return last_.Changed(List());
}
