// The one way a unit changes a file it does not delete: a transaction that a crash at any point
// leaves as the original or as its rewritten form, with at most a file of ours beside it, which
// the recovery at the next start settles. Two modes:
//  - in place, for a file the shell rewrites itself (a jump list): held open from its reading to
//    the end, backed up beside itself with a record, then cut and written through the same handle;
//  - replaced whole, for another program's settings: the new bytes written to a new file beside
//    the original, read back, then put in its place by ReplaceFileW with the original kept as the
//    backup, which goes once the file reads as the new bytes.
// A unit supplies how its files read with certainty, how it turns one into its rewritten form,
// and the folder its files are in (RewrittenFiles); every deletion, creation and rename goes
// through the checked path (CheckedDelete.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CheckedDelete.h"

namespace core {

using Bytes = std::vector<unsigned char>;

// The steps of a rewrite, in their order, then those of the in-place recovery putting the
// original back. O is the file's bytes as read, P the rewritten ones.
enum class ReplaceStep {
    // In place.
    BackupCreated,  // the backup exists, still empty
    BackupWritten,  // it holds its record, P and O, not yet flushed
    BackupFlushed,
    ListCompared,  // the file, read again through the held handle, is still O
    ListEmptied,   // the file cut to nothing through the held handle
    ListWritten,   // P written into it, not yet flushed
    ListFlushed,
    ListReadBack,  // it reads back as P
    BackupDeleted,
    OriginalEmptied,  // the recovery cut the file to nothing
    OriginalWritten,  // and wrote O into it, not yet flushed
    OriginalFlushed,
    // Replaced whole.
    NewCreated,    // the new file beside the original exists, still empty
    NewWritten,    // it holds P, not yet flushed
    NewFlushed,    //
    NewReadBack,   // it reads back as P, and is closed
    FileCompared,  // the file, read again, is still O
    FileReplaced,  // P stands under the file's name, O under the backup's
    FileReadBack,  // the file reads as P
    OldDeleted,    // the backup, O, is gone
};

// Beside a file being rewritten, its name followed by these: the backup (O, or in place the
// record with P and O) and, when replaced whole, the new file (P). Without the file's own ending
// at their end, so that no pass takes them for what it clears.
inline constexpr wchar_t kRewriteBackupSuffix[] = L".zorvane-backup";
inline constexpr wchar_t kRewriteNewSuffix[] = L".zorvane-new";

enum class RewriteMode { InPlace, ReplaceWhole };

// The bound of a settings file replaced whole: far above any program's list and settings, far
// below what a pass should hold in memory. A larger file stays whole and is named.
inline constexpr uint64_t kMaxReplacedFileBytes = 4u << 20;

// What one unit rewrites, and how its files read.
struct RewrittenFiles {
    RewriteMode mode = RewriteMode::InPlace;
    std::wstring folder;
    // The names of its files: those ending in `suffix` (not the suffix alone), or, with
    // `wholeName`, that one name.
    std::wstring suffix;
    bool wholeName = false;
    // A larger file is never read: it stays whole and is named.
    uint64_t maxBytes = kMaxReplacedFileBytes;
    // Whether the bytes read as one of these files, known for certain.
    std::function<bool(const Bytes&)> reads;
    // P from O: nothing when O stays as it is (nothing to change, or not known for certain).
    std::function<std::optional<Bytes>(const Bytes&)> rewrite;
    // In place, optional: for a backup without a record that the unit's earlier versions wrote,
    // whether it may go beside the file as it is now (nothing: the file is gone); nothing when
    // the backup is not one of those.
    std::function<std::optional<bool>(const Bytes& backup, const std::optional<Bytes>& now)>
        earlierBackup;

    // Whether `name` is one of these files.
    bool Names(const std::wstring& name) const;
};

// For tests only: called at each step; with partialWriteBytes, each write of the backup, of P and
// of O put back (in place) or of the new file (whole) calls `step` with its own step once this
// many bytes are written, and then goes on.
struct RewriteHooks {
    std::function<void(ReplaceStep)> step;
    std::optional<size_t> partialWriteBytes;
};

// A file read to be rewritten in place: its entry, opened by the checked path with read, write
// and delete access and shared for reading only, held since O was read through it.
struct HeldFile {
    CheckedEntry entry;
    Bytes bytes;         // O
    FILETIME written{};  // its last write as it was read
};

enum class RewriteResult {
    Done,       // P stands in O's place
    Unchanged,  // nothing to change, or O or P not known for certain: O stays, silently
    Refused,    // should have changed and could not (held, read-only, larger than the bound, a
                // file of ours left beside it, a step refused, the file changed meanwhile): O
                // stays, or at worst a file of ours beside it for the next start
};

// In place: P written over the held file by the steps in Rewrite.cpp. The entry stays open.
RewriteResult RewriteInPlace(const CheckedFolder& folder, const std::wstring& name, HeldFile& file,
                             const Bytes& rewritten, const RewriteHooks& hooks);

// Replaced whole: `name` of files.folder read, rewritten and replaced by the steps in Rewrite.cpp.
RewriteResult ReplaceWhole(const RewrittenFiles& files, const std::wstring& name,
                           const RewriteHooks& hooks = {});

// Whether a file of ours (a backup, a new file) stands beside `name` among `folderFiles`.
bool HasLeftovers(const std::vector<WIN32_FIND_DATAW>& folderFiles, const std::wstring& name);

// What the recovery at a start did with what interrupted rewrites left.
struct RecoveryOutcome {
    int rolledForward = 0;  // the file stays as it is: what was ours beside it went
    int rolledBack = 0;     // the original was put back; what was ours beside it went
    int left = 0;           // the file and what is beside it all stay as they are
    RecoveryOutcome& operator+=(const RecoveryOutcome& o) {
        rolledForward += o.rolledForward;
        rolledBack += o.rolledBack;
        left += o.left;
        return *this;
    }
};

// Completes or undoes what an interrupted rewrite left in the files' folder, by the table of
// states in Rewrite.cpp; never writes over a file changed since. Run at every start, whatever the
// options say, once no other pass is under way.
RecoveryOutcome RecoverRewrites(const RewrittenFiles& files, const RewriteHooks& hooks = {});

}  // namespace core
