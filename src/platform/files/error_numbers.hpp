// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The run-time error numbers a failure is reported with, and their descriptions.
#pragma once

#include <string_view>

namespace quarvel::platform {

namespace error {
constexpr int IllegalFunctionCall = 5;
constexpr int SubscriptOutOfRange = 9;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int BadFileName = 64;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
}  // namespace error

// The description of an error number, or "Unprintable error" for a number not in the table.
std::string_view errorDescription(int number);

}  // namespace quarvel::platform
