// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support for whole-program tests: every lower piece (files and fixture ROMs, the headless
// session, the sample's files) and runs of the quarvel program itself.
#pragma once

#include <string>
#include <vector>

#include "support/headless_platform.hpp"
#include "support/sample_files.hpp"
#include "support/test_files.hpp"
#include "support/test_session.hpp"

namespace quarvel::testing {

// Runs the quarvel program with the arguments (no shell) in the current directory and returns its
// exit status; its standard output and error go to `outputFile` when given.
int runQuarvel(const std::vector<std::string>& args, const std::string& outputFile = "");

}  // namespace quarvel::testing
