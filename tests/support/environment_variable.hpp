// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support: environment variables set for the life of an object.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarvel::testing {

// Sets environment variables (or unsets those given no value) for the life of the object, then
// puts the old values back.
class EnvironmentVariables {
 public:
  using Settings = std::vector<std::pair<std::string, std::optional<std::string>>>;

  explicit EnvironmentVariables(const Settings& settings) {
    for (const auto& [name, value] : settings) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
      set(name, value);
    }
  }
  ~EnvironmentVariables() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) set(it->first, it->second);
  }
  EnvironmentVariables(const EnvironmentVariables&) = delete;
  EnvironmentVariables& operator=(const EnvironmentVariables&) = delete;

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  Settings saved_;
};

// One variable.
class EnvironmentVariable : public EnvironmentVariables {
 public:
  EnvironmentVariable(const char* name, const std::string& value)
      : EnvironmentVariables({{name, value}}) {}
};

}  // namespace quarvel::testing
