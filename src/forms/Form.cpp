#include "forms/Form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "forms/Controls.h"
#include "ui/Guard.h"
#include "win32/Resources.h"
#include "win32/Platform.h"
#include "win32/Dpi.h"
#include "forms/Surface.h"
#include "forms/Timer.h"

namespace forms {

namespace {

wchar_t const kWindowClass[] = L"ZorvaneForm";
ATOM windowClass = 0;

BOOL CALLBACK DisableOther(HWND h, LPARAM lp) {
    auto* st = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lp);
    if (h != st->first && IsWindowEnabled(h) && IsWindowVisible(h)) {
        EnableWindow(h, FALSE);
        st->second.push_back(h);
    }
    return TRUE;
}

BOOL CALLBACK MatchId(HWND h, LPARAM lp) {
    auto* p = reinterpret_cast<std::pair<int, HWND>*>(lp);
    if (GetDlgCtrlID(h) == p->first) {
        p->second = h;
        return FALSE;
    }
    return TRUE;
}

std::vector<Form*>& Forms() {
    static std::vector<Form*> all;
    return all;
}

}  // namespace

// --- Window ----------------------------------------------------------------------------------

Window::~Window() { DestroyNow(); }

HWND Window::CreateOfClass(DWORD exStyle, const wchar_t* caption, DWORD style, int x, int y,
                           int width, int height, HWND parent) {
    if (!windowClass) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Window::WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        windowClass = RegisterClassExW(&wc);
    }
    return CreateWindowExW(exStyle, kWindowClass, caption, style, x, y, width, height, parent,
                           nullptr, GetModuleHandleW(nullptr), this);
}

void Window::DestroyNow() {
    // Deleting now: the end of a handler must not delete a second time.
    ownedByRuntime_ = false;
    if (hwnd_) DestroyWindow(hwnd_);
}

Window* Window::TopOf(HWND wnd) {
    HWND top = wnd ? GetAncestor(wnd, GA_ROOT) : nullptr;
    if (!top || !windowClass || GetClassLongPtrW(top, GCW_ATOM) != windowClass) return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

void Window::Leave() {
    if (--depth_ == 0 && !hwnd_ && ownedByRuntime_) delete this;
}

LRESULT CALLBACK Window::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* created = static_cast<Window*>(cs->lpCreateParams);
        created->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    // One reference captured, so that the guarded call needs no allocation per message.
    struct Call {
        Window* self;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT result;
    } call{self, msg, wp, lp, 0};
    {
        bool child = (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) != 0;
        Running running(child ? TopOf(h) : self);
        ::Guarded([&call] { call.result = call.self->Dispatch(call.msg, call.wp, call.lp); });
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtrW(h, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
        }
    }
    return call.result;
}

LRESULT Window::Default(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_VSCROLL:
        case WM_HSCROLL: {
            LRESULT result = 0;
            if (Control::Reflected(reinterpret_cast<HWND>(lp), msg, wp, lp, result)) return result;
            break;
        }
        case WM_PAINT:
            if (surface_) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd_, &ps);
                surface_->Paint(dc);
                EndPaint(hwnd_, &ps);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            if (surface_ && surface_->HasPicture()) return 1;  // the picture covers it
            break;
        case WM_MOUSEMOVE:
            if (surface_) surface_->MouseAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// --- Form ------------------------------------------------------------------------------------

Form::Form() { Forms().push_back(this); }

Form::~Form() {
    DestroyNow();
    auto& all = Forms();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Form*>& Form::All() { return Forms(); }

void Form::LoadForm() {
    if (hWnd()) return;
    Style s = FormStyle();
    RECT r{0, 0, win32::PxFrom96(s.clientWidth), win32::PxFrom96(s.clientHeight)};
    AdjustWindowRectEx(&r, s.style, FALSE, s.exStyle);
    closing_ = false;
    dialogKeys_ = s.dialogKeys;
    keepsFocus_ = s.keepsFocus;
    savedFocus_ = nullptr;
    ownFocus_ = false;
    if (!CreateOfClass(s.exStyle, s.caption.c_str(), s.style, CW_USEDEFAULT, CW_USEDEFAULT,
                       r.right - r.left, r.bottom - r.top, nullptr))
        return;
    iconId_ = s.iconId;
    LoadWindowIcons(win32::WindowDpi(hWnd()));
    CreateControls();
    if (s.centred) {
        RECT outer{};
        GetWindowRect(hWnd(), &outer);
        int width = outer.right - outer.left;
        int height = outer.bottom - outer.top;
        SetWindowPos(hWnd(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Timers defined enabled run from creation, as the form's definition says.
    for (Timer* t : timers_) t->Attach();
    Load();
}

void Form::Show(bool modal) {
    LoadForm();
    if (!hWnd()) return;
    ShowWindow(hWnd(), SW_SHOW);
    SetForegroundWindow(hWnd());
    if (modal) {
        Running showing(this);
        RunModalLoop();
    }
}

void Form::ShowOwned(std::unique_ptr<Form> form, bool modal) {
    Form* f = form.release();
    f->ownedByRuntime_ = true;
    // Until the show returns; a form that never got a window goes with it.
    Running showing(f);
    f->Show(modal);
}

void Form::Hide() {
    if (hWnd()) ShowWindow(hWnd(), SW_HIDE);
}

void Form::UnloadForm() {
    if (!hWnd() || closing_) return;
    closing_ = true;
    Unload();
    DestroyWindow(hWnd());
}

// Modal: every other enabled top-level window of the thread is disabled until this one closes.
void Form::RunModalLoop() {
    std::pair<HWND, std::vector<HWND>> state{hWnd(), {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&state));
    std::vector<HWND>& disabled = state.second;
    MSG msg;
    while (hWnd() && IsWindowVisible(hWnd())) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    for (HWND h : disabled) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
}

void Form::LoadWindowIcons(int dpi) {
    dpiSeen_ = dpi;
    smallIconSeen_ = win32::MetricForDpi(SM_CXSMICON, dpi);
    if (!iconId_) return;
    // The old pictures go only after the window holds the new ones.
    win32::ScopedIcon big = win32::LoadIconResource(iconId_, win32::MetricForDpi(SM_CXICON, dpi));
    win32::ScopedIcon small = win32::LoadIconResource(iconId_, smallIconSeen_);
    SendMessageW(hWnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(hWnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    iconBig_ = std::move(big);
    iconSmall_ = std::move(small);
}

// WM_SETTINGCHANGE comes for every setting of the system (and is broadcast to hidden windows
// too), so it counts only when the density or the small-icon size really moved: a tray icon is
// then refreshed once, not at each change of an unrelated setting.
void Form::OnDensityChange(int dpi, bool always) {
    if (!always && dpi == dpiSeen_ && win32::MetricForDpi(SM_CXSMICON, dpi) == smallIconSeen_)
        return;
    LoadWindowIcons(dpi);
    DpiChanged(dpi);
}

// The notification area's callbacks bring the program's hidden main window to the front: the
// user still sees (and works in) this form then, not that one. Another program's window, a
// message box or another form of ours is never passed over.
bool Form::MayTakeFocus() const {
    HWND me = hWnd();
    if (!me || !IsWindowEnabled(me)) return false;
    HWND active = GetForegroundWindow();
    if (!active || active == me) return true;
    return !IsWindowVisible(active) && IsWindowEnabled(active) &&
           GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId();
}

void Form::OnCommand(UINT id, std::function<void()> handler) { commands_[id] = std::move(handler); }

namespace {

BOOL CALLBACK PopTip(HWND h, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (IsWindowVisible(h) && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) PostMessageW(h, TTM_POP, 0, 0);
    return TRUE;
}

UINT_PTR const kTipTimer = 0x5A02;
DWORD taskbarThread = 0;

void CALLBACK PopTaskbarTips(HWND, UINT, UINT_PTR, DWORD) {
    if (taskbarThread) EnumThreadWindows(taskbarThread, &PopTip, 0);
}

// A menu opened from the taskbar (the notification area's icon) stands beside it, not over it:
// placed by the taskbar's own rectangle. The work area would do it too, but Wine places a
// program's first menu by the whole screen (its later ones by the work area), so that one alone
// covered the taskbar. True when the menu comes from the taskbar.
bool BesideTaskbar(POINT& pt, UINT& flags) {
    HWND bar = win32::platform().FindWindowA("Shell_TrayWnd", nullptr);
    RECT r{};
    if (!bar || !GetWindowRect(bar, &r) || !PtInRect(&r, pt)) return false;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return false;
    if (r.right - r.left >= r.bottom - r.top) {
        if (r.top > mi.rcMonitor.top) {
            flags |= TPM_BOTTOMALIGN;
            pt.y = r.top;
        } else {
            pt.y = r.bottom;
        }
    } else if (r.left > mi.rcMonitor.left) {
        flags |= TPM_RIGHTALIGN;
        pt.x = r.left;
    } else {
        pt.x = r.right;
    }
    taskbarThread = GetWindowThreadProcessId(bar, nullptr);
    return true;
}

}  // namespace

void Form::PopupMenu(HMENU menu) {
    POINT pt{};
    GetCursorPos(&pt);
    UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;
    // The taskbar's tooltip for the icon stays off the menu while it is open: Wine's shows up over
    // it, also when its delay ends after the click.
    bool const fromTaskbar = BesideTaskbar(pt, flags);
    if (fromTaskbar) {
        PopTaskbarTips(nullptr, 0, 0, 0);
        SetTimer(hWnd(), kTipTimer, 100, &PopTaskbarTips);
    }
    UINT chosen =
        static_cast<UINT>(win32::platform().TrackPopupMenuEx(menu, flags, pt.x, pt.y, hWnd()));
    if (fromTaskbar) KillTimer(hWnd(), kTipTimer);
    // Lets the menu of a background window close when the user clicks elsewhere.
    PostMessageW(hWnd(), WM_NULL, 0, 0);
    if (chosen != 0) {
        auto it = commands_.find(chosen);
        if (it != commands_.end()) it->second();
    }
}

namespace {

HWND FindDescendant(HWND root, int id) {
    if (id == 0) return nullptr;
    std::pair<int, HWND> st{id, nullptr};
    EnumChildWindows(root, &MatchId, reinterpret_cast<LPARAM>(&st));
    return st.second;
}

bool IsButton(HWND h) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    return lstrcmpiW(cls, L"Button") == 0;
}

bool CanTakeFocus(HWND h, HWND form) {
    for (HWND w = h; w && w != form; w = GetParent(w)) {
        if (!IsWindowEnabled(w)) return false;
    }
    return h && IsWindowVisible(h);
}

}  // namespace

HWND Form::NextStop(HWND from, bool back) const {
    int const n = static_cast<int>(tabOrder_.size());
    if (n == 0) return GetNextDlgTabItem(hWnd(), from, back);
    // The stop that holds the focus: from itself, or the stop it lies in.
    int at = -1;
    for (HWND w = from; w && w != hWnd() && at < 0; w = GetParent(w)) {
        auto it = std::find(tabOrder_.begin(), tabOrder_.end(), w);
        if (it != tabOrder_.end()) at = static_cast<int>(it - tabOrder_.begin());
    }
    if (at < 0) at = back ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        int i = ((back ? at - step : at + step) % n + n) % n;
        if (CanTakeFocus(tabOrder_[static_cast<size_t>(i)], hWnd()))
            return tabOrder_[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool Form::PreTranslate(MSG& msg) {
    for (Form* f : Forms()) {
        HWND own = f->hWnd();
        if (!own || !f->dialogKeys_) continue;
        if (msg.hwnd != own && !IsChild(own, msg.hwnd)) continue;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !f->tabOrder_.empty()) {
            bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            if (HWND next = f->NextStop(GetFocus(), back)) SetFocus(next);
            return true;
        }
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            HWND target = nullptr;
            if (msg.wParam == VK_RETURN) {
                // A focused command button takes Enter for itself; elsewhere the default one.
                HWND focus = GetFocus();
                target = IsButton(focus) ? focus : FindDescendant(own, f->DefaultButtonId());
            } else if (f->CancelButtonId() != 0) {
                target = FindDescendant(own, f->CancelButtonId());
            }
            if (target) SendMessageW(target, BM_CLICK, 0, 0);
            return true;
        }
        return IsDialogMessageW(own, &msg) != FALSE;
    }
    return false;
}

LRESULT Form::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

// The focus of a form that keeps it; true when the message was fully handled.
bool Form::OnFocusMessage(UINT msg, WPARAM wp) {
    HWND me = hWnd();
    switch (msg) {
        case WM_ACTIVATE: {
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(me, focus)) savedFocus_ = focus;
                return false;
            }
            if (HIWORD(wp)) return false;  // minimized
            HWND saved = savedFocus_;
            if (saved && IsWindow(saved) && IsChild(me, saved) && IsWindowEnabled(saved) &&
                IsWindowVisible(saved)) {
                SetFocus(saved);
                return true;
            }
            return false;
        }
        case WM_SETFOCUS: {
            HWND first = NextStop(nullptr, false);
            if (first && first != me && IsChild(me, first)) {
                ownFocus_ = false;
                SetFocus(first);
            } else {
                ownFocus_ = true;
                GotFocus();
            }
            return false;
        }
        case WM_KILLFOCUS:
            if (ownFocus_) {
                ownFocus_ = false;
                LostFocus();
            }
            return false;
        default:
            return false;
    }
}

LRESULT Form::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
            for (Timer* t : timers_) {
                if (t->id_ == wp) {
                    t->Fire();
                    return 0;
                }
            }
            break;
        case WM_COMMAND:
            if (lp == 0) {
                auto it = commands_.find(LOWORD(wp));
                if (it != commands_.end()) {
                    it->second();
                    return 0;
                }
            }
            break;
        case WM_ACTIVATE:
            if (keepsFocus_ && OnFocusMessage(msg, wp)) return 0;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (keepsFocus_) {
                OnFocusMessage(msg, wp);
            } else if (msg == WM_SETFOCUS) {
                GotFocus();
            } else {
                LostFocus();
            }
            break;
        case WM_DPICHANGED:
            OnDensityChange(LOWORD(wp) ? LOWORD(wp) : win32::WindowDpi(hWnd()), true);
            break;
        case WM_SETTINGCHANGE:
            OnDensityChange(win32::WindowDpi(hWnd()), false);
            break;
        case WM_CLOSE:
            if (!QueryUnload(UnloadMode::FormControlMenu)) UnloadForm();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wp) QueryUnload(UnloadMode::AppWindows);
            return 0;
        case WM_NCDESTROY:
            for (Timer* t : timers_) t->running_ = false;
            break;
        default:
            break;
    }
    bool handled = false;
    LRESULT r = OnMessage(msg, wp, lp, handled);
    if (handled) return r;
    return Default(msg, wp, lp);
}

}  // namespace forms
