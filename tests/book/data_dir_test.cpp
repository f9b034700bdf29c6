#include "engine/game_worker.h"
#include "book/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tamsin {
namespace {

TEST(DataDir, FolderOfTheExecutableGivesTheBooksFolder) {
  struct Case {
    const char* folder;
    const char* data;
  };
  const Case cases[] = {
      {"/usr/local/bin", "/usr/local/share/tamsin"},
      {"/usr/bin/", "/usr/share/tamsin"},
      {"/tmp/root/usr/bin", "/tmp/root/usr/share/tamsin"},
      {"/bin", "/share/tamsin"},
      {"bin", "./share/tamsin"},
      {"C:\\Games\\Tamsin\\bin", "C:\\Games\\Tamsin/share/tamsin"},
      // Not a bin folder: an unpacked archive, books beside the binary.
      {"/opt/tamsin-0.14", "/opt/tamsin-0.14"},
      {"/home/me/binaries", "/home/me/binaries"},
      {"/home/me/sbin", "/home/me/sbin"},
      {"/home/bin/tamsin", "/home/bin/tamsin"},
      {"/", "/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(data_dir_for_executable_folder(c.folder), c.data) << c.folder;
}

TEST(DataDir, ExecutableFolderIsThisTestProgramsFolder) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(executable_folder(), self.parent_path().string());
}

}  // namespace
}  // namespace tamsin
