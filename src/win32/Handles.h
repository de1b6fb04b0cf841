// Owning wrappers for Win32 handles: copy deleted, move allowed, the destructor the only close.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

template <typename T, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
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
        reset();
        return &h_;
    }
    void reset(T h = Traits::invalid()) {
        if (h_ != Traits::invalid()) Traits::close(h_);
        h_ = h;
    }
    T release() { return std::exchange(h_, Traits::invalid()); }

  private:
    T h_ = Traits::invalid();
};

struct RegKeyTraits {
    static HKEY invalid() { return nullptr; }
    static void close(HKEY h) { RegCloseKey(h); }
};
struct FileHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct KernelHandleTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct ChangeNotificationTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindCloseChangeNotification(h); }
};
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
// One GDI object type each, so that no caller casts what it gets back.
template <typename T>
struct GdiTraits {
    static T invalid() { return nullptr; }
    static void close(T h) { DeleteObject(h); }
};

using ScopedRegKey = UniqueHandle<HKEY, RegKeyTraits>;
using ScopedFile = UniqueHandle<HANDLE, FileHandleTraits>;
using ScopedHandle = UniqueHandle<HANDLE, KernelHandleTraits>;  // events, threads
using ScopedChangeNotification = UniqueHandle<HANDLE, ChangeNotificationTraits>;
using ScopedFind = UniqueHandle<HANDLE, FindHandleTraits>;
using ScopedIcon = UniqueHandle<HICON, IconTraits>;
using ScopedCursor = UniqueHandle<HCURSOR, CursorTraits>;
using ScopedMenu = UniqueHandle<HMENU, MenuTraits>;
using ScopedFont = UniqueHandle<HFONT, GdiTraits<HFONT>>;
using ScopedBitmap = UniqueHandle<HBITMAP, GdiTraits<HBITMAP>>;
using ScopedBrush = UniqueHandle<HBRUSH, GdiTraits<HBRUSH>>;
using ScopedPen = UniqueHandle<HPEN, GdiTraits<HPEN>>;

// A COM interface pointer, owned as the handles above are: released when it goes or is replaced.
template <typename T>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters of the creating call; releases what was held before.
    T** receive() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

  private:
    T* p_ = nullptr;
};

// A window's device context (the screen's for nullptr), released on scope exit.
class WindowDC {
  public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(wnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND wnd_;
    HDC dc_;
};

// A memory device context compatible with another, deleted on scope exit.
class MemoryDC {
  public:
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};

// Selects an object into a device context; the one it replaced is selected again on scope exit.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() {
        if (old_) SelectObject(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace win32
