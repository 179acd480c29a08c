// The data generator's test fixture; see generator_fixture.h.
#include "model-test-support/generator_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "test-support/python_oracle.h"

namespace generator_test {

namespace fs = std::filesystem;

// Gives each test its own directory holding a copy of the model data and an empty "out" directory,
// and runs the generator as a Python process. A test changes the copy through edit, which rewrites
// the whole file, then calls run_generator and reads the results with read_file. Files are handled
// in binary mode, so their bytes pass through unchanged.
std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// `said` must not be null; standard output comes first in it, followed by standard error.
int run_generator(const fs::path& data, const std::vector<std::string>& outputs, std::string* said) {
  std::vector<std::string> args = {QUON_MODEL_DATA_GENERATOR, "--data", data.string()};
  args.insert(args.end(), outputs.begin(), outputs.end());
  const testing_oracle::PythonRun run = testing_oracle::run_python_args(args);
  *said = run.out + run.err;
  return run.status;
}

void DataCopy::SetUp() {
  // The process id and test name keep tests running at the same time in separate processes apart.
  root_ = fs::temp_directory_path() / ("generator_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root_);
  fs::create_directories(root_ / "out");
  fs::copy(QUON_MODEL_DATA_DIR, root_ / "data", fs::copy_options::recursive);
}

void DataCopy::TearDown() { fs::remove_all(root_); }

void DataCopy::edit(const std::string& file, const std::string& from, const std::string& to) {
  const fs::path p = root_ / "data" / file;
  std::string text = read_file(p);
  const size_t at = text.find(from);
  // This ends edit before anything is written, but the calling test goes on.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  write_file(p, text);
}

}  // namespace generator_test
