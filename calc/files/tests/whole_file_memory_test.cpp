// Short memory at any allocation of a save or a load, as storage engines test
// themselves: the allocation fails with std::bad_alloc, which reaches the
// caller (the window's guard says "内存不足"), the old file is whole or the
// new one is, and nothing is left behind.
#include "calc/files/list_load.h"
#include "calc/files/system_calls.h"
#include "calc/files/whole_file.h"
#include "calc/testing/failing_allocations.h"
#include "calc/testing/file_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal {
namespace {

using test::Folder;
using test::RunsOutAt;
using test::ReadBytes;
using test::WriteBytes;

// 13 bytes against the 31 of kNew, so a save in place also has to find room beyond the old content
// before it overwrites any of it.
constexpr char kOld[] = "10\r\n-15\r\n25\r\n";
constexpr char kNew[] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";

struct MemoryCase {
    const char* name;
    // Also serves as the case's identity: the test compares it with NoFile to decide whether an
    // absent file is acceptable.
    void (*setUp)(const Folder& folder);
    bool unnamedFiles;  // else the file system offers none, and temporaries have names
};

void NoFile(const Folder&) {}
void OwnFile(const Folder& f)
{
    WriteBytes(f / "list.txt", kOld);
}
// A link count of 2 makes MayReplace refuse the rename, which forces SaveInPlace and its copy of
// the old content.
void HardLinked(const Folder& f)
{
    WriteBytes(f / "list.txt", kOld);
    ASSERT_EQ(::link((f / "list.txt").c_str(), (f / "other.txt").c_str()), 0);
}

TEST(WholeFileMemory, ASaveOutOfMemoryAtAnyAllocationLeavesOldOrNewAndNothingElse)
{
    const MemoryCase cases[] = {{"new file", NoFile, true},
                                {"replace", OwnFile, true},
                                {"replace, no unnamed files", OwnFile, false},
                                {"in place", HardLinked, true},
                                {"in place, no unnamed files", HardLinked, false}};
    for (const MemoryCase& c : cases) {
        // A nonzero return fails the call with that errno. EOPNOTSUPP sends NewFile to a hidden
        // temporary name and the old content's copy to a ".part" name.
        sys::SetSystemCallHook([&c](const char* call) {
            return !c.unnamedFiles && std::string_view(call) == "openat O_TMPFILE" ? EOPNOTSUPP : 0;
        });
        long failing = 0;
        // Fails allocation 0, then 1, and so on, each in a fresh folder, until a save no longer
        // runs out.
        for (bool ranOut = true; ranOut; ++failing) {
            Folder folder;
            c.setUp(folder);
            const std::vector<std::string> before = folder.Names();
            const std::string path = folder / "list.txt";
            ranOut = RunsOutAt(failing, [&] { WriteWholeFile(path, kNew); });
            const std::string state = ::access(path.c_str(), F_OK) != 0 ? "absent" : ReadBytes(path);
            EXPECT_TRUE(state == kNew || state == kOld || (state == "absent" && c.setUp == NoFile))
                << c.name << ", allocation " << failing << ": " << state;
            if (ranOut) {
                // Checked before the next save, which would itself discard a leftover copy and
                // hide it.
                EXPECT_EQ(LeftoverCopyOf(path), std::nullopt) << c.name << ", allocation " << failing;
                WriteWholeFile(path, kNew);
                // Names are compared only after a second save, which may reuse or remove what the
                // first left. A new file starts from an empty folder, so list.txt is expected
                // there instead of `before`.
                EXPECT_EQ(folder.Names(), c.setUp == NoFile ? std::vector<std::string>{"list.txt"} : before)
                    << c.name << ", allocation " << failing;
            }
        }
        // The increment also runs after the last round, so a save that never ran out would end
        // with 1.
        EXPECT_GT(failing, 1) << c.name << ": the save allocates nothing?";
    }
    // The hook refers to an element of `cases`, so it must not outlive this test.
    sys::SetSystemCallHook({});
}

TEST(WholeFileMemory, ALoadOutOfMemoryAtAnyAllocationChangesNothing)
{
    Folder folder;
    const std::string path = folder / "list.txt";
    // CRLF lines, then an empty line, a bare CR and 70000 digits without a line end: 70017 bytes.
    WriteBytes(path, std::string(kOld) + "\n30\r" + std::string(70000, '7'));
    long failing = 0;
    for (bool ranOut = true; ranOut; ++failing) {
        ranOut = RunsOutAt(failing, [&] { LoadListFile(path, ""); });
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
    }
    EXPECT_GT(failing, 1);
}

}  // namespace
}  // namespace orvikal
