// Where the program's data goes: XDG_DATA_HOME when absolute, else under
// HOME, else under the account's home from the password database.
#include "files/data_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, for nullopt, unsets) a variable for the test's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change below, since setenv or unsetenv may invalidate getenv's pointer;
    // old_ stays nullopt if the variable was unset.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset is unset again, not left as an empty string.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the literals passed here do.
  const char* name_;
  std::optional<std::string> old_;
};

struct DataFolderCase {
  const char* what;
  // nullopt unsets the variable, while "" sets it empty; both must fall through to HOME.
  std::optional<std::string> dataHome;
  std::optional<std::string> home;
  // Passed as dataFolder's second argument; no row expects it in the result, as the account's home
  // comes first.
  std::string noHome;
  std::string sub;
  std::string expected;
};

TEST(DataFolderTest, FollowsXdgDataHomeThenHome) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  // Copied because a later getpwuid call may overwrite the static record.
  const std::string own = account->pw_dir;
  const DataFolderCase cases[] = {
      {"absolute", "/srv/data", "/home/u", "/tmp", "clips", "/srv/data/velvamix/clips"},
      {"relative is ignored", "rel/data", "/home/u", "/tmp", "takes", "/home/u/.local/share/velvamix/takes"},
      {"empty is ignored", "", "/home/u", "/tmp", "clips", "/home/u/.local/share/velvamix/clips"},
      {"unset", std::nullopt, "/home/u", "", "takes", "/home/u/.local/share/velvamix/takes"},
      {"no HOME", std::nullopt, std::nullopt, "/tmp", "clips", own + "/.local/share/velvamix/clips"},
      {"empty HOME", "rel", "", "", "takes", own + "/.local/share/velvamix/takes"},
      {"relative HOME", std::nullopt, "home/u", "", "takes", own + "/.local/share/velvamix/takes"},
  };
  for (const DataFolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are restored at the end of each pass, so no case sees another's values.
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(dataFolder(c.sub, c.noHome), c.expected);
  }
}

}  // namespace
