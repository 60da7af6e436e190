// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/files/error_numbers.hpp"

#include <array>
#include <utility>

namespace quarvel::platform {
namespace {

// Pairs error numbers with the texts shown for them, searched from the front by errorDescription.
// Each constant in the error namespace has one entry. The array size is written out, so a new
// entry needs it raised; a size too large would add entries pairing 0 with an empty text.
constexpr std::array<std::pair<int, std::string_view>, 14> ErrorDescriptions = {{
    {error::IllegalFunctionCall, "Illegal function call"},
    {error::SubscriptOutOfRange, "Subscript out of range"},
    {error::BadFileNameOrNumber, "Bad file name or number"},
    {error::FileNotFound, "File not found"},
    {error::BadFileMode, "Bad file mode"},
    {error::DeviceIoError, "Device I/O error"},
    {error::DiskFull, "Disk full"},
    {error::InputPastEndOfFile, "Input past end of file"},
    {error::BadFileName, "Bad file name"},
    {error::DeviceUnavailable, "Device unavailable"},
    {error::PermissionDenied, "Permission denied"},
    {error::DiskNotReady, "Disk not ready"},
    {error::PathFileAccessError, "Path/File access error"},
    {error::PathNotFound, "Path not found"},
}};

}  // namespace

// The returned view points at a string literal, so callers may keep it.
std::string_view errorDescription(int number) {
  for (const auto& [n, text] : ErrorDescriptions) {
    if (n == number) return text;
  }
  return "Unprintable error";
}

}  // namespace quarvel::platform
