// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The file failures of a document operation, in the order they happened: the editor reports each
// in turn, as the error report showed them when they were raised where they happened.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/files/file_io.hpp"

namespace quarvel::document {

using FileErrors = std::vector<platform::FileError>;

// A result of a document operation together with the file failures met on the way.
template <typename T>
struct WithErrors {
  T value{};
  FileErrors errors;
};

// The value of a file operation; its failure, if any, joins `errors`.
template <typename T>
T keep(platform::FileResult<T> result, FileErrors& errors) {
  if (result.error) errors.push_back(std::move(*result.error));
  return std::move(result.value);
}

inline void keep(std::optional<platform::FileError> error, FileErrors& errors) {
  if (error) errors.push_back(std::move(*error));
}

}  // namespace quarvel::document
