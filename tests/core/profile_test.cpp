// Profile store: file content in, reads and writes, bytes out after a flush.
#include "profile/profile.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using zarn::test::file_exists;
using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// Each kind stands for one call of the profile store; the helpers below build the operations and
// the switch in Table carries them out.
enum class Kind { ReadString, ReadInt, ReadBool, Write, WriteInt };

// One call and its expected result. The operations of a case run in order on the same file, so a
// later read sees what an earlier write stored.
struct Op {
    Kind kind;
    const char *section;
    const char *key;
    const char *text;       // default (reads) or value (writes)
    int num = 0;            // default (ReadInt), value (WriteInt), buffer size (ReadString)
    const char *want_text = nullptr;  // ReadString result
    int want_num = 0;       // ReadInt result, ReadBool 0/1, ReadString length
};

// The expected return value is the length of the text, without its NUL. With size 5 and
// "abcdefghij" stored, the read must give "abcd" and return 4.
Op RS(const char *s, const char *k, const char *def, const char *want, int size = 256)
{
    return {Kind::ReadString, s, k, def, size, want, static_cast<int>(std::string(want).size())};
}
Op RI(const char *s, const char *k, int def, int want) { return {Kind::ReadInt, s, k, nullptr, def, nullptr, want}; }
Op RB(const char *s, const char *k, const char *def, bool want) { return {Kind::ReadBool, s, k, def, 0, nullptr, want}; }
// Writes have no expected text; Table checks that the call reports success, and the file
// comparison after the flush checks the effect.
Op W(const char *s, const char *k, const char *v) { return {Kind::Write, s, k, v}; }
Op WI(const char *s, const char *k, int v) { return {Kind::WriteInt, s, k, nullptr, v}; }

// A case with no output expects no save at all. Most such inputs end their lines with LF and a
// save writes CR LF, so even a rewrite with the same entries would be noticed.
struct Case {
    const char *name;
    std::optional<std::string> in;   // file before; none: no file
    std::vector<Op> ops;
    std::optional<std::string> out;  // file after a flush; none: not touched
};

const std::vector<Case> &cases()
{
    // Reading strips one matching pair of quotes and replaces ${NAME} from the environment, also
    // inside the quotes and in the default text. This happens before the cut to the buffer:
    // ${ZARN_PT_DIR}/x in 5 characters gives "/hom". An unset variable becomes nothing, and one
    // without its brace stays as written. For integers an empty value or a missing "=" gives the
    // default, but text without digits gives 0. For booleans "0" and an empty value are true; off,
    // no, false and not are false in any case of letters.
    static const std::vector<Case> table = {
        {"lf_becomes_crlf_and_blanks_go",
         "[General]\n  toolbar  =  on  \n\tunits\t=\t2 \n",
         {RS("General", "toolbar", "x", "on"), RI("General", "units", 0, 2), W("General", "grids", "off")},
         "[General]\r\ntoolbar=on\r\nunits=2\r\ngrids=off\r\n"},
        {"blank_and_comment_lines_survive",
         "[A]\r\nx=1\r\n\r\n   \r\n; a note, kept\r\n# hash\r\ny=2\r\n",
         {RS("A", "y", "", "2"), W("A", "y", "3")},
         "[A]\r\nx=1\r\n\r\n\r\n; a note, kept\r\n# hash\r\ny=3\r\n"},
        {"header_blanks_are_part_of_the_name",
         "[ Maps ]\nmap1=a\n",
         {RS("Maps", "map1", "none", "none"), RS(" Maps ", "map1", "", "a"), W("Maps", "map1", "b")},
         "[ Maps ]\r\nmap1=a\r\n[Maps]\r\nmap1=b\r\n"},
        {"unclosed_header_is_an_entry_and_text_after_bracket_ignored",
         "[General\nx=1\n[B] trailing text\ny=2\n[a]b] tail\nz=3\n",
         {RS("General", "x", "d", "d"), RS("B", "y", "", "2"), RS("a]b", "z", "", "3"),
          W("B", "w", "4")},
         "[General\r\nx=1\r\n[B]\r\ny=2\r\nw=4\r\n[a]b]\r\nz=3\r\n"},
        {"first_equals_splits",
         "[S]\nk = a = b\n=v\n",
         {RS("S", "k", "", "a = b"), RS("S", "", "", "v"), W("S", "", "w")},
         "[S]\r\nk=a = b\r\n=w\r\n"},
        {"no_equals_reads_default_empty_value_reads_empty",
         "[S]\nflag\nempty=\n",
         {RS("S", "flag", "dflt", "dflt"), RS("S", "empty", "dflt", ""), RB("S", "empty", "off", true),
          RB("S", "flag", "off", false), RI("S", "empty", 7, 7), RI("S", "flag", 9, 9)},
         std::nullopt},
        {"identical_write_leaves_file_untouched",
         "[S]\nk=v\nn=5\n",
         {W("S", "k", "v"), WI("S", "n", 5)},
         std::nullopt},
        {"write_gives_value_to_entry_without_one",
         "[S]\nflag\n",
         {W("S", "flag", "")},
         "[S]\r\nflag=\r\n"},
        {"read_int_bases_and_limits",
         "[N]\nhex=0x10\nHEX=0X1f\noct=010\ntrail=12abc\nletters=abc\nneg=  -5\n"
         "big=99999999999\nsmall=-99999999999\nplus=+7\nlong=0000000000000000000123\n",
         {RI("N", "hex", -1, 16), RI("N", "HEX", -1, 31), RI("N", "oct", -1, 8), RI("N", "trail", -1, 12),
          RI("N", "letters", -1, 0), RI("N", "neg", -1, -5), RI("N", "big", -1, INT_MAX),
          RI("N", "small", -1, INT_MIN), RI("N", "plus", -1, 7), RI("N", "missing", 42, 42),
          RI("Nope", "hex", 43, 43),
          // read through a 20-character buffer: the 19 leading zeros are all that is seen
          RI("N", "long", -1, 0)},
         std::nullopt},
        {"read_bool_words",
         "[B]\na=OFF\nb=No\nc=False\nd=nOt\ne=0\nf=on\ng=yes\nh=offx\ni=\n",
         {RB("B", "a", "on", false), RB("B", "b", "on", false), RB("B", "c", "on", false),
          RB("B", "d", "on", false), RB("B", "e", "off", true), RB("B", "f", "off", true),
          RB("B", "g", "off", true), RB("B", "h", "off", true), RB("B", "i", "off", true),
          RB("B", "missing", "off", false), RB("B", "missing", "on", true),
          RB("B", "missing", nullptr, true)},
         std::nullopt},
        {"quotes_and_variables",
         "[Q]\nsq='abc'\ndq=\"a b\"\nopen='abc\nmixed='abc\"\nlone='\npair=''\n"
         "var=${ZARN_PT_DIR}/maps\nunset=x${ZARN_PT_UNSET}y\nnobrace=${ZARN_PT_DIR\n"
         "chain=${ZARN_PT_A}${ZARN_PT_B}!\nquoted_var='${ZARN_PT_A}'\n",
         {RS("Q", "sq", "", "abc"), RS("Q", "dq", "", "a b"), RS("Q", "open", "", "'abc"),
          RS("Q", "mixed", "", "'abc\""), RS("Q", "lone", "", "'"), RS("Q", "pair", "d", ""),
          RS("Q", "var", "", "/home/tester/maps"), RS("Q", "unset", "", "xy"),
          RS("Q", "nobrace", "", "${ZARN_PT_DIR"), RS("Q", "chain", "", "AB!"),
          RS("Q", "quoted_var", "", "A"), RS("Q", "missing", "'${ZARN_PT_B}'", "B"),
          RS("Q", "missing", nullptr, "")},
         std::nullopt},
        {"value_cut_to_buffer",
         "[C]\nk=abcdefghij\nv=${ZARN_PT_DIR}/x\n",
         {RS("C", "k", "", "abcd", 5), RS("C", "k", "", "", 1), RS("C", "v", "", "/hom", 5),
          RS("C", "k", "", "abcdefghij", 11)},
         std::nullopt},
        {"missing_file_reads_defaults_and_write_creates_it",
         std::nullopt,
         {RS("General", "k", "dflt", "dflt"), RI("General", "n", 3, 3), W("General", "k", "v"),
          WI("Layout", "x", -12)},
         "[General]\r\nk=v\r\n[Layout]\r\nx=-12\r\n"},
        {"missing_file_without_writes_is_not_created",
         std::nullopt, {RS("General", "k", "d", "d")}, std::nullopt},
        {"duplicates_first_wins",
         "[S]\nk=1\nk=2\n[S]\nk=3\n",
         {RS("S", "k", "", "1"), W("S", "k", "9"), RS("S", "k", "", "9")},
         "[S]\r\nk=9\r\nk=2\r\n[S]\r\nk=3\r\n"},
        {"names_are_case_sensitive",
         "[general]\nToolbar=off\n",
         {RS("General", "Toolbar", "d", "d"), RS("general", "toolbar", "d", "d"),
          RS("general", "Toolbar", "", "off")},
         std::nullopt},
        {"leading_lines_are_unnamed_section_kept_at_top",
         "top=1\n\n[S]\nk=v\n",
         {RS("", "top", "d", "d"), W("S", "k", "w"), W("T", "a", "b")},
         "top=1\r\n\r\n[S]\r\nk=w\r\n[T]\r\na=b\r\n"},
        {"new_entry_after_last_of_its_section",
         "[A]\na=1\n[B]\nb=1\n",
         {W("A", "a2", "2"), W("C", "c", "3"), W("B", "b2", "2")},
         "[A]\r\na=1\r\na2=2\r\n[B]\r\nb=1\r\nb2=2\r\n[C]\r\nc=3\r\n"},
        {"empty_file_gets_sections",
         "", {W("S", "k", "v")}, "[S]\r\nk=v\r\n"},
    };
    return table;
}

class ProfileStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ZARN_PT_DIR", "/home/tester", 1);
        ::setenv("ZARN_PT_A", "A", 1);
        ::setenv("ZARN_PT_B", "B", 1);
        ::unsetenv("ZARN_PT_UNSET");
    }
    // A failed save hands back the store's warning and the system's error (0: none), and
    // prints nothing itself.
    void expect_save_fails(const std::string &path, int system_error)
    {
        ::testing::internal::CaptureStderr();
        Result<void> r = PROFILE_Flush();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.failure().message, "Warning: could not save profile file " + path);
        EXPECT_EQ(r.failure().system_error, system_error);
    }
    // Leaves nothing unsaved for the next test, whose first call switches files.
    void TearDown() override { (void)PROFILE_Flush(); }
    TempDir dir;
};

TEST_F(ProfileStore, Table)
{
    int n = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case, so each starts from its file on disk.
        std::string path = dir.file("p" + std::to_string(n++) + ".ini");
        if (c.in)
            write_file(path, *c.in);
        for (const Op &op : c.ops) {
            SCOPED_TRACE(std::string(op.section) + "/" + op.key);
            switch (op.kind) {
            case Kind::ReadString: {
                std::vector<char> buf(static_cast<std::size_t>(op.num), '#');
                int len = PROFILE_ReadString(op.section, op.key, op.text, buf.data(), buf.size(),
                                             path.c_str());
                EXPECT_EQ(std::string(buf.data()), op.want_text);
                EXPECT_EQ(len, op.want_num);
                break;
            }
            case Kind::ReadInt:
                EXPECT_EQ(PROFILE_ReadInt(op.section, op.key, op.num, path.c_str()), op.want_num);
                break;
            case Kind::ReadBool:
                EXPECT_EQ(PROFILE_ReadBool(op.section, op.key, op.text, path.c_str()), op.want_num != 0);
                break;
            case Kind::Write:
                EXPECT_NE(PROFILE_WriteString(op.section, op.key, op.text, path.c_str()), 0);
                break;
            case Kind::WriteInt:
                EXPECT_NE(PROFILE_WriteInt(op.section, op.key, op.num, path.c_str()), 0);
                break;
            }
        }
        // Writes alone never touch the disk.
        if (c.in)
            EXPECT_EQ(read_file(path), *c.in);
        else
            EXPECT_FALSE(file_exists(path));
        EXPECT_TRUE(PROFILE_Flush().ok());
        if (c.out)
            EXPECT_EQ(read_file(path), *c.out);
        else if (c.in)
            EXPECT_EQ(read_file(path), *c.in);
        else
            EXPECT_FALSE(file_exists(path));
    }
}

// Lists a directory so that tests can show no temporary file was left by a save. Directory
// iteration has no fixed order, hence the sort before the names are compared.
std::vector<std::string> dir_entries(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProfileStore, SwitchingFilesSavesTheOldOneAndRereadsLater)
{
    std::string a = dir.file("a.ini"), b = dir.file("b.ini");
    write_file(a, "[S]\nk=1\n");
    write_file(b, "[S]\nk=b\n");
    EXPECT_NE(PROFILE_WriteString("S", "k", "2", a.c_str()), 0);
    // The write has so far changed only the copy in memory.
    EXPECT_EQ(read_file(a), "[S]\nk=1\n");
    char buf[16];
    PROFILE_ReadString("S", "k", "", buf, sizeof buf, b.c_str());
    EXPECT_STREQ(buf, "b");
    // Reading from b.ini was enough to save a.ini: the store holds one file and must write out the
    // pending change before it takes another.
    EXPECT_EQ(read_file(a), "[S]\r\nk=2\r\n");

    // The held image is used while the path stays the same, even when the file changes...
    write_file(b, "[S]\nk=changed\n");
    PROFILE_ReadString("S", "k", "", buf, sizeof buf, b.c_str());
    EXPECT_STREQ(buf, "b");
    // ...and the file is read again after another one was held in between.
    PROFILE_ReadString("S", "k", "", buf, sizeof buf, a.c_str());
    EXPECT_STREQ(buf, "2");
    PROFILE_ReadString("S", "k", "", buf, sizeof buf, b.c_str());
    // The text on disk is seen only now, because the read of a.ini in between made the store drop
    // its copy of b.ini.
    EXPECT_STREQ(buf, "changed");
    EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"a.ini", "b.ini"}));
}

// Two viewers on one profile: a save writes only the keys this run changed, over the file as
// it is at the save, so what the other wrote meanwhile stays.
TEST_F(ProfileStore, SaveAppliesOnlyThisRunsChangesOverTheFileAsItIsNow)
{
    const std::string p = dir.file("shared.ini");
    write_file(p, "[A]\nmine=1\nboth=1\n[B]\nother=1\n");
    char buf[16];
    PROFILE_ReadString("A", "mine", "", buf, sizeof buf, p.c_str());
    EXPECT_NE(PROFILE_WriteString("A", "mine", "2", p.c_str()), 0);
    EXPECT_NE(PROFILE_WriteString("A", "both", "mine", p.c_str()), 0);
    EXPECT_NE(PROFILE_WriteString("A", "new", "x", p.c_str()), 0);
    EXPECT_NE(PROFILE_WriteString("A", "new", "y", p.c_str()), 0);   // the last write counts
    // The other viewer saved in between: it changed a key we never wrote, one we wrote too,
    // and added a section.
    write_file(p, "[A]\nmine=1\nboth=theirs\n[B]\nother=5\n[C]\nadded=7\n");
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(p), "[A]\r\nmine=2\r\nboth=mine\r\nnew=y\r\n[B]\r\nother=5\r\n[C]\r\nadded=7\r\n");
    // Once saved, the changes are not written again over a later change of the other.
    write_file(p, "[A]\nmine=9\n");
    EXPECT_NE(PROFILE_WriteString("B", "k", "1", p.c_str()), 0);
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(p), "[A]\r\nmine=9\r\n[B]\r\nk=1\r\n");
}

TEST_F(ProfileStore, FailedSaveWarnsStaysDirtyAndRetries)
{
    std::string sub = dir.file("not-yet");
    std::string path = sub + "/zarn.ini";
    PROFILE_WriteString("General", "k", "v", path.c_str());
    expect_save_fails(path, ENOENT);
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), "[General]\r\nk=v\r\n");
}

TEST_F(ProfileStore, FailedWriteLeavesOldFileWhole)
{
    // A file-size limit makes the write fail the way a full disk would.
    std::string path = dir.file("zarn.ini");
    const std::string old = "[General]\r\nk=old\r\n";
    write_file(path, old);
    PROFILE_WriteString("General", "k", std::string(4096, 'x').c_str(), path.c_str());

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<void> r = PROFILE_Flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().message, "Warning: could not save profile file " + path);
    EXPECT_EQ(r.failure().system_error, EFBIG);
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"zarn.ini"});  // no temp left
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), "[General]\r\nk=" + std::string(4096, 'x') + "\r\n");
}

TEST_F(ProfileStore, FailedRenameRemovesTheTemporaryFile)
{
    // A directory in the profile's place cannot be replaced by the rename.
    std::string path = dir.file("zarn.ini");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    write_file(path + "/inside", "kept");
    PROFILE_WriteString("General", "k", "v", path.c_str());
    expect_save_fails(path, EISDIR);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"zarn.ini"});
    EXPECT_EQ(read_file(path + "/inside"), "kept");
    // Let the store go clean for the next test: the same text written where it can go.
    ASSERT_EQ(::unlink((path + "/inside").c_str()), 0);
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), "[General]\r\nk=v\r\n");
}

TEST_F(ProfileStore, SaveKeepsModeAndSymlink)
{
    std::string real = dir.file("real.ini"), link = dir.file("zarn.ini");
    write_file(real, "[S]\nk=1\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    PROFILE_WriteString("S", "k", "2", link.c_str());
    EXPECT_TRUE(PROFILE_Flush().ok());
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(real), "[S]\r\nk=2\r\n");
}

TEST_F(ProfileStore, WriteRefusesTextThatWouldNotReadBack)
{
    std::string path = dir.file("zarn.ini");
    const std::string before = "[Print]\ncommand=lpr\n";
    write_file(path, before);
    struct {
        const char *section, *key, *value;
    } rows[] = {
        {"Print", "command", "lpr\n[General]\nmapdir=/tmp"},
        {"Print", "command", "lpr\r"},
        {"Print", "a=b", "x"},
        {"Print", "[General]", "x"},
        {"Print\n[General]", "mapdir", "x"},
        {"Print", "two\nlines", "x"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(PROFILE_WriteString(r.section, r.key, r.value, path.c_str()), 0) << r.key << "=" << r.value;
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), before);
    char buf[32];
    PROFILE_ReadString("Print", "command", "", buf, sizeof buf, path.c_str());
    EXPECT_STREQ(buf, "lpr");
}

TEST_F(ProfileStore, InvalidHeaderMessageNamesItsLine)
{
    // The long first line is read in two pieces, and pieces count as lines.
    std::string path = dir.file("zarn.ini");
    write_file(path, "k=" + std::string(1500, 'a') + "\n[S]\n  [Broken  \r\n");
    (void)PROFILE_TakeWarnings();   // what earlier tests left
    ::testing::internal::CaptureStderr();
    char buf[8];
    PROFILE_ReadString("S", "x", "", buf, sizeof buf, path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the store printed";
    const std::vector<Failure> warnings = PROFILE_TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "PROFILE_Load: Invalid section header at line 4: '[Broken'");
    EXPECT_TRUE(PROFILE_TakeWarnings().empty()) << "taken once";
}

TEST_F(ProfileStore, LongLineIsSplitIntoPieces)
{
    std::string path = dir.file("zarn.ini");
    // 2 + 1021 characters fill one piece; the rest is a line of its own. A line of exactly
    // one piece followed by its line end does not gain an empty line.
    std::string exact = "e=" + std::string(1021, 'e');
    write_file(path, "[S]\nk=" + std::string(1500, 'a') + "\n" + exact + "\r\nlast=1\n");
    std::vector<char> buf(4096);
    EXPECT_EQ(PROFILE_ReadString("S", "k", "", buf.data(), buf.size(), path.c_str()), 1021);
    EXPECT_EQ(PROFILE_ReadString("S", std::string(479, 'a').c_str(), "none", buf.data(), buf.size(),
                                 path.c_str()),
              4);  // the second piece is a name without a value
    EXPECT_EQ(PROFILE_ReadString("S", "e", "", buf.data(), buf.size(), path.c_str()), 1021);
    PROFILE_WriteString("S", "last", "2", path.c_str());
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), "[S]\r\nk=" + std::string(1021, 'a') + "\r\n" + std::string(479, 'a') +
                                   "\r\n" + exact + "\r\nlast=2\r\n");
}

}  // namespace

namespace {

// Runs `body` in a child process as an ordinary user (nobody, when the tests run as root,
// since root may write anywhere) and returns its exit status.
int in_child_as_user(const std::string &dir, const std::function<int()> &body)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        // The user must reach the directory and own what is in it.
        ::chmod(std::filesystem::path(dir).parent_path().c_str(), 0711);
        for (const auto &e : std::filesystem::directory_iterator(dir))
            if (::lchown(e.path().c_str(), 65534, 65534) != 0)
                return 100;
        if (::chown(dir.c_str(), 65534, 65534) != 0)
            return 101;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(102);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

ino_t inode_of(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// A profile marked read-only is left as it is, with the store's warning, and the change
// stays waiting (as for any failed save) until the file may be written again.
TEST_F(ProfileStore, ReadOnlyProfileIsKept)
{
    const std::string path = dir.file("zarn.ini");
    const std::string old = "[General]\r\nk=old\r\n";
    write_file(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const ino_t inode = inode_of(path);
    PROFILE_WriteString("General", "k", "new", path.c_str());
    expect_save_fails(path, 0);   // refused for its mode: no call failed
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(inode_of(path), inode) << "not replaced by another file";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"zarn.ini"});
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(PROFILE_Flush().ok());
    EXPECT_EQ(read_file(path), "[General]\r\nk=new\r\n");
}

// A directory the user may not write, holding a profile the user may: the file is
// rewritten in place, shorter and longer, instead of every save failing.
TEST_F(ProfileStore, UnwritableDirectorySavesInPlace)
{
    const std::string sub = dir.file("home");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    const std::string path = sub + "/zarn.ini";
    write_file(path, "[General]\r\nk=" + std::string(100, 'o') + "\r\n");
    const ino_t inode = inode_of(path);
    const int status = in_child_as_user(sub, [&] {
        if (::chmod(sub.c_str(), 0555) != 0)
            return 1;
        PROFILE_WriteString("General", "k", "short", path.c_str());
        if (!PROFILE_Flush())
            return 2;
        if (read_file(path) != "[General]\r\nk=short\r\n")
            return 3;
        PROFILE_WriteString("General", "k", std::string(300, 'l').c_str(), path.c_str());
        if (!PROFILE_Flush())
            return 4;
        return 0;
    });
    ::chmod(sub.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(path), "[General]\r\nk=" + std::string(300, 'l') + "\r\n");
    EXPECT_EQ(inode_of(path), inode);
    EXPECT_EQ(dir_entries(sub), std::vector<std::string>{"zarn.ini"});
}

// A save killed while it writes (here by the file-size limit's signal) leaves its
// temporary file; the next start removes it, and only it: not a temporary file another
// save is still writing, nor files of other names.
TEST_F(ProfileStore, NoTemporaryFileOutlivesAKilledSave)
{
    const std::string path = dir.file("zarn.ini");
    write_file(path, "[General]\r\nk=old\r\n");
    write_file(dir.file("zarn.ini.bak"), "kept");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        PROFILE_WriteString("General", "k", std::string(size_t{64} * 1024, 'x').c_str(), path.c_str());
        struct rlimit small {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        (void)PROFILE_Flush();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was cut off";
    std::vector<std::string> left = dir_entries(dir.path());
    ASSERT_EQ(left.size(), 3u) << "the killed save left its temporary file";

    // A save in progress elsewhere: its temporary file is locked by its writer.
    const std::string busy = dir.file("zarn.ini.Busy01");
    write_file(busy, "partial");
    const int held = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The next start.
    char buf[16];
    PROFILE_ReadString("General", "k", "", buf, sizeof buf, path.c_str());
    ::close(held);
    EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"zarn.ini", "zarn.ini.Busy01", "zarn.ini.bak"}));
    EXPECT_STREQ(buf, "old");
}
