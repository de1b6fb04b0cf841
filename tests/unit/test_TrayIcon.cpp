/*
 * Checks which notification-area requests a TrayIcon sends, and when. The fixture replaces both
 * Shell_NotifyIcon calls and the tick count, so each request lands in one list and time moves only
 * when a test advances it. The tests drive the icon through SetTip, Show, Hide and Readd, then
 * compare the recorded actions and records in order. The failure switches make the ANSI call
 * refuse an add or a modify, which is how a missing or restarted taskbar is played.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/TrayIcon.h"
#include "win32/Platform.h"
#include "win32/Text.h"

using namespace ui;

namespace {

// One recorded request, copied because the sender's record need not outlive the call. Wide records
// are brought into the same ANSI shape so that the tests can compare both kinds alike; their tip
// is kept apart in wideTip, and tip() is empty for them.
struct Request {
    DWORD action;
    NOTIFYICONDATAA data;
    std::wstring wideTip;  // set for a wide record
    bool wide = false;
    // Reads at most the 64 bytes that the short record has for its tip, even if no terminator is
    // found there.
    std::string tip() const { return std::string(data.szTip, strnlen(data.szTip, 64)); }
};

// A window for the callbacks, two pictures, and a recorder of the notification-area requests.
class TrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"tray test", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // The request is recorded before the answer is chosen, so refused ones count in the list
        // as well. A delete is always accepted.
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* data) {
            requests.push_back({action, *data, L"", false});
            return (modifyFails && action == NIM_MODIFY) || (addFails && action == NIM_ADD) ? FALSE
                                                                                            : TRUE;
        };
        // Accepts everything: the failure switches act on the ANSI call only.
        seam->Shell_NotifyIconW = [this](DWORD action, NOTIFYICONDATAW* w) {
            NOTIFYICONDATAA a{};
            a.cbSize = w->cbSize;
            a.hWnd = w->hWnd;
            a.uID = w->uID;
            a.uFlags = w->uFlags;
            a.uCallbackMessage = w->uCallbackMessage;
            a.hIcon = w->hIcon;
            requests.push_back({action, a, w->szTip, true});
            return TRUE;
        };
        seam->GetTickCount64 = [this] { return now; };
    }
    void TearDown() override { DestroyWindow(window); }

    win32::ScopedPlatformOverride seam;
    HWND window = nullptr;
    // LoadIconW hands out shared system icons, which are not to be destroyed; TearDown therefore
    // leaves them alone.
    HICON image = LoadIconW(nullptr, IDI_APPLICATION);
    HICON other = LoadIconW(nullptr, IDI_WARNING);
    std::vector<Request> requests;
    bool modifyFails = false;
    bool addFails = false;
    ULONGLONG now = 1000;
};

}  // namespace

TEST_F(TrayTest, ShowAddsThenModifiesWithTheWholeRecord) {
    TrayIcon tray(window);
    tray.SetTip(L"tip");
    EXPECT_TRUE(requests.empty()) << "a tip alone sends nothing";
    tray.Show(image);
    tray.Show(image);  // nothing changed: nothing to tell
    ASSERT_EQ(requests.size(), 1u);
    tray.Show(other);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[1].data.hIcon, other);
    const NOTIFYICONDATAA& d = requests[0].data;
    // The size of the short ANSI record in a 32-bit build: six 4-byte fields make 24, and the
    // 64-byte tip brings it to 88.
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, window);
    EXPECT_EQ(d.uID, 0u);
    // 7 is NIF_MESSAGE (1), NIF_ICON (2) and NIF_TIP (4) together: the callback, picture and tip
    // are all valid.
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 512u);
    EXPECT_EQ(d.hIcon, image);
    EXPECT_EQ(requests[0].tip(), "tip");
    // "tip" fills bytes 0 to 2; the rest must be zero, with nothing left over in the buffer.
    for (size_t i = 3; i < 64; ++i) EXPECT_EQ(d.szTip[i], '\0') << i;
    // The tip waits for the next request that shows the icon.
    tray.SetTip(L"later");
    EXPECT_EQ(requests.size(), 2u);
    // The picture is the one already shown, so the changed tip alone causes this request.
    tray.Show(other);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].tip(), "later");
}

TEST_F(TrayTest, HideSendsDeleteEvenWhenNeverShown) {
    TrayIcon tray(window);
    tray.Hide();
    tray.Show(image);
    tray.Hide();
    tray.Show(image);
    std::vector<DWORD> actions;
    for (const auto& r : requests) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<DWORD>{NIM_DELETE, NIM_ADD, NIM_DELETE, NIM_ADD}));
    const NOTIFYICONDATAA& del = requests[0].data;
    EXPECT_EQ(del.cbSize, 88u);
    EXPECT_EQ(del.hWnd, window);
    // A delete names the icon by window and id only; no other field is marked valid.
    EXPECT_EQ(del.uFlags, 0u);
    EXPECT_EQ(del.uCallbackMessage, 0u);
    EXPECT_EQ(del.hIcon, nullptr);
    EXPECT_EQ(requests[0].tip(), "");
}

TEST_F(TrayTest, TipGoesInTheAnsiRecordWhenItFitsAndInTheWideOneOtherwise) {
    std::wstring const program = L"Zorvane - 左ｸﾘｯｸで最近使ったﾌｧｲﾙ削除、右ｸﾘｯｸでﾒﾆｭｰ表示";
    enum Record { kAnsi, kWide, kTooLong };
    // The short record holds 63 bytes plus the terminator, counted in the code page. In 932, 31
    // full-width characters and one half-width make 31 * 2 + 1 = 63 and fit, while 32 full-width
    // make 64 and do not. In UTF-8, 21 * 3 = 63 still fits, but the program's tip has 10 ASCII and
    // 30 three-byte characters, 100 bytes. The wide record takes 127 characters and its
    // terminator; one more throws.
    struct Case {
        const char* what;
        unsigned codePage;
        std::wstring tip;
        Record record;
    } const cases[] = {
        {"63 ASCII", 932, std::wstring(63, L'a'), kAnsi},
        {"31 full-width + 1 half-width katakana", 932, std::wstring(31, L'削') + L"ｸ", kAnsi},
        {"63 half-width katakana", 932, std::wstring(63, L'ｸ'), kAnsi},
        {"the program's tip", 932, program, kAnsi},
        {"64 ASCII", 932, std::wstring(64, L'a'), kWide},
        {"32 full-width", 932, std::wstring(32, L'削'), kWide},
        {"127 characters", 932, std::wstring(127, L'削'), kWide},
        {"128 characters", 932, std::wstring(128, L'a'), kTooLong},
        {"UTF-8: 63 ASCII", 65001, std::wstring(63, L'a'), kAnsi},
        {"UTF-8: the program's tip takes 100 bytes", 65001, program, kWide},
        {"UTF-8: 21 full-width", 65001, std::wstring(21, L'削'), kAnsi},
        {"UTF-8: 128 characters", 65001, std::wstring(128, L'a'), kTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays in force for the whole row, so the ToAnsi comparison below converts in the same
        // code page as the icon did.
        win32::ScopedCodePage cp(c.codePage);
        TrayIcon tray(window);
        tray.SetTip(c.tip);
        requests.clear();
        if (c.record == kTooLong) {
            // SetTip accepts the long tip; the exception comes from Show, when the record is
            // built.
            EXPECT_THROW(tray.Show(image), std::out_of_range);
            EXPECT_TRUE(requests.empty());
            // Nothing was sent: a shorter tip then adds, not modifies.
            tray.SetTip(L"short");
            tray.Show(image);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
            continue;
        }
        tray.Show(image);
        // A different picture, since repeating the same one would send nothing and leave no modify
        // to check.
        tray.Show(other);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
        for (const Request& r : requests) {
            EXPECT_EQ(r.wide, c.record == kWide);
            EXPECT_EQ(r.data.hWnd, window);
            EXPECT_EQ(r.data.uFlags, 7u);
            EXPECT_EQ(r.data.uCallbackMessage, 512u);
            if (c.record == kWide) {
                EXPECT_EQ(r.data.cbSize, sizeof(NOTIFYICONDATAW));
                EXPECT_EQ(r.wideTip, c.tip);
            } else {
                EXPECT_EQ(r.data.cbSize, 88u);
                EXPECT_EQ(r.tip(), win32::ToAnsi(c.tip));
            }
        }
    }
}

TEST_F(TrayTest, LostIconIsAddedAgain) {
    TrayIcon tray(window);
    tray.SetTip(L"tip");
    tray.Show(image);
    modifyFails = true;  // the taskbar was not there, or restarted
    // One Show sends two requests here: the modify is refused, and the add follows at once.
    tray.Show(other);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[2].action, static_cast<DWORD>(NIM_ADD));
    requests.clear();
    // Goes straight to an add, without trying a modify first, and carries the tip set earlier.
    tray.Readd();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[0].tip(), "tip");
    tray.Hide();
    requests.clear();
    tray.Readd();
    EXPECT_TRUE(requests.empty()) << "a hidden icon stays hidden";
}

TEST_F(TrayTest, TellsTheShellOnlyWhatChangedRetriesFailuresAndChecksOnceAMinute) {
    TrayIcon tray(window);
    tray.SetTip(L"tip");
    addFails = true;  // no taskbar yet at log-on
    tray.Show(image);
    ASSERT_EQ(requests.size(), 1u);
    addFails = false;
    modifyFails = true;
    now += 5000;  // the next tick: the failed add is tried again
    // The retry sends a modify, which is refused, and then an add: with the failed first add that
    // makes three requests.
    tray.Show(image);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[2].action, static_cast<DWORD>(NIM_ADD));
    modifyFails = false;
    requests.clear();
    // Idle ticks for a minute: nothing is sent.
    for (int tick = 0; tick < 11; ++tick) {
        now += 5000;
        tray.Show(image);
    }
    EXPECT_TRUE(requests.empty());
    // Then one liveness modify, which carries no picture and no tip, and quiet again.
    now += 5000;
    tray.Show(image);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[0].data.uFlags, static_cast<UINT>(NIF_MESSAGE));
    EXPECT_EQ(requests[0].data.uCallbackMessage, TrayIcon::kCallbackMessage);
    now += 5000;
    tray.Show(image);
    EXPECT_EQ(requests.size(), 1u);
    // A taskbar that dropped the icon answers the next check false: the whole icon is added.
    modifyFails = true;
    now += 60 * 1000;
    tray.Show(image);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[2].data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(requests[2].tip(), "tip");
    modifyFails = false;
    now += 5000;
    tray.Show(image);
    EXPECT_EQ(requests.size(), 3u) << "accepted: quiet again";
    // Keeps only the first record, so the two changes below land at indexes 1 and 2. The clock
    // stands still from here on, so no minute check can mix in.
    requests.erase(requests.begin() + 1, requests.end());
    // A picture or a tip that changed goes at once, each change once.
    tray.Show(other);
    tray.SetTip(L"new tip");
    tray.Show(other);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].data.hIcon, other);
    EXPECT_EQ(requests[2].tip(), "new tip");
}
