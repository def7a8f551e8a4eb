// Every test process gets a home, a settings folder and a temporary folder of its own before any
// case runs, and removes them after the last: no player's settings reach a test, no test's files
// reach another, and none stay behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ProcessHome : public testing::Environment {
  public:
    void SetUp() override {
        // A death test's child runs one case of its parent's, in the parent's folders (inherited
        // with the environment): it may end without cleaning up, as the game does.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
        std::string made =
            (std::filesystem::temp_directory_path() / "vantorbel-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(made.data()), nullptr) << made;
        root = made;
        const std::filesystem::path home = root / "home", config = home / ".config";
        const std::filesystem::path temporary = root / "tmp";
        std::filesystem::create_directories(config);
        std::filesystem::create_directory(temporary);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("TMPDIR", temporary.c_str(), 1);
    }

    void TearDown() override {
        if (root.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

  private:
    std::filesystem::path root;
};

const testing::Environment* const processHome = testing::AddGlobalTestEnvironment(new ProcessHome);

}  // namespace
