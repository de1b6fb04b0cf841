#include "forms/Form.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "forms/Platform.h"
#include "forms/Scale.h"
#include "forms/Timer.h"

namespace forms {

namespace {

wchar_t const kFormClass[] = L"ZorvaneForm";

void RegisterFormClass(WNDPROC proc) {
    static bool done = false;
    if (done) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);
    done = true;
}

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

Form::Form() { Forms().push_back(this); }

Form::~Form() {
    if (hwnd_) DestroyWindow(hwnd_);
    auto& all = Forms();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Form::LoadForm() {
    if (hwnd_) return;
    RegisterFormClass(&Form::WndProc);
    Style s = FormStyle();
    RECT r{0, 0, PxFrom96(s.clientWidth), PxFrom96(s.clientHeight)};
    AdjustWindowRectEx(&r, s.style, FALSE, s.exStyle);
    closing_ = false;
    dialogKeys_ = s.dialogKeys;
    // this arrives in WM_NCCREATE through lpCreateParams; the thunk keeps it in GWLP_USERDATA.
    HWND created = CreateWindowExW(s.exStyle, kFormClass, s.caption.c_str(), s.style, CW_USEDEFAULT,
                                   CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), this);
    if (!created) return;
    if (s.iconSmall)
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s.iconSmall));
    if (s.iconBig) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s.iconBig));
    CreateControls();
    // Timers defined enabled run from creation, as the form's definition says.
    for (Timer* t : timers_) t->Attach();
    Load();
}

void Form::Show(bool modal) {
    LoadForm();
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (modal) RunModalLoop();
}

void Form::Hide() {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void Form::UnloadForm() {
    if (!hwnd_ || closing_) return;
    closing_ = true;
    Unload();
    HWND h = hwnd_;
    DestroyWindow(h);
}

// Modal: every other enabled top-level window of the thread is disabled until this one closes.
void Form::RunModalLoop() {
    std::pair<HWND, std::vector<HWND>> state{hwnd_, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&state));
    std::vector<HWND>& disabled = state.second;
    modal_ = true;
    MSG msg;
    while (hwnd_ && IsWindowVisible(hwnd_)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    modal_ = false;
    for (HWND h : disabled) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
}

void Form::OnCommand(UINT id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void Form::PopupMenu(HMENU menu) {
    POINT pt{};
    GetCursorPos(&pt);
    UINT chosen = static_cast<UINT>(platform().TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, hwnd_));
    // Lets the menu of a background window close when the user clicks elsewhere.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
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

}  // namespace

bool Form::PreTranslate(MSG& msg) {
    for (Form* f : Forms()) {
        if (!f->hwnd_ || !f->dialogKeys_) continue;
        if (msg.hwnd != f->hwnd_ && !IsChild(f->hwnd_, msg.hwnd)) continue;
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            HWND target = nullptr;
            if (msg.wParam == VK_RETURN) {
                // A focused command button takes Enter for itself; elsewhere the default one.
                HWND focus = GetFocus();
                target = IsButton(focus) ? focus : FindDescendant(f->hwnd_, f->DefaultButtonId());
            } else if (f->CancelButtonId() != 0) {
                target = FindDescendant(f->hwnd_, f->CancelButtonId());
            }
            if (target) SendMessageW(target, BM_CLICK, 0, 0);
            return true;
        }
        return IsDialogMessageW(f->hwnd_, &msg) != FALSE;
    }
    return false;
}

LRESULT Form::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT CALLBACK Form::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* created = static_cast<Form*>(cs->lpCreateParams);
        created->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    // No exception crosses the window procedure: the program goes on running.
    try {
        return self->Dispatch(msg, wp, lp);
    } catch (const std::exception& e) {
        OutputDebugStringA(e.what());
    } catch (...) {
        OutputDebugStringA("unhandled exception in a window procedure");
    }
    return 0;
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
        case WM_SETFOCUS:
            GotFocus();
            break;
        case WM_KILLFOCUS:
            LostFocus();
            break;
        case WM_CLOSE:
            if (!QueryUnload(UnloadMode::FormControlMenu)) UnloadForm();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wp) QueryUnload(UnloadMode::AppWindows);
            return 0;
        case WM_NCDESTROY: {
            LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            for (Timer* t : timers_) t->running_ = false;
            return r;
        }
        default:
            break;
    }
    bool handled = false;
    LRESULT r = OnMessage(msg, wp, lp, handled);
    if (handled) return r;
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace forms
