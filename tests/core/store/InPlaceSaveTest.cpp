// A data file in a folder that takes no new file is rewritten in place: a failure at any
// write of that rewrite leaves the old file as it was, loadable, and a later save succeeds.
#include "core/store/AtomicFile.h"
#include "core/store/DataFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;

namespace {

void Fill(TIdStore& store, int n, const std::string& handle) {
    for (int i = 0; i < n; ++i) {
        TIdRecord r;
        r.Set(Field::ID, "ABC" + std::to_string(10000 + i));
        r.Set(Field::Handle, handle);
        store.Insert(r);
    }
}

// Switches the test hooks off however the test ends.
struct Hooks {
    Hooks() { AtomicFileWriter::InjectTempFailureForTesting(EACCES); }
    ~Hooks() {
        AtomicFileWriter::InjectTempFailureForTesting(0);
        AtomicFileWriter::InjectFaultForTesting(-1, 0);
    }
};

} // namespace

TEST(InPlaceSave, AFailureAtAnyWriteLeavesTheOldFileWhole) {
    struct Case {
        const char* Name;
        int OldRecords, NewRecords;
    };
    for (const Case c : {Case{"longer", 3, 7}, Case{"shorter", 6, 2}, Case{"same length", 4, 4}}) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("data.dat");
        TIdStore oldStore, newStore;
        Fill(oldStore, c.OldRecords, "old");
        Fill(newStore, c.NewRecords, "new");
        ASSERT_TRUE(SaveDataFile(path, oldStore).Ok());
        const std::string before = ReadAll(path);
        struct stat was {};
        ::stat(path.c_str(), &was);
        StringSink wanted;
        ASSERT_TRUE(WriteDataFile(wanted, newStore).Ok());
        const auto staged = static_cast<std::int64_t>(wanted.Bytes().size());

        Hooks hooks;
        // The new bytes are first gathered (`staged` bytes), then written over the file:
        // fail at every record boundary and in the middle of records, in both steps.
        for (std::int64_t at = 0; at <= 2 * staged; at += TIdRecord::kSize / 3) {
            SCOPED_TRACE(at);
            AtomicFileWriter::InjectFaultForTesting(at, ENOSPC, path);
            const SaveResult r = SaveDataFile(path, newStore);
            AtomicFileWriter::InjectFaultForTesting(-1, 0);
            if (r.Ok()) {
                ASSERT_GE(at, 2 * staged - TIdRecord::kSize / 3);
                break;
            }
            ASSERT_EQ(ReadAll(path), before);
            TIdStore back;
            ASSERT_TRUE(LoadDataFile(path, back).Ok());
            ASSERT_EQ(back.Count(), c.OldRecords);
        }
        ASSERT_TRUE(SaveDataFile(path, newStore).Ok());
        EXPECT_EQ(ReadAll(path), wanted.Bytes());
        struct stat st {};
        ::stat(path.c_str(), &st);
        EXPECT_EQ(st.st_ino, was.st_ino) << "rewritten in place";
    }
}
