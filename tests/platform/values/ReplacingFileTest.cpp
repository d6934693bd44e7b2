// The replacing writer beside other people's files: in the planner's folder, in a folder everybody
// may write and in one with the sticky bit, files of the planner, of other programs and of other
// users lie beside the target, planted before the writer opens or while it writes. Afterwards
// every one of them is byte for byte, owner and all, as it was; only the target changed.
#include "platform/values/ReplacingFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

bool LooksLikePlan(std::string_view head) { return head.starts_with("F    ,") || head.starts_with("%PDF-"); }

class ReplacingFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = (fs::temp_directory_path() / ("varn-replace-" + std::to_string(::getpid()) + "-" + info->name()))
                   .string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    static int Replace(const std::string& target, const std::string& bytes, const std::function<void()>& meanwhile = {})
    {
        ReplacingFile file(target, LooksLikePlan);
        int e = file.Open();
        if (e == 0) e = file.Write(bytes);
        if (e == 0 && meanwhile) meanwhile();
        if (e == 0) e = file.Commit();
        return e;
    }

    std::string dir_;
};

struct Planted {
    const char* target;
    const char* name;
    const char* bytes;
    bool otherUser;     // handed to "nobody"
    bool whileWriting;  // put there between opening and committing
    bool locked;        // a live writer of the program holds it
    bool hourOld;
};

const char* const kPdf = "%PDF-1.4\n% Ausdruck vom Dezember\n";
const char* const kCsv = "F    ,F    ,S    ,\r\n";

// Names a user, a copier or a synchroniser chooses, and names with this program's own mark that
// are not this user's leftovers.
const Planted kPlanted[] = {
    {"plan.csv", ".plan.csv.backup", kCsv, false, false, false, true},
    {"plan.pdf", ".plan.pdf.Kopie2", kPdf, false, false, false, true},
    {"plan.pdf", "plan.pdf.~2024-12", kPdf, false, false, false, true},
    {"plan.csv", ".plan.csv.Xq3Lm9", kCsv, false, true, false, false},
    {"plan.csv", ".plan.csv.Xq3Lm9", "", false, false, false, true},
    {"plan.csv", ".plan.csv.Xq3Lm9", kCsv, true, false, false, true},
    {"plan.csv", ".plan.csv.~varn4~Ab12Cd", kCsv, true, false, false, true},
    {"plan.csv", ".plan.csv.~varn4~Ab12Cd", "Notizen zum Plan\n", false, false, false, true},
    {"plan.csv", ".plan.csv.~varn4~Ab12Cd", kCsv, false, false, true, true},
    {"plan.pdf", ".plan.pdf.~varn4~Ab12Cd", "", false, false, false, false},
};

TEST_F(ReplacingFileTest, FilesBesideTheTargetStayAsTheyWere)
{
    for (const mode_t folder : {mode_t(0755), mode_t(0777), mode_t(01777)}) {
        for (const Planted& p : kPlanted) {
            SCOPED_TRACE(std::string(p.name) + " in a folder " + std::to_string(folder));
            if (p.otherUser && ::geteuid() != 0) continue;
            // A case that fails ends, the others still run.
            int held = -1;
            [&] {
                fs::remove_all(dir_);
                fs::create_directories(dir_);
                ASSERT_EQ(::chmod(dir_.c_str(), folder), 0);
                const std::string target = Path(p.target), planted = Path(p.name);
                Write(target, "alt\n");
                const auto plant = [&] {
                    Write(planted, p.bytes);
                    if (p.otherUser) {
                        ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
                    }
                    if (p.hourOld) {
                        const timespec ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
                        ASSERT_EQ(::utimensat(AT_FDCWD, planted.c_str(), ago, 0), 0);
                    }
                    if (p.locked) {
                        held = ::open(planted.c_str(), O_RDONLY | O_CLOEXEC);
                        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
                    }
                };
                if (!p.whileWriting) plant();
                struct stat before {};
                if (!p.whileWriting) {
                    ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
                }

                // Where everybody may rename (no sticky bit) nothing is written at all.
                const bool refused = folder == 0777;
                if (refused && p.whileWriting) plant();
                if (refused && p.whileWriting) {
                    ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
                }
                EXPECT_EQ(Replace(target, "neu\n", p.whileWriting ? std::function<void()>(plant) : nullptr),
                          refused ? ReplacingFile::kOpenFolder : 0);
                if (p.whileWriting && !refused) {
                    ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
                }
                // A second write, as the next export or print would be.
                EXPECT_EQ(Replace(target, "neuer\n"), refused ? ReplacingFile::kOpenFolder : 0);

                EXPECT_EQ(Bytes(target), refused ? "alt\n" : "neuer\n");
                EXPECT_EQ(Bytes(planted), p.bytes);
                struct stat after {};
                ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_uid, before.st_uid);
                EXPECT_EQ(after.st_mtime, before.st_mtime);
                EXPECT_EQ(Names(), (std::set<std::string>{p.target, p.name}));
            }();
            if (held >= 0) ::close(held);
        }
    }
}

// A folder where others may write and rename the planner's files (no sticky bit) gets nothing
// written into it: another user could put a file of theirs under the marked name before the rename
// and have it renamed into the target's place. Another user's target and the files beside it stay
// as they were; folders where only the planner, or the planner and the owners of their own files,
// may rename are written as usual.
TEST_F(ReplacingFileTest, AFolderWhereOthersMayRenameIsNotWritten)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files and folders to another user";
    struct Case {
        mode_t mode;
        gid_t group;   // of the folder
        bool written;
    };
    const Case cases[] = {
        {0777, 0, false},
        {0770, kNobody, false},     // a group the planner is not in as owner of the folder
        {0757, 0, false},
        {01777, 0, true},
        {01770, kNobody, true},
        {0775, 0, true},            // the planner's own group
        {0755, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("folder " + std::to_string(c.mode) + " of group " + std::to_string(c.group));
        [&] {
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            ASSERT_EQ(::chown(dir_.c_str(), 0, c.group), 0);
            ASSERT_EQ(::chmod(dir_.c_str(), c.mode), 0);
            Write(Path("plan.csv"), "alt\n");
            ASSERT_EQ(::chown(Path("plan.csv").c_str(), kNobody, kNobody), 0);
            Write(Path(".plan.csv.~varn4~Ab12Cd"), kCsv);   // another user's, under the mark
            ASSERT_EQ(::chown(Path(".plan.csv.~varn4~Ab12Cd").c_str(), kNobody, kNobody), 0);

            EXPECT_EQ(Replace(Path("plan.csv"), kCsv), c.written ? 0 : ReplacingFile::kOpenFolder);
            EXPECT_EQ(Bytes(Path("plan.csv")), c.written ? kCsv : "alt\n");
            struct stat st {};
            ASSERT_EQ(::stat(Path("plan.csv").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.written ? 0u : kNobody);
            EXPECT_EQ(Bytes(Path(".plan.csv.~varn4~Ab12Cd")), kCsv);
            EXPECT_EQ(Names(), (std::set<std::string>{"plan.csv", ".plan.csv.~varn4~Ab12Cd"}));
            if (!c.written) {
                EXPECT_NE(ReplacingFile::OpenFolderText(Path("plan.csv")).find("„" + dir_ + "“"), std::string::npos);
            }
        }();
    }
}

// What the program can show to be its own goes: its mark, this user's, a file of the kind it
// writes, and held by nobody (a writer killed between naming its file and renaming it).
TEST_F(ReplacingFileTest, OnlyItsOwnLeftoverGoes)
{
    Write(Path("plan.csv"), "alt\n");
    Write(Path(".plan.csv.~varn4~Zz99Yy"), kCsv);
    Write(Path(".plan.csv.~varn4~Ww88Xx"), "");
    const timespec ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(".plan.csv.~varn4~Ww88Xx").c_str(), ago, 0), 0);
    EXPECT_EQ(Replace(Path("plan.csv"), "neu\n"), 0);
    EXPECT_EQ(Names(), std::set<std::string>{"plan.csv"});
}

// A writer killed while writing leaves nothing beside the target, and the target as it was.
TEST_F(ReplacingFileTest, AKilledWriterLeavesNothing)
{
    Write(Path("plan.csv"), "alt\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile file(Path("plan.csv"), LooksLikePlan);
        if (file.Open() == 0 && file.Write(std::string(1 << 20, 'F')) == 0) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Names(), std::set<std::string>{"plan.csv"});
    EXPECT_EQ(Bytes(Path("plan.csv")), "alt\n");
}

} // namespace
