#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Settings.h"
#include "win32/Registry.h"

using namespace core;

namespace {

// Reads past the Settings object, so the tests see what was really stored and not what the object
// reports.
std::wstring Stored(const test::ScratchKey& root, const wchar_t* name) {
    return win32::RegReadString(root.root(), kSettingsKey, name);
}

}  // namespace

TEST(Settings, AnOptionIsOnOnlyForExactlyON) {
    test::ScratchKey user;
    Settings settings(user.root());
    EXPECT_FALSE(settings.On(kValueBeep)) << "no settings key at all";
    // The comparison is case-sensitive and trims nothing: even a trailing blank turns the option
    // off.
    for (auto [text, on] : {std::pair{L"ON", true},
                            {L"on", false},
                            {L"On", false},
                            {L"OFF", false},
                            {L"", false},
                            {L"ON ", false}}) {
        win32::RegWriteString(user.root(), kSettingsKey, kValueBeep, text);
        EXPECT_EQ(settings.On(kValueBeep), on) << testing::PrintToString(std::wstring(text));
    }
}

// Options are read through a key held open between reads: when the settings key is deleted and
// made again (a user's clean-up, a restored backup), they follow the new key.
TEST(Settings, OptionsFollowASettingsKeyDeletedAndMadeAgain) {
    test::ScratchKey user;
    Settings settings(user.root());
    win32::RegWriteString(user.root(), kSettingsKey, kValueBeep, L"ON");
    EXPECT_TRUE(settings.On(kValueBeep));
    ASSERT_EQ(RegDeleteTreeW(user.root(), kSettingsKey), ERROR_SUCCESS);
    RegDeleteKeyW(user.root(), kSettingsKey);
    EXPECT_FALSE(settings.On(kValueBeep)) << "the deleted key still answers";
    win32::RegWriteString(user.root(), kSettingsKey, kValueBeep, L"ON");
    EXPECT_TRUE(settings.On(kValueBeep)) << "the key made again is not read";
    // One more change after the key was made again shows that later writes to the new key are
    // followed too.
    win32::RegWriteString(user.root(), kSettingsKey, kValueBeep, L"OFF");
    EXPECT_FALSE(settings.On(kValueBeep));
}

// What was read is answered again only while no writer changed the key: any change, by any
// handle, the key or its parent deleted and made again included, is seen at the next read.
TEST(Settings, AChangeByAnyWriterIsSeenAtTheNextRead) {
    test::ScratchKey user;
    Settings settings(user.root());
    auto set = [&](const wchar_t* name, const wchar_t* text) {
        ASSERT_TRUE(win32::RegWriteString(user.root(), kSettingsKey, name, text));
    };
    set(kValueBeep, L"ON");
    EXPECT_TRUE(settings.On(kValueBeep));
    EXPECT_TRUE(settings.On(kValueBeep));
    set(kValueBeep, L"OFF");
    EXPECT_FALSE(settings.On(kValueBeep));
    set(kValueBeep, L"ON");
    EXPECT_TRUE(settings.On(kValueBeep));
    ASSERT_EQ(RegDeleteKeyValueW(user.root(), kSettingsKey, kValueBeep), ERROR_SUCCESS);
    EXPECT_FALSE(settings.On(kValueBeep)) << "a value deleted";
    EXPECT_FALSE(settings.On(kValueAni)) << "a value missing";
    set(kValueAni, L"ON");
    EXPECT_TRUE(settings.On(kValueAni)) << "a value added";
    set(kValueBeep, L"ON");
    ASSERT_EQ(RegDeleteTreeW(user.root(), L"Software\\Quendrial"), ERROR_SUCCESS);
    EXPECT_FALSE(settings.On(kValueBeep)) << "the parent deleted";
    set(kValueBeep, L"ON");
    EXPECT_TRUE(settings.On(kValueBeep)) << "the parent made again";
    set(kValueBeep, L"OFF");
    EXPECT_FALSE(settings.On(kValueBeep)) << "the new parent is watched";
}

TEST(Settings, TheFirstStartMarkerOnlyTestsEmptiness) {
    test::ScratchKey user;
    Settings settings(user.root());
    EXPECT_TRUE(settings.ClaimFirstStart());
    EXPECT_EQ(Stored(user, kValueFirstStart), L"END");
    EXPECT_FALSE(settings.ClaimFirstStart());
    // Claiming writes END, but a different text also counts as claimed and is left as it is.
    win32::RegWriteString(user.root(), kSettingsKey, kValueFirstStart, L"anything");
    EXPECT_FALSE(settings.ClaimFirstStart());
    EXPECT_EQ(Stored(user, kValueFirstStart), L"anything") << "only emptiness is tested";
}

// A choice is stored, then read back: what the marks show is what the registry holds.
TEST(Settings, AChoiceAnswersWhatIsStoredAfterIt) {
    test::ScratchKey user;
    Settings settings(user.root());
    const OptionGroup* always = nullptr;
    for (const OptionGroup& group : OptionGroups())
        if (group.valueName && std::wstring(group.valueName) == kValueAlways) always = &group;
    ASSERT_NE(always, nullptr);
    EXPECT_EQ(settings.Choose(*always, true), std::optional<bool>(true));
    EXPECT_EQ(Stored(user, kValueAlways), L"ON");
    EXPECT_EQ(settings.Choose(*always, false), std::optional<bool>(false));
    HKEY closed = test::ClosedKey();
    Settings refusing(closed);
    EXPECT_EQ(refusing.Choose(*always, true), std::nullopt) << "nothing stored, nothing shown";
}

// A policy is a REG_DWORD of 0 or 1; anything else counts as not set, and the machine's holds
// over the user's.
TEST(Settings, APolicyHoldsOverTheSettingMachineBeforeUser) {
    test::ScratchKey user, machine;
    Settings settings(user.root(), machine.root());
    win32::RegWriteString(user.root(), kSettingsKey, kValueBeep, L"ON");
    DWORD const two = 2;
    ULONGLONG const wide = 0;
    wchar_t const text[] = L"0";
    struct Case {
        const char* what;
        std::function<void()> set;
        bool on;
    } const cases[] = {
        {"none", [] {}, true},
        {"user 0", [&] { test::SetPolicy(user.root(), kValueBeep, 0); }, false},
        {"user 1", [&] { test::SetPolicy(user.root(), kValueBeep, 1); }, true},
        {"user 2", [&] { test::SetPolicyValue(user.root(), kValueBeep, REG_DWORD, &two, 4); },
         true},
        {"user REG_SZ",
         [&] { test::SetPolicyValue(user.root(), kValueBeep, REG_SZ, text, sizeof text); }, true},
        {"user REG_QWORD",
         [&] { test::SetPolicyValue(user.root(), kValueBeep, REG_QWORD, &wide, 8); }, true},
        {"machine 0 over user 1",
         [&] {
             test::SetPolicy(user.root(), kValueBeep, 1);
             test::SetPolicy(machine.root(), kValueBeep, 0);
         },
         false},
        {"machine 1 over user 0",
         [&] {
             test::SetPolicy(user.root(), kValueBeep, 0);
             test::SetPolicy(machine.root(), kValueBeep, 1);
         },
         true},
        {"machine 2 leaves user 0",
         [&] {
             test::SetPolicy(user.root(), kValueBeep, 0);
             test::SetPolicyValue(machine.root(), kValueBeep, REG_DWORD, &two, 4);
         },
         false},
    };
    for (const Case& c : cases) {
        test::DeletePolicy(user.root(), kValueBeep);
        test::DeletePolicy(machine.root(), kValueBeep);
        c.set();
        EXPECT_EQ(settings.On(kValueBeep), c.on) << c.what;
    }
}

// The menu's reads: a set group answers the policy and writes nothing, whatever is chosen; the
// user's own value stays for the day the policy goes.
TEST(Settings, AGroupSetByPolicyAnswersItAndStoresNothing) {
    test::ScratchKey user, machine;
    Settings settings(user.root(), machine.root());
    const OptionGroup* always = nullptr;
    const OptionGroup* startWithWindows = nullptr;
    for (const OptionGroup& group : OptionGroups()) {
        if (!group.valueName) startWithWindows = &group;
        if (group.valueName && std::wstring(group.valueName) == kValueAlways) always = &group;
    }
    ASSERT_TRUE(always && startWithWindows);
    test::SetPolicy(machine.root(), kValueAlways, 1);
    EXPECT_EQ(settings.LoadGroup(*always), std::optional<bool>(true));
    EXPECT_EQ(Stored(user, kValueAlways), L"OFF") << "the empty value still gets its default";
    EXPECT_EQ(settings.Choose(*always, false), std::optional<bool>(true));
    EXPECT_EQ(Stored(user, kValueAlways), L"OFF");
    EXPECT_TRUE(settings.On(kValueAlways));
    test::DeletePolicy(machine.root(), kValueAlways);
    EXPECT_FALSE(settings.On(kValueAlways)) << "the policy gone, the setting again";
    EXPECT_EQ(settings.Policy(*startWithWindows), std::nullopt);
    test::SetPolicy(user.root(), L"StartWithWindows", 0);
    EXPECT_EQ(settings.Policy(*startWithWindows), std::optional<bool>(false));
}

namespace {

// The watches' news, as the main window gets it: a thread waits for the events and tells, the
// test's thread lets the settings take it.
class Told {
  public:
    explicit Told(Settings& settings) : settings_(settings) {}
    bool Arrived(DWORD ms = 2000) {
        DWORD const which =
            WaitForMultipleObjects(static_cast<DWORD>(events_.size()), events_.data(), FALSE, ms);
        if (which >= events_.size()) return false;
        settings_.Signalled(which);
        settings_.Changed();
        return true;
    }
    void Watch() { events_ = settings_.WatchForQuietReads(); }

  private:
    Settings& settings_;
    std::vector<HANDLE> events_;
};

}  // namespace

// The quiet tick is served from the cache until a watched key changes: the settings key by any
// writer, a policy under Software\Policies of either root (made after the start included), and
// our own write at once. Every other read stays fresh.
TEST(Settings, TheQuietTickReadsTheCacheUntilAWatchedKeyChanges) {
    test::ScratchKey user, machine;
    win32::RegWriteString(user.root(), kSettingsKey, kValueAlways, L"OFF");
    HKEY software = nullptr;  // as every machine has it, without Policies below
    RegCreateKeyExW(machine.root(), L"Software", 0, nullptr, 0, KEY_READ, nullptr, &software,
                    nullptr);
    RegCloseKey(software);
    Settings settings(user.root(), machine.root());
    Told told(settings);
    told.Watch();
    auto quietly = [&] {
        Settings::QuietReads quiet(settings, true);
        return settings.On(kValueAlways);
    };
    EXPECT_FALSE(quietly());
    // A change by another writer: the cache answers until its news is taken.
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExW(user.root(), kSettingsKey, 0, KEY_SET_VALUE, &other), ERROR_SUCCESS);
    RegSetValueExW(other, kValueAlways, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ON"), 6);
    RegCloseKey(other);
    EXPECT_TRUE(settings.On(kValueAlways)) << "a fresh read sees it at once";
    EXPECT_FALSE(quietly()) << "the quiet tick read the registry";
    ASSERT_TRUE(told.Arrived()) << "no news of the settings key";
    EXPECT_TRUE(quietly());
    // Our own write, at once.
    settings.Write(kValueAlways, L"OFF");
    EXPECT_FALSE(quietly());
    told.Arrived();
    EXPECT_FALSE(quietly());
    // A policy of the user's, the key made while the program runs; then the machine's.
    test::SetPolicy(user.root(), kValueAlways, 1);
    EXPECT_FALSE(quietly());
    ASSERT_TRUE(told.Arrived()) << "no news of the user's policies";
    EXPECT_TRUE(quietly());
    test::SetPolicy(machine.root(), kValueAlways, 0);
    EXPECT_TRUE(quietly());
    ASSERT_TRUE(told.Arrived()) << "no news of the machine's policies";
    EXPECT_FALSE(quietly());
    test::DeletePolicy(machine.root(), kValueAlways);
    ASSERT_TRUE(told.Arrived());
    EXPECT_TRUE(quietly()) << "the machine's gone, the user's again";
}

// The uninstall removes the settings key: the quiet tick then reads afresh, and the cache comes
// back with the key.
TEST(Settings, WithoutTheSettingsKeyTheQuietTickReadsAfresh) {
    test::ScratchKey user, machine;
    win32::RegWriteString(user.root(), kSettingsKey, kValueAlways, L"ON");
    Settings settings(user.root(), machine.root());
    Told told(settings);
    told.Watch();
    Settings::QuietReads quiet(settings, true);
    EXPECT_TRUE(settings.On(kValueAlways));
    ASSERT_EQ(RegDeleteTreeW(user.root(), L"Software\\Quendrial"), ERROR_SUCCESS);
    RegDeleteKeyW(user.root(), L"Software\\Quendrial");
    told.Arrived();
    EXPECT_FALSE(settings.On(kValueAlways)) << "the cache outlived the key";
    win32::RegWriteString(user.root(), kSettingsKey, kValueAlways, L"ON");
    EXPECT_TRUE(settings.On(kValueAlways)) << "the key made again is not read";
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExW(user.root(), kSettingsKey, 0, KEY_SET_VALUE, &other), ERROR_SUCCESS);
    RegSetValueExW(other, kValueAlways, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"OFF"), 8);
    RegCloseKey(other);
    ASSERT_TRUE(told.Arrived()) << "the new key is not watched";
    EXPECT_FALSE(settings.On(kValueAlways));
}
