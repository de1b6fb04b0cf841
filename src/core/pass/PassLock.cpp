#include "core/pass/PassLock.h"

#include <sddl.h>

#include <vector>

namespace core {

std::wstring PassMutexName() {
    win32::ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive())) return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring name = std::wstring(L"Global\\Zorvane.Pass.") + text;
    LocalFree(text);
    return name;
}

// Asked only for what waiting and releasing need: a mutex made first by a copy with other rights
// (elevated, or a task's) grants that where it might refuse all access.
PassMutex::PassMutex() {
    std::wstring const name = PassMutexName();
    if (!name.empty())
        mutex_.reset(CreateMutexExW(nullptr, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
}

// An abandoned mutex is held all the same: the copy that had it is gone, and what its pass left
// half done is what the next start's recovery is for.
PassLock::PassLock(const PassMutex& mutex, DWORD waitMs) {
    if (!mutex.get()) return;
    DWORD r = WaitForSingleObject(mutex.get(), waitMs);
    held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    if (held_) mutex_ = mutex.get();
}

PassLock::~PassLock() {
    if (held_) ReleaseMutex(mutex_);
}

}  // namespace core
