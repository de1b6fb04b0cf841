#include "core/ExplorerHistory.h"

namespace core {

namespace {

// The typed paths, the searches and the Run box keep only values; a subkey there is not ours to
// remove.
ListKey const kLists[] = {
    {L"RecentDocs", true},
    {L"ComDlg32\\OpenSavePidlMRU", true},
    {L"ComDlg32\\LastVisitedPidlMRU", true},
    {L"ComDlg32\\OpenSaveMRU", true},
    {L"ComDlg32\\LastVisitedMRU", true},
    {L"TypedPaths", false},
    {L"WordWheelQuery", false},
    {L"RunMRU", false},
};

}  // namespace

ExplorerHistory::ExplorerHistory(HKEY root)
    : lists_(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer") {}

std::vector<std::wstring> ExplorerHistory::Pending() { return lists_.Pending(kLists); }

CleanOutcome ExplorerHistory::EmptyLists() { return lists_.Empty(kLists); }

std::vector<KeyStamp> ExplorerHistory::Stamps() const { return lists_.Stamps(kLists); }

}  // namespace core
