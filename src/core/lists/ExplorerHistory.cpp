#include "core/lists/ExplorerHistory.h"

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
    : RegistryListUnit(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", kLists) {}

}  // namespace core
