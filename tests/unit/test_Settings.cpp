#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Settings.h"
#include "win32/Registry.h"

using namespace core;

namespace {

std::wstring Stored(const test::ScratchKey& root, const wchar_t* name) {
    return win32::RegReadString(root.root(), kSettingsKey, name);
}

}  // namespace

TEST(Settings, AnOptionIsOnOnlyForExactlyON) {
    test::ScratchKey user;
    Settings settings(user.root());
    EXPECT_FALSE(settings.On(kValueBeep)) << "no settings key at all";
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
