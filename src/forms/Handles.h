// Owning wrappers for Win32 handles: copy deleted, move allowed, the destructor the only close.
#pragma once

#include <windows.h>

#include <utility>

namespace forms {

// Holds one handle and closes it when it is replaced or the wrapper dies. Traits supplies the
// value that means empty and the closing function, since both differ by kind of handle; an empty
// wrapper closes nothing.
template <typename T, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source is left empty, so its destructor does not close the handle that moved here.
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        // Without this check a self-move would close the handle and end up empty.
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, Traits::invalid());
        }
        return *this;
    }
    T get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::invalid(); }
    // For out-parameters of the creating call; closes what was held before.
    T* receive() {
        // Emptying first keeps the old handle from being overwritten unclosed; a creating call
        // that fails without writing leaves the wrapper empty.
        reset();
        return &h_;
    }
    void reset(T h = Traits::invalid()) {
        if (h_ != Traits::invalid()) Traits::close(h_);
        h_ = h;
    }
    // Gives the handle up without closing it; from here on the caller must.
    T release() { return std::exchange(h_, Traits::invalid()); }

  private:
    T h_ = Traits::invalid();
};

struct RegKeyTraits {
    static HKEY invalid() { return nullptr; }
    static void close(HKEY h) { RegCloseKey(h); }
};
struct KernelHandleTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so a failed open counts as
// empty here; under KernelHandleTraits it would count as held.
struct FileHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
// FindFirstFileW fails with the same value as CreateFileW, but its handle is closed by FindClose,
// not CloseHandle.
struct FindHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct IconTraits {
    static HICON invalid() { return nullptr; }
    static void close(HICON h) { DestroyIcon(h); }
};
struct CursorTraits {
    static HCURSOR invalid() { return nullptr; }
    static void close(HCURSOR h) { DestroyCursor(h); }
};
struct MenuTraits {
    static HMENU invalid() { return nullptr; }
    static void close(HMENU h) { DestroyMenu(h); }
};
// DeleteObject serves pens, brushes, fonts and bitmaps alike; select the object out of its device
// context before it is closed.
struct GdiTraits {
    static HGDIOBJ invalid() { return nullptr; }
    static void close(HGDIOBJ h) { DeleteObject(h); }
};

using ScopedRegKey = UniqueHandle<HKEY, RegKeyTraits>;
using ScopedHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using ScopedFile = UniqueHandle<HANDLE, FileHandleTraits>;
using ScopedFind = UniqueHandle<HANDLE, FindHandleTraits>;
using ScopedIcon = UniqueHandle<HICON, IconTraits>;
using ScopedCursor = UniqueHandle<HCURSOR, CursorTraits>;
using ScopedMenu = UniqueHandle<HMENU, MenuTraits>;
using ScopedGdiObject = UniqueHandle<HGDIOBJ, GdiTraits>;

}  // namespace forms
