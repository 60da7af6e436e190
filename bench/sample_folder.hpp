// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The sample workspace in a scratch folder, for benchmarks that run the verbs on its files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/sample_workspace.hpp"

namespace quarvel::app {

// The sample workspace in a scratch folder that is the working directory while it lives.
struct SampleFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path path;

  SampleFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quarvel-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    std::filesystem::current_path(path);
    std::streambuf* out = std::cout.rdbuf(nullptr);  // the sample's "wrote" lines
    makeSampleWorkspace(".");
    std::cout.rdbuf(out);
  }
  ~SampleFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  SampleFolder(const SampleFolder&) = delete;
  SampleFolder& operator=(const SampleFolder&) = delete;
};

}  // namespace quarvel::app
