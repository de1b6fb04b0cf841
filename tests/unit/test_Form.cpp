// The forms runtime: a form closed while a handler of it runs is deleted only once no handler of
// it runs any more; an icon is loaded at the size it is shown at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "win32/Platform.h"
#include "win32/Dpi.h"
#include "resource.h"
#include "windows/frmHelp.h"

namespace {

int deleted = 0;

bool Alive(const forms::Form* f) {
    const auto& all = forms::Form::All();
    return std::find(all.begin(), all.end(), f) != all.end();
}

template <typename F>
int CountOf() {
    const auto& all = forms::Form::All();
    return static_cast<int>(std::count_if(
        all.begin(), all.end(), [](forms::Form* f) { return dynamic_cast<F*>(f) != nullptr; }));
}

// A form whose button closes it and then goes on using its own members.
class ClosingForm : public forms::Form {
  public:
    ~ClosingForm() override { ++deleted; }
    forms::CommandButton cmdClose;
    bool loadedAfterClose = true;
    bool aliveAfterClose = false;
    std::wstring caption;

  protected:
    Style FormStyle() const override {
        Style s;
        s.caption = L"closing";
        s.clientWidth = 100;
        s.clientHeight = 40;
        return s;
    }
    void CreateControls() override {
        cmdClose.Create(hWnd(), 1, 0, 0, 80, 24, L"close");
        cmdClose.Click = [this] {
            UnloadForm();
            // Pumps as a shell call or a message box would, then uses the object.
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            loadedAfterClose = Loaded();
            aliveAfterClose = Alive(this);
            caption = FormStyle().caption;
        };
    }
};

// The click as the button reports it to its container.
void Press(const forms::CommandButton& button) {
    HWND b = button.hWnd();
    SendMessageW(GetParent(b), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED),
                 reinterpret_cast<LPARAM>(b));
}

void CALLBACK PressClose(HWND, UINT, UINT_PTR, DWORD) {
    if (auto* f = forms::Form::FindLoaded<ClosingForm>()) Press(f->cmdClose);
}

TEST(FormLifetime, AFormClosedByItsOwnHandlerLivesUntilTheHandlerReturns) {
    deleted = 0;
    forms::Form::ShowOwned(std::make_unique<ClosingForm>(), false);
    auto* form = forms::Form::FindLoaded<ClosingForm>();
    ASSERT_NE(form, nullptr);
    // Observed through the handler's own writes: the test keeps no pointer past the click.
    struct Seen {
        bool loaded = true, alive = false;
        std::wstring caption;
    };
    static Seen seen;
    auto handler = form->cmdClose.Click;
    form->cmdClose.Click = [form, handler] {
        handler();
        seen = {form->loadedAfterClose, form->aliveAfterClose, form->caption};
    };
    Press(form->cmdClose);
    EXPECT_FALSE(seen.loaded);
    EXPECT_TRUE(seen.alive);
    EXPECT_EQ(seen.caption, L"closing");
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CountOf<ClosingForm>(), 0);
}

TEST(FormLifetime, OwnedFormsGoWithTheirWindowFormsOfTheirOwnerStay) {
    deleted = 0;
    // Closed from outside, with no handler of it running: deleted with its window.
    forms::Form::ShowOwned(std::make_unique<ClosingForm>(), false);
    auto* owned = forms::Form::FindLoaded<ClosingForm>();
    ASSERT_NE(owned, nullptr);
    SendMessageW(owned->hWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CountOf<ClosingForm>(), 0);

    // A modal one whose button closes it: deleted once the show returns, not before.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &PressClose);
    forms::Form::ShowOwned(std::make_unique<ClosingForm>(), true);
    KillTimer(nullptr, timer);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(CountOf<ClosingForm>(), 0);

    // A form the caller owns is never deleted by the runtime, even closed in its handler.
    {
        ClosingForm mine;
        mine.Show(false);
        Press(mine.cmdClose);
        EXPECT_FALSE(mine.loadedAfterClose);
        EXPECT_TRUE(mine.aliveAfterClose);
        EXPECT_EQ(deleted, 2);
    }
    EXPECT_EQ(deleted, 3);
}

// The user closes Help while its shell call pumps messages, and opens it again from the menu.
TEST(FormLifetime, HelpClosedAndReopenedDuringItsShellCall) {
    test::ScratchFolder dir;
    dir.File(L"Readme.txt", "readme");
    win32::ScopedPlatformOverride seam;
    seam->DrawAnimatedRects = [](HWND, int, const RECT*, const RECT*) { return TRUE; };
    seam->FindWindowA = [](const char*, const char*) -> HWND { return nullptr; };
    std::vector<std::wstring> boxes;
    seam->MessageBoxW = [&](HWND, const wchar_t* text, const wchar_t*, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    int during = 0;
    HWND reopened = nullptr;
    seam->ShellExecuteW = [&](HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                              int) {
        frmHelp* open = forms::Form::FindLoaded<frmHelp>();
        if (open) SendMessageW(open->hWnd(), WM_CLOSE, 0, 0);
        ShowHelp(false, dir.path() + L"\\");
        during = CountOf<frmHelp>();
        if (frmHelp* again = forms::Form::FindLoaded<frmHelp>()) reopened = again->hWnd();
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
    };

    // Through each way a click reaches the window: a button's notification to its holder, and
    // the link's own mouse messages.
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        boxes.clear();
        ShowHelp(false, dir.path() + L"\\");
        frmHelp* help = forms::Form::FindLoaded<frmHelp>();
        ASSERT_NE(help, nullptr);
        if (link) {
            HWND box = help->txtHP.hWnd();
            SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        } else {
            Press(help->cmbTEXT);
        }
        EXPECT_EQ(during, 2);  // the closed one stays while its handler runs
        // The handler went on to report the shell's answer, then its object went.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], L"関連付けが指定されていません。");
        EXPECT_EQ(CountOf<frmHelp>(), 1);
        frmHelp* now = forms::Form::FindLoaded<frmHelp>();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->hWnd(), reopened);
        SendMessageW(now->hWnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(CountOf<frmHelp>(), 0);
    }
}

class DensityForm : public forms::Form {
  public:
    std::vector<int> changes;
    std::pair<int, int> Icons() const {
        auto icon = [this](WPARAM kind) {
            return test::IconWidth(
                reinterpret_cast<HICON>(SendMessageW(hWnd(), WM_GETICON, kind, 0)));
        };
        return {icon(ICON_BIG), icon(ICON_SMALL)};
    }

  protected:
    Style FormStyle() const override {
        Style s;
        s.caption = L"density";
        s.clientWidth = 100;
        s.clientHeight = 40;
        s.iconId = IDI_ZORVANE;
        return s;
    }
    void DpiChanged(int dpi) override { changes.push_back(dpi); }
};

TEST(FormDensity, IconsFollowTheDensityAndTheFormIsToldOncePerChange) {
    // Looked up at run time: Wine has the call, so a density other than the screen's counts.
    EXPECT_EQ(win32::MetricForDpi(SM_CXSMICON, 144), 24);
    EXPECT_EQ(win32::MetricForDpi(SM_CXICON, 120), 40);

    DensityForm form;
    form.LoadForm();
    int const base = win32::WindowDpi(form.hWnd());
    EXPECT_EQ(win32::NotifyIconSize(form.hWnd()), GetSystemMetrics(SM_CXSMICON));
    auto sizesAt = [](int dpi) {
        return std::pair{win32::MetricForDpi(SM_CXICON, dpi),
                         win32::MetricForDpi(SM_CXSMICON, dpi)};
    };
    EXPECT_EQ(form.Icons(), sizesAt(base));

    // A change of some other setting: nothing to reload.
    SendMessageW(form.hWnd(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_TRUE(form.changes.empty());

    int const other = base == 144 ? 192 : 144;
    RECT suggested{0, 0, 300, 200};
    SendMessageW(form.hWnd(), WM_DPICHANGED, MAKEWPARAM(other, other),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form.changes, std::vector<int>{other});
    EXPECT_EQ(form.Icons(), sizesAt(other));

    // A settings change finds the window at its real density again: told once, not twice.
    SendMessageW(form.hWnd(), WM_SETTINGCHANGE, 0, 0);
    SendMessageW(form.hWnd(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(form.changes, (std::vector<int>{other, base}));
    EXPECT_EQ(form.Icons(), sizesAt(base));
}

// At other densities an icon is shown larger: it is loaded at that size, not stretched from 32.
TEST(IconViewSize, LoadsTheIconAtTheSizeItIsShownAt) {
    for (int size : {16, 32, 40, 48}) {
        SCOPED_TRACE(size);
        forms::IconView view;
        view.Create(0, 0, size, IDI_ZORVANE);
        EXPECT_EQ(test::IconWidth(view.image.get()), size);
    }
}

}  // namespace
