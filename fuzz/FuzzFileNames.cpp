// Names found in the data file's folders: backup names and sync tools' conflict copies.
// Whatever a folder holds, the readers decide without fault, and a name they take is one
// they could have made: a backup's name reads back to its time and order, a conflict copy's
// name carries the data file's name and extension.
#include "FuzzCheck.h"

#include "core/merge/ConflictCopies.h"
#include "core/store/Backups.h"

#include <cstdint>
#include <string>

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line names the data file, the rest is the name in its folder.
    const auto nl = input.find('\n');
    const std::string of = nl == std::string::npos ? "members.dat" : input.substr(0, nl);
    const std::string name = nl == std::string::npos ? input : input.substr(nl + 1);

    BackupName b;
    if (ReadBackupName(of, name, b)) {
        FUZZ_CHECK(name.compare(0, of.size() + 1, of + ".") == 0);
        FUZZ_CHECK(b.Order >= 0 && b.Sequence >= 1);
        FUZZ_CHECK(b.Order == 0 || b.Sequence == 1);
        FUZZ_CHECK(b.Time.tm_mon >= -1 && b.Time.tm_mon <= 98);
        BackupName again;
        FUZZ_CHECK(ReadBackupName(of, b.File, again) && again.Order == b.Order &&
                   !KeptBefore(again, b) && !KeptBefore(b, again));
    }
    if (IsConflictCopyName(name, of)) {
        const auto dot = of.rfind('.');
        const bool hasExt = dot != std::string::npos && dot != 0;
        const std::string stem = hasExt ? of.substr(0, dot) : of;
        const std::string ext = hasExt ? of.substr(dot) : std::string();
        FUZZ_CHECK(name.size() > stem.size() + ext.size());
        FUZZ_CHECK(name.compare(0, stem.size(), stem) == 0);
        FUZZ_CHECK(name.compare(name.size() - ext.size(), ext.size(), ext) == 0);
        FUZZ_CHECK(name != of);
    }
    return 0;
}
