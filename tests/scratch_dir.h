// A fresh directory under /tmp for one test, optionally made the working
// directory; removed (and the old working directory restored) at the end.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tamsin::testing_support {

struct ScratchDir {
  std::string path, old_cwd;

  // name: a short tag for the directory name.
  void create(const std::string& name, bool enter) {
    std::string tmpl = "/tmp/tamsin-" + name + "-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    path = tmpl;
    if (!enter) return;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    ASSERT_EQ(::chdir(path.c_str()), 0);
  }

  void remove() {
    if (!old_cwd.empty()) {
      ASSERT_EQ(::chdir(old_cwd.c_str()), 0);
    }
    if (path.empty()) return;
    const std::string cmd = "rm -rf '" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
};

}  // namespace tamsin::testing_support
