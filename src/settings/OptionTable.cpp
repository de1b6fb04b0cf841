/*
 * Holds the option groups as one constant table and hands it out as a view, without copying.
 * Callers may keep pointers to its rows, since the array lasts as long as the program.
 * PlainCaption edits a copy of the text, so the table stays unchanged.
 */
#include "settings/OptionTable.h"

#include "settings/ModuleReg.h"

namespace {

// Start-with-Windows is designed off but registered by a first start; the further lists are off
// by default, so that an upgrade changes nothing until the user chooses.
OptionGroup const kGroups[] = {
    {L"Windows起動時(&W)", L"常駐する", L"常駐しない", 0, nullptr, true, false, false,
     L"Windows と同時に起動する"},
    {L"メッセージ(&M)", L"ON", L"OFF", 1000, kValueMessage, true, false, false,
     L"削除後に確認メッセージを表示する"},
    {L"ビープ音(&B)", L"鳴らす", L"鳴らさない", 2000, kValueBeep, true, false, false,
     L"削除時にビープ音を鳴らす"},
    {L"アニメーション(&A)", L"ON", L"OFF", 3000, kValueAni, true, true, false,
     L"削除時にアニメーションを表示する"},
    {L"常に削除(&D)", L"ON", L"OFF", 4000, kValueAlways, false, false, false,
     L"新しい項目が現れるたびに削除する"},
    {L"ジャンプリスト(&J)", L"削除する", L"削除しない", 5000, kValueJumpList, false, false, true,
     L"ジャンプリストも削除する（ピン留めは残す）"},
    {L"エクスプローラーの履歴(&E)", L"削除する", L"削除しない", 6000, kValueHistory, false, false,
     false, L"エクスプローラーと「ファイル名を指定して実行」の履歴も削除する"},
    {L"Office・アプリの履歴(&O)", L"削除する", L"削除しない", 8000, kValueApps, false, false, false,
     L"Office とペイントなどの履歴も削除する（ピン留めは残す）"},
    {L"サインアウト時に削除(&S)", L"ON", L"OFF", 7000, kValueSignOut, false, false, false,
     L"サインアウト時にも削除する"},
};

}  // namespace

std::span<const OptionGroup> OptionGroups() { return kGroups; }

std::wstring PlainCaption(const OptionGroup& group) {
    std::wstring text = group.caption;
    size_t open = text.find(L"(&");
    // The size test keeps index open + 3 inside the text. For "ビープ音(&B)" open is 4 and the size 8,
    // so the four characters from index 4 go and "ビープ音" remains. A caption without a closed
    // one-letter key comes back whole.
    if (open != std::wstring::npos && text.size() >= open + 4 && text[open + 3] == L')')
        text.erase(open, 4);
    return text;
}
