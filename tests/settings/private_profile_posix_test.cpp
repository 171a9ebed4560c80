// The POSIX private-profile functions where a write fails, meets the file's permissions, goes
// through symbolic links or into a folder whose name GBK cannot hold.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "settings/private_profile.h"
#include "support/case_name.h"
#include "test_files.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

std::ptrdiff_t entriesIn(const fs::path& directory) {
  return std::distance(fs::directory_iterator(directory), fs::directory_iterator());
}

// A disk that fills up while the new file is written (here: a file-size limit below the new
// file's size) leaves the old file whole and no temporary file behind.
TEST(PrivateProfile, AFailedWriteKeepsTheOldFile) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string old = "[s]\r\nk=old\r\n";
  testing::writeFile(path, old);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const ProfileWriteError error = writeProfileString(path.string(), "s", "k", std::string(200, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(error, ProfileWriteError::diskFull);
  EXPECT_EQ(testing::readFile(path), old);
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

// Root may write into any folder: as root the write runs in a child process that has given root
// up for the account nobody, which the folder's permissions stop.
ProfileWriteError writeWithoutRoot(const std::string& path) {
  if (::geteuid() != 0) return writeProfileString(path, "s", "k", "new");
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(static_cast<int>(writeProfileString(path, "s", "k", "new")));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100) {
    ADD_FAILURE() << "the write as nobody did not run";
    return ProfileWriteError::none;
  }
  return static_cast<ProfileWriteError>(WEXITSTATUS(status));
}

TEST(PrivateProfile, AReadOnlyFolderIsReportedAndKeepsTheFile) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string old = "[s]\r\nk=old\r\n";
  testing::writeFile(path, old);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(writeWithoutRoot(path.string()), ProfileWriteError::noPermission);
  EXPECT_EQ(testing::readFile(path), old);
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(PrivateProfile, WriteKeepsTheFilesPermissions) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  testing::writeFile(path, "[s]\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeProfileString(path.string(), "s", "k", "v");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The folder's name is passed on as the file system's bytes, not through GBK.
TEST(PrivateProfile, FolderNamedBeyondGbkIsReached) {
  const testing::TempDir dir;
  const fs::path folder = dir.path() / u8"운영 😀 €";
  fs::create_directory(folder);
  const std::string path = (folder / u8"淘客配置.ini").string();
  EXPECT_EQ(writeProfileString(path, "s", "k", "v"), ProfileWriteError::none);
  EXPECT_EQ(testing::readFile(folder / u8"淘客配置.ini"), "[s]\r\nk=v\r\n");
  EXPECT_EQ(readProfileString(path, "s", "k"), "v");
}

struct LinkCase {
  const char* name;
  // Each link (a path in the test's folder) and what it holds; "@" at the start stands for the
  // test's folder. The first link is the path written.
  std::vector<std::pair<std::string, std::string>> links;
  std::string file;  // where the links end, in the test's folder
  bool fileExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class PrivateProfileLink : public ::testing::TestWithParam<LinkCase> {};

// A write through a symbolic link replaces the file the link leads to (its temporary file beside
// that file) and the link stays a link.
TEST_P(PrivateProfileLink, ReplacesTheFileBehindTheLink) {
  const LinkCase& c = GetParam();
  const testing::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  fs::create_directory(dir.path() / "in");
  if (c.fileExists) testing::writeFile(dir.path() / c.file, "[s]\r\nk=old\r\n");
  for (const auto& [link, target] : c.links)
    fs::create_symlink(target.front() == '@' ? dir.path().string() + target.substr(1) : target, dir.path() / link);
  const fs::path written = dir.path() / c.links.front().first;
  const fs::path folder = (dir.path() / c.file).parent_path();
  const std::ptrdiff_t entries = entriesIn(folder) + (c.fileExists ? 0 : 1);

  EXPECT_EQ(writeProfileString(written.string(), "s", "k", "new"), ProfileWriteError::none);
  EXPECT_TRUE(fs::is_symlink(written));
  EXPECT_EQ(testing::readFile(dir.path() / c.file), "[s]\r\nk=new\r\n");
  EXPECT_EQ(entriesIn(folder), entries) << "a temporary file was left behind";
  EXPECT_EQ(readProfileString(written.string(), "s", "k"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Links, PrivateProfileLink,
    ::testing::Values(LinkCase{"RelativeLink", {{"p.ini", "real.ini"}}, "real.ini", true},
                      LinkCase{"AbsoluteLinkIntoAnotherFolder", {{"p.ini", "@/sub/real.ini"}}, "sub/real.ini", true},
                      LinkCase{"RelativeLinkFromASubfolder", {{"in/p.ini", "../sub/real.ini"}}, "sub/real.ini", true},
                      LinkCase{"ChainOfLinks", {{"p.ini", "in/a.ini"}, {"in/a.ini", "../sub/real.ini"}},
                               "sub/real.ini", true},
                      LinkCase{"LinkToAFileNotYetMade", {{"p.ini", "sub/real.ini"}}, "sub/real.ini", false}),
    CaseName());

TEST(PrivateProfile, ALoopOfLinksIsNotWritten) {
  const testing::TempDir dir;
  fs::create_symlink("b.ini", dir.path() / "a.ini");
  fs::create_symlink("a.ini", dir.path() / "b.ini");
  EXPECT_EQ(writeProfileString((dir.path() / "a.ini").string(), "s", "k", "v"), ProfileWriteError::failed);
  EXPECT_EQ(entriesIn(dir.path()), 2);
}

}  // namespace
}  // namespace taoke
