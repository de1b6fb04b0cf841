#include "ui/DialogWindow.h"

#include <algorithm>
#include <utility>

#include "ui/Fonts.h"
#include "ui/LinkBox.h"
#include "ui/Zoom.h"
#include "win32/Dpi.h"
#include "win32/Resources.h"
#include "win32/Waits.h"

namespace ui {

namespace {

wchar_t const kClassName[] = L"ZorvaneDialog";
DWORD const kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
DWORD const kExStyle = WS_EX_DLGMODALFRAME;

bool IsButton(HWND h) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    return lstrcmpiW(cls, L"Button") == 0;
}

bool CanTakeFocus(HWND h, HWND window) {
    for (HWND w = h; w && w != window; w = GetParent(w)) {
        if (!IsWindowEnabled(w)) return false;
    }
    return h && IsWindowVisible(h);
}

BOOL CALLBACK MatchId(HWND h, LPARAM lp) {
    auto* search = reinterpret_cast<std::pair<int, HWND>*>(lp);
    if (GetDlgCtrlID(h) != search->first) return TRUE;
    search->second = h;
    return FALSE;
}

BOOL CALLBACK DisableOther(HWND h, LPARAM lp) {
    auto* state = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lp);
    if (h != state->first && IsWindowEnabled(h) && IsWindowVisible(h)) {
        EnableWindow(h, FALSE);
        state->second.push_back(h);
    }
    return TRUE;
}

}  // namespace

HWND DialogWindow::Control(int id) const {
    std::pair<int, HWND> search{id, nullptr};
    if (hwnd() && id != 0) EnumChildWindows(hwnd(), &MatchId, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

bool DialogWindow::Create() {
    if (hwnd()) return true;
    closing_ = false;
    savedFocus_ = nullptr;
    ownFocus_ = false;
    // A first size, for a frame to measure: the layout gives the real one.
    RECT r{0, 0, 256, 256};
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    filter_.emplace();
    if (!Window::Create({kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}, kExStyle,
                        design_.caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                        r.bottom - r.top, nullptr)) {
        filter_.reset();
        return false;
    }
    dpi_ = win32::WindowDpi(hwnd());
    tips_.Create(hwnd());
    CreateControls();
    ApplyDpi();
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    SetWindowPos(hwnd(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    keeper_.Start(hwnd(), Control(design_.defaultButton));
    if (!design_.keepsFocus) keeper_.Keep(false);
    // Sized and centred first: the zoom ends on the window's final place.
    ZoomOpening(hwnd());
    return true;
}

void DialogWindow::Show(bool modal) {
    if (!Create()) return;
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    if (modal) RunModal();
}

void DialogWindow::BringForward() {
    if (!hwnd()) return;
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
}

void DialogWindow::Close() {
    if (!hwnd() || closing_) return;
    closing_ = true;
    ZoomClosing(hwnd());
    DestroyWindow(hwnd());
}

void DialogWindow::Destroy() {
    closing_ = true;
    if (hwnd()) DestroyWindow(hwnd());
}

HWND DialogWindow::AddButton(Panel& holder, int id, const wchar_t* caption, const wchar_t* tip) {
    if (!holder.Create(hwnd(), 0, Panel::Frame::Sunken, true)) return nullptr;
    DWORD const kind = id == design_.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = CreateWindowExW(
        0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, 0, 0, holder.hwnd(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    tips_.Add(button, tip);
    return button;
}

void DialogWindow::PlaceButton(const Panel& holder, HWND button, const Box& box, HFONT font) {
    Place(holder.hwnd(), box, dpi_);
    RECT inside{};
    GetClientRect(holder.hwnd(), &inside);
    Place(button, inside);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void DialogWindow::OnDestroyed() {
    keeper_.Stop();
    canvas_.Clear();
    bigIcon_.reset();
    smallIconImage_.reset();
    defaultFont_.reset();
    filter_.reset();
    OnClosed();
}

void DialogWindow::FitClient(int width, int height) {
    RECT outer{}, client{};
    GetWindowRect(hwnd(), &outer);
    GetClientRect(hwnd(), &client);
    SetWindowPos(hwnd(), nullptr, 0, 0, (outer.right - outer.left) - client.right + width,
                 (outer.bottom - outer.top) - client.bottom + height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Per monitor: moved to a monitor of another density, the window takes the place the system
// offers, and the table sets its size there. Any program can send the message: a density no
// monitor has, or the one the window has already, changes nothing; a rectangle is read only when
// the message comes from this thread (the system's own), never through a pointer of another
// thread or process, and taken only when it is a place on a monitor of a size a screen can hold.
// Otherwise the window is laid out where it stands.
void DialogWindow::OnDensityChanged(WPARAM wp, LPARAM lp) {
    int const dpi = win32::ChangedDpi(wp);
    if (dpi == 0 || dpi == dpi_) return;
    const auto* offered = InSendMessage() ? nullptr : reinterpret_cast<const RECT*>(lp);
    dpi_ = dpi;
    if (offered && IsPlace(*offered))
        SetWindowPos(hwnd(), nullptr, offered->left, offered->top, offered->right - offered->left,
                     offered->bottom - offered->top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi();
}

bool DialogWindow::IsPlace(const RECT& r) {
    LONGLONG const width = LONGLONG{r.right} - r.left, height = LONGLONG{r.bottom} - r.top;
    return width > 0 && height > 0 && width <= GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           height <= GetSystemMetrics(SM_CYVIRTUALSCREEN) &&
           MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
}

// The old pictures and fonts go only once the window and its controls hold the new ones.
void DialogWindow::ApplyDpi() {
    smallIcon_ = win32::MetricForDpi(SM_CXSMICON, dpi_);
    win32::ScopedIcon big =
        win32::LoadIconResource(design_.iconId, win32::MetricForDpi(SM_CXICON, dpi_));
    win32::ScopedIcon small = win32::LoadIconResource(design_.iconId, smallIcon_);
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    bigIcon_ = std::move(big);
    smallIconImage_ = std::move(small);
    win32::ScopedFont previous = std::exchange(defaultFont_, FontAt(kDefaultFont, dpi_));
    tips_.UseFont(defaultFont_.get());
    LayOut();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Modal: every other enabled top-level window of the thread is disabled until this one closes.
void DialogWindow::RunModal() {
    HWND const me = hwnd();
    std::pair<HWND, std::vector<HWND>> state{me, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&state));
    MSG msg;
    while (hwnd() == me && IsWindowVisible(me)) {
        BOOL got = win32::NextMessage(msg);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (TranslateKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    for (HWND h : state.second) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
}

HWND DialogWindow::NextStop(HWND from, bool back) const {
    int const n = static_cast<int>(tabOrder_.size());
    // The stop that holds the focus: from itself, or the holder it lies in.
    int at = -1;
    for (HWND w = from; w && w != hwnd() && at < 0; w = GetParent(w)) {
        auto it = std::find(tabOrder_.begin(), tabOrder_.end(), w);
        if (it != tabOrder_.end()) at = static_cast<int>(it - tabOrder_.begin());
    }
    if (at < 0) at = back ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        HWND stop = tabOrder_[static_cast<size_t>(((back ? at - step : at + step) % n + n) % n)];
        if (CanTakeFocus(stop, hwnd())) return stop;
    }
    return nullptr;
}

bool DialogWindow::TranslateKey(MSG& msg) {
    if (!hwnd() || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != hwnd()) return false;
    return OnKey(msg);
}

// The dialog manager's own tab walk cannot give the designed order: it never stops on a holder
// of controls, only in it. Enter and Esc are taken here too, so that no command id of the dialog
// manager's (IDOK, IDCANCEL) is ever sent.
bool DialogWindow::OnKey(MSG& msg) {
    if (OnLoopMessage(msg)) return true;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !tabOrder_.empty()) {
        bool const back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (HWND next = NextStop(GetFocus(), back)) SetFocus(next);
        return true;
    }
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        HWND target = nullptr;
        if (msg.wParam == VK_RETURN) {
            HWND focus = GetFocus();
            target = IsButton(focus) ? focus : Control(design_.defaultButton);
        } else {
            target = Control(design_.cancelButton);
        }
        if (target) SendMessageW(target, BM_CLICK, 0, 0);
        return true;
    }
    return IsDialogMessageW(hwnd(), &msg) != FALSE;
}

// Focus as the windows keep it: the window itself holds the keyboard focus only when none of its
// controls can, and activation brings back the control that had it. True when the message needs
// no more handling.
bool DialogWindow::OnFocusMessage(UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_ACTIVATE: {
            HWND focus = GetFocus();
            if (LOWORD(wp) == WA_INACTIVE) {
                if (focus && IsChild(hwnd(), focus)) savedFocus_ = focus;
            } else if (!HIWORD(wp) && savedFocus_ && IsWindow(savedFocus_) &&
                       IsChild(hwnd(), savedFocus_) && IsWindowEnabled(savedFocus_) &&
                       IsWindowVisible(savedFocus_)) {
                SetFocus(savedFocus_);
                return true;
            }
            return false;
        }
        case WM_SETFOCUS: {
            HWND first = NextStop(nullptr, false);
            if (first && IsChild(hwnd(), first)) {
                ownFocus_ = false;
                SetFocus(first);
            } else {
                ownFocus_ = true;
                OnOwnFocus(true);
            }
            return false;
        }
        case WM_KILLFOCUS:
            if (ownFocus_) {
                ownFocus_ = false;
                OnOwnFocus(false);
            }
            return false;
        default:
            return false;
    }
}

LRESULT DialogWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (OnFocusMessage(msg, wp)) return 0;
            break;
        case WM_TIMER:
            if (keeper_.OnTimer(wp)) return 0;
            break;
        case WM_COMMAND: {
            // Only a click that a button of this window reports.
            auto* from = reinterpret_cast<HWND>(lp);
            if (from && HIWORD(wp) == BN_CLICKED && IsChild(hwnd(), from)) {
                OnCommand(LOWORD(wp));
                return 0;
            }
            break;
        }
        case DM_GETDEFID:
            return MAKELRESULT(design_.defaultButton, DC_HASDEFID);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (HBRUSH brush =
                    LinkBox::Colours(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd(), &ps);
            canvas_.Draw(dc);
            EndPaint(hwnd(), &ps);
            return 0;
        }
        case WM_DPICHANGED:
            OnDensityChanged(wp, lp);
            return 0;
        case WM_SETTINGCHANGE: {
            // Sent for every setting of the system: only a change of the window's density or of
            // the small-icon size counts.
            int const now = win32::WindowDpi(hwnd());
            if (now != dpi_ || win32::MetricForDpi(SM_CXSMICON, now) != smallIcon_) {
                dpi_ = now;
                ApplyDpi();
            }
            break;
        }
        case WM_CLOSE:
            Close();
            return 0;
        case WM_DESTROY:
            // However the window goes: nothing closes it a second time on the way.
            closing_ = true;
            break;
        default:
            break;
    }
    return OnOtherMessage(msg, wp, lp);
}

}  // namespace ui
