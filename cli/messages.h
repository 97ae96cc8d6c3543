// brevant-find's messages: one line on stderr, starting with the program's name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

inline constexpr std::string_view Prefix = "brevant-find: ";

// A usage error or an input that cannot be read: exit code 2, the message on stderr.
class EInput : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file that is missing or cannot be opened or read, as opposed to bytes that are no picture
// (the Python module raises OSError for these, ValueError for the rest).
class EFileError : public EInput {
public:
  using EInput::EInput;
};

// A name or value in quotes; control characters in it would break the one-line message.
inline std::string Quoted(std::string S) {
  for (char& C : S)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
  return "'" + S + "'";
}

} // namespace cli
