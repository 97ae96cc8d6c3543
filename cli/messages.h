// brevant-find's messages: one line on stderr, starting with the program's name.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <initializer_list>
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

// A message from a text in the user's language (QCoreApplication::translate in the
// "brevant-find" context), with %1, %2... replaced in one pass by the values as they are: file
// names and arguments need not be UTF-8, and a value's own "%1" stays.
inline std::string Fill(const QString& Text, std::initializer_list<std::string_view> Values = {}) {
  const std::string T = Text.toStdString();
  std::string S;
  for (std::size_t I = 0; I < T.size(); ++I) {
    const std::size_t N = I + 1 < T.size() ? std::size_t(T[I + 1] - '1') : Values.size();
    if (T[I] == '%' && N < Values.size()) {
      S += Values.begin()[N];
      ++I;
    } else {
      S += T[I];
    }
  }
  return S;
}

} // namespace cli
