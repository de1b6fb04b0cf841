// The option groups of the right-click menu, once: what each is called, what its two items say,
// where it is stored and what it starts as. The menu, the load-time marking and the Help page
// are built from this table.
#pragma once

#include <span>
#include <string>

struct OptionGroup {
    const wchar_t* caption;    // the submenu, with its access key: "メッセージ(&M)"
    const wchar_t* onItem;     // the first item, which switches the option on
    const wchar_t* offItem;    // the second
    int firstIndex;            // the first item's index; the second's is one more
    const wchar_t* valueName;  // in the settings key; null for start-with-Windows (the Run value)
    bool defaultOn;            // what an empty value becomes; start-with-Windows: a first start
    bool designedOn;           // the check marks before any marking
    bool startsSection;        // a separator stands before it
    const wchar_t* summary;    // what switching it on does, in a few words, for the Help page
};

// In menu order.
std::span<const OptionGroup> OptionGroups();

// The caption as it reads without its access key: "メッセージ(&M)" gives "メッセージ".
std::wstring PlainCaption(const OptionGroup& group);

// The item that is checked after a first start.
inline const wchar_t* DefaultItem(const OptionGroup& group) {
    return group.defaultOn ? group.onItem : group.offItem;
}
