// A scratch copy of the model data for tests of the data generator: each
// test edits its own copy, runs the generator on it and reads what came out.
// Shared by the model-package tests and the application's document tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace generator_test {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// Runs the generator on `data` with the output options `outputs` (already
// quoted for the shell); gives its exit status and what it said.
inline int run_generator(const std::filesystem::path& data, const std::string& outputs, std::string* said) {
  std::string cmd = std::string("'") + QUON_PYTHON3 + "' '" + QUON_MODEL_DATA_GENERATOR + "' --data '" +
                    data.string() + "' " + outputs + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buf[512];
  said->clear();
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) said->append(buf, n);
  return ::pclose(pipe);
}

class DataCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() /
            ("generator_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
    fs::copy(QUON_MODEL_DATA_DIR, root_ / "data", fs::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Replaces the first `from` in a data file; fails the test when absent.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::filesystem::path p = root_ / "data" / file;
    std::string text = read_file(p);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write_file(p, text);
  }

  std::filesystem::path root_;
};

}  // namespace generator_test
