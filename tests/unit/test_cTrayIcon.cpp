/*
 * Checks cTrayIcon, which keeps several icons in numbered slots, without touching a real taskbar.
 * Index selects the current slot, and DummyPicture, Picture, Tip and Visible then act on that
 * slot, so the index has to be set before them. Outgoing shell requests land in requests, with
 * modifyFails, addFails and the hand-moved clock now steering the answers. In the other direction,
 * MouseMove takes a callback that reached a slot's window, finds the slot and passes the message
 * to the event box; the fixture records this in sent and foreground.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "win32/Platform.h"
#include "win32/Text.h"
#include "tray/cTrayIcon.h"

namespace {

// A recorded shell call. Wide calls are folded into the narrow structure except for their text,
// which goes to wideTip and leaves tip() empty.
struct Request {
    DWORD action;
    NOTIFYICONDATAA data;
    std::wstring wideTip;  // set for a wide record
    bool wide = false;
    std::string tip() const { return std::string(data.szTip, strnlen(data.szTip, 64)); }
};

// A hidden parent window with picture boxes, and a recorder of the notification-area requests.
class TrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent = CreateWindowExW(0, L"STATIC", L"tray test", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // A failed assertion here ends SetUp and the test body is skipped, so the tests can rely
        // on valid windows in the four boxes.
        for (auto* box : {&box0, &box1, &box2, &events}) {
            box->Create(parent, 0, 0, 16, 16);
            ASSERT_NE(box->hWnd(), nullptr);
        }
        image.Adopt(LoadIconW(nullptr, IDI_APPLICATION));
        other.Adopt(LoadIconW(nullptr, IDI_WARNING));
        // Stores the call first and then picks the answer, so a refused modify or add still shows
        // up in requests.
        seam->Shell_NotifyIconA = [this](DWORD action, NOTIFYICONDATAA* data) {
            requests.push_back({action, *data, L"", false});
            return (modifyFails && action == NIM_MODIFY) || (addFails && action == NIM_ADD) ? FALSE
                                                                                           : TRUE;
        };
        // Answers TRUE regardless of the failure flags; only narrow records can be made to fail.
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
        // Keeps only the target window and message number, and delivers nothing: the event box
        // does not really receive the message.
        seam->SendMessageA = [this](HWND h, UINT msg, WPARAM, LPARAM) {
            sent.push_back({h, msg});
            return LRESULT{0};
        };
        seam->SetForegroundWindow = [this](HWND h) {
            foreground.push_back(h);
            return TRUE;
        };
    }
    void TearDown() override { DestroyWindow(parent); }

    // Slot 0 ready to show, as the main window sets it up.
    void Ready(cTrayIcon& tray) {
        // The event box is set once for the object, while the two calls after Index belong to slot
        // 0. The slot is still hidden, so setting its picture sends no request.
        tray.EventPicture(&events);
        tray.Index(0);
        tray.DummyPicture(&box0);
        tray.Picture(&image);
    }

    win32::ScopedPlatformOverride seam;
    HWND parent = nullptr;
    forms::PictureBox box0, box1, box2, events;
    forms::Image image, other;
    std::vector<Request> requests;
    std::vector<std::pair<HWND, UINT>> sent;
    std::vector<HWND> foreground;
    bool modifyFails = false;
    bool addFails = false;
    ULONGLONG now = 1000;
};

}  // namespace

TEST_F(TrayTest, NewObjectStartsAtSlotZero) {
    cTrayIcon tray;
    // Slot 0 exists from the start, which is why an upper bound of 0 means one slot, not none.
    EXPECT_EQ(tray.Index(), 0);
    EXPECT_EQ(tray.EventIndex(), 0);
    EXPECT_EQ(tray.UpperBound(), 0);
    EXPECT_EQ(tray.Tip(), L"");
}

TEST_F(TrayTest, ShowTwiceAddsThenModifiesWithTheWholeRecord) {
    cTrayIcon tray;
    Ready(tray);
    tray.Tip(L"tip");
    EXPECT_TRUE(requests.empty()) << "Picture and Tip on a hidden slot send nothing";
    tray.Visible(true);
    tray.Visible(true);  // nothing changed: nothing to tell
    ASSERT_EQ(requests.size(), 1u);
    // On a shown slot a new picture is sent at once; no further Visible(true) is needed.
    tray.Picture(&other);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[1].data.hIcon, other.Picture());
    const NOTIFYICONDATAA& d = requests[0].data;
    // In a 32-bit build this is six 4-byte fields plus a 64-byte tip: 24 + 64 = 88.
    EXPECT_EQ(d.cbSize, 88u);
    // Callbacks are directed to the slot's own picture box, not to the parent window; MouseMove
    // relies on that to tell the slots apart.
    EXPECT_EQ(d.hWnd, box0.hWnd());
    EXPECT_EQ(d.uID, 0u);
    // NIF_MESSAGE (1) + NIF_ICON (2) + NIF_TIP (4), so callback, picture and tip are all marked
    // valid.
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 512u);
    EXPECT_EQ(d.hIcon, image.Picture());
    EXPECT_EQ(requests[0].tip(), "tip");
    EXPECT_EQ(d.szTip[3], '\0');
    EXPECT_EQ(d.szTip[63], '\0');
    // The picture box was made invisible, borderless and pixel-scaled.
    EXPECT_FALSE(IsWindowVisible(box0.hWnd()));
    EXPECT_EQ(box0.ScaleMode(), 3);
    EXPECT_EQ(GetWindowLongPtrW(box0.hWnd(), GWL_STYLE) & WS_BORDER, 0);
}

TEST_F(TrayTest, HideSendsDeleteEvenWhenNeverShown) {
    cTrayIcon tray;
    Ready(tray);
    // The slot was not shown before, yet a delete is sent, with only size and window filled in.
    // The next Visible(true) is then an add, because hiding resets the slot's shown state.
    tray.Visible(false);
    tray.Visible(true);
    tray.Visible(false);
    tray.Visible(true);
    std::vector<DWORD> actions;
    for (const auto& r : requests) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<DWORD>{NIM_DELETE, NIM_ADD, NIM_DELETE, NIM_ADD}));
    const NOTIFYICONDATAA& del = requests[0].data;
    EXPECT_EQ(del.cbSize, 88u);
    EXPECT_EQ(del.hWnd, box0.hWnd());
    EXPECT_EQ(del.uFlags, 0u);
    EXPECT_EQ(del.uCallbackMessage, 0u);
    EXPECT_EQ(del.hIcon, nullptr);
    EXPECT_EQ(requests[0].tip(), "");
}

TEST_F(TrayTest, PictureRefreshesOnlyWhileShownAndTipWaitsForTheNextRefresh) {
    cTrayIcon tray;
    Ready(tray);
    tray.Visible(true);
    tray.Picture(&other);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[1].data.hIcon, other.Picture());
    tray.Tip(L"later");
    // Unlike Picture, Tip sends nothing by itself even while the icon is shown; the text goes out
    // with the following Visible(true).
    EXPECT_EQ(requests.size(), 2u);
    tray.Visible(true);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].tip(), "later");
}

TEST_F(TrayTest, TipGoesInTheAnsiRecordWhenItFitsAndInTheWideOneOtherwise) {
    std::wstring const program = L"Zorvane - 左ｸﾘｯｸで最近使ったﾌｧｲﾙ削除、右ｸﾘｯｸでﾒﾆｭｰ表示";
    // The narrow record takes up to 63 bytes plus terminator, counted in the active code page. The
    // program's tip needs 54 bytes in 932, where half-width katakana take one byte each, but 100
    // in UTF-8, where they take three, so the same text changes record. Up to 127 characters fit
    // the wide record, and 128 fit neither.
    enum Record { kAnsi, kWide, kTooLong };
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
        win32::ScopedCodePage cp(c.codePage);
        cTrayIcon tray;
        Ready(tray);
        tray.Tip(c.tip);
        requests.clear();
        if (c.record == kTooLong) {
            // Tip accepted the long text without complaint; the failure appears only on showing,
            // before anything is sent.
            EXPECT_THROW(tray.Visible(true), std::out_of_range);
            EXPECT_TRUE(requests.empty());
            // Shown is unchanged: a shorter tip then adds, not modifies.
            tray.Tip(L"short");
            tray.Visible(true);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
            continue;
        }
        tray.Visible(true);
        // The slot is shown by now, so this produces the modify, and it must use the same record
        // kind as the add.
        tray.Picture(&other);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
        for (const Request& r : requests) {
            EXPECT_EQ(r.wide, c.record == kWide);
            EXPECT_EQ(r.data.hWnd, box0.hWnd());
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

TEST_F(TrayTest, SlotsGrowAndAllHideDeletesOnlyVisibleOnes) {
    cTrayIcon tray;
    tray.EventPicture(&events);
    tray.DummyPicture(&box0);
    tray.Picture(&image);
    // Selecting an index above the upper bound creates the slots up to it. Selecting a lower one
    // later does not shrink them again.
    tray.Index(3);
    EXPECT_EQ(tray.UpperBound(), 3);
    tray.Index(1);
    EXPECT_EQ(tray.UpperBound(), 3);
    tray.Index(0);
    EXPECT_EQ(tray.DummyPicture(), &box0) << "slot 0 kept through growth";
    EXPECT_EQ(tray.Picture(), &image);

    cTrayIcon three;
    forms::PictureBox* boxes[] = {&box0, &box1, &box2};
    for (int i = 0; i < 3; ++i) {
        three.Index(i);
        three.DummyPicture(boxes[i]);
        three.Picture(&image);
    }
    // Of the three prepared slots only the middle one is shown, so a delete for slot 0 or 2 would
    // show up as an extra request.
    three.Index(1);
    three.Visible(true);
    requests.clear();
    three.AllHide();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_DELETE));
    // The icon's ID is its slot number, and the window is that slot's own box, so the pair names
    // exactly the icon that was added.
    EXPECT_EQ(requests[0].data.uID, 1u);
    EXPECT_EQ(requests[0].data.hWnd, box1.hWnd());
    // AllHide moves the current slot: it was 1 before the call and is the last slot, 2,
    // afterwards. Set Index again before using per-slot members.
    EXPECT_EQ(three.Index(), 2);
    requests.clear();
    three.AllHide();
    EXPECT_TRUE(requests.empty()) << "slot 1 is no longer visible";
}

TEST_F(TrayTest, NegativeIndexFailsEveryPerSlotAccess) {
    cTrayIcon tray;
    // Selecting a negative slot neither throws nor grows the slots; the error comes with the first
    // access that needs the slot.
    tray.Index(-1);
    EXPECT_EQ(tray.UpperBound(), 0);
    EXPECT_THROW(tray.Visible(true), std::out_of_range);
    EXPECT_THROW(tray.Tip(L"x"), std::out_of_range);
    EXPECT_THROW(tray.Picture(&image), std::out_of_range);
}

TEST_F(TrayTest, MouseMoveReplaysTheMessageToTheEventBox) {
    cTrayIcon tray;
    tray.EventPicture(&events);
    // Slot 0 is left as the current one, so an event index of 1 below can only come from matching
    // the window, not from Index.
    tray.Index(1);
    tray.DummyPicture(&box1);
    tray.Index(0);
    tray.DummyPicture(&box0);
    // The x coordinate carries the message number. 516.4 becomes 516 by rounding, and a window
    // that belongs to no slot gives event index -1, but its message is still passed on.
    struct Case {
        HWND from;
        float x;
        UINT message;
        int eventIndex;
    } const cases[] = {
        {box1.hWnd(), 513.0f, 513, 1},  // left button down on slot 1
        {box0.hWnd(), 512.0f, 512, 0},  // plain movement over the icon
        {box0.hWnd(), 516.4f, 516, 0},  // rounded to the nearest
        {parent, 517.0f, 517, -1},      // no slot has this window
    };
    for (const Case& c : cases) {
        sent.clear();
        foreground.clear();
        // The results are read from EventIndex and the two recorders, which are cleared before
        // this call so that each case sees only its own message.
        tray.MouseMove(c.from, c.x, 0.0f);
        EXPECT_EQ(tray.EventIndex(), c.eventIndex);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, events.hWnd());
        EXPECT_EQ(sent[0].second, c.message);
        // The parent window is brought to the foreground exactly once for a forwarded message.
        EXPECT_EQ(foreground, std::vector<HWND>{parent});
    }
}

TEST_F(TrayTest, ForgedCallbacksThatAreNoMouseMessagesAreIgnored) {
    cTrayIcon tray;
    Ready(tray);
    // WM_CLOSE, WM_NCDESTROY and WM_DESTROY posted to the icon's window by another program.
    for (float x : {16.0f, 130.0f, 2.0f, 0.0f, 511.0f, 527.0f, -1.0f, 70000.0f}) {
        // 511 lies just below WM_MOUSEMOVE (512) and 527 lies above the mouse messages accepted
        // below; the negative and the very large value are dropped too.
        tray.MouseMove(box0.hWnd(), x, 0.0f);
    }
    // A dropped value has no effect at all: it is not forwarded and does not bring the parent to
    // the foreground either.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(foreground.empty());
    // These are movement, left button down, right button up and middle double-click (521), the
    // highest number checked as accepted here.
    for (float x : {512.0f, 513.0f, 517.0f, 521.0f}) tray.MouseMove(box0.hWnd(), x, 0.0f);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back().second, 521u);
}

TEST_F(TrayTest, LostIconIsAddedAgain) {
    cTrayIcon tray;
    Ready(tray);
    tray.Tip(L"tip");
    tray.Visible(true);
    modifyFails = true;  // the taskbar was not there, or restarted
    // The refused modify is followed by an add within the same call, giving add, modify, add in
    // total.
    tray.Picture(&other);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[2].action, static_cast<DWORD>(NIM_ADD));
    requests.clear();
    // Sends an add directly, although the slot already counts as shown, and includes the stored
    // tip.
    tray.Readd();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[0].tip(), "tip");
}

TEST_F(TrayTest, TellsTheShellOnlyWhatChangedRetriesFailuresAndChecksOnceAMinute) {
    cTrayIcon tray;
    Ready(tray);
    tray.Tip(L"tip");
    addFails = true;  // no taskbar yet at log-on
    tray.Visible(true);
    ASSERT_EQ(requests.size(), 1u);
    addFails = false;
    modifyFails = true;
    now += 5000;  // the next tick: the failed add is tried again
    // Nothing about the slot changed since the failed add, so the failure alone must cause this
    // retry. It tries a modify first and then adds.
    tray.Visible(true);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(requests[2].action, static_cast<DWORD>(NIM_ADD));
    modifyFails = false;
    requests.clear();
    // Idle ticks for a minute: nothing is sent.
    for (int tick = 0; tick < 11; ++tick) {
        now += 5000;
        tray.Picture(&image);
        tray.Visible(true);
    }
    // From the successful add at 6000 to the last idle tick at 61000 only 55 seconds pass. Setting
    // the same picture again on every tick must not count as a change.
    EXPECT_TRUE(requests.empty());
    // Then one liveness modify, and quiet again.
    now += 5000;
    tray.Picture(&image);
    tray.Visible(true);
    // At 66000 the minute is full. Picture and Visible both run on this tick, yet together they
    // send a single modify.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, static_cast<DWORD>(NIM_MODIFY));
    now += 5000;
    tray.Visible(true);
    EXPECT_EQ(requests.size(), 1u);
    // A picture or a tip that changed goes at once, each change once.
    tray.Picture(&other);
    tray.Visible(true);
    tray.Tip(L"new tip");
    tray.Visible(true);
    // One liveness modify, one for the picture and one for the tip. The Visible(true) right after
    // the new picture adds nothing, since Picture had already sent it.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].data.hIcon, other.Picture());
    EXPECT_EQ(requests[2].tip(), "new tip");
    // Hidden and shown again: a delete, then an add.
    tray.Visible(false);
    tray.Visible(true);
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[3].action, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(requests[4].action, static_cast<DWORD>(NIM_ADD));
}
