#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace os9 {

constexpr size_t nameBytes = 29;

// The name of a directory entry (bytes 00-1C): up to its byte with bit 7
// set, that bit cleared. Empty when no byte has its end bit.
std::optional<std::string> decodeName(std::span<const uint8_t> field);

// Why `name` cannot be one entry of a host folder (a slash, a control
// byte, "." or ".."); empty when it can.
std::string hostNameProblem(const std::string& name);

// `text` for a message: control bytes, bytes above 7Eh and backslashes as \xNN.
std::string printable(const std::string& text);

// Whether `name` matches the DOS pattern, without regard to case: '*' any
// run, '?' any one character, and "X.*" also takes a name X without a dot.
bool patternMatches(const std::string& pattern, const std::string& name);

}  // namespace os9
