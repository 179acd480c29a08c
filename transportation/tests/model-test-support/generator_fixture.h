// A scratch copy of the model data for tests of the data generator: each
// test edits its own copy, runs the generator on it and reads what came out.
// Shared by the model-package tests and the application's document tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace generator_test {

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);

// Runs the generator on `data` with the output options `outputs` (one
// argument each); gives its exit status and what it said on either stream.
int run_generator(const std::filesystem::path& data, const std::vector<std::string>& outputs, std::string* said);

class DataCopy : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the first `from` in a data file; fails the test when absent.
  void edit(const std::string& file, const std::string& from, const std::string& to);

  std::filesystem::path root_;
};

}  // namespace generator_test
