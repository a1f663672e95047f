// The password command: reads the new password without echo and stores its hash.
#include "password_command.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "csv_text.h"
#include "shop_files.h"

namespace tk {

namespace {

// Longest password the counter's password field reads.
constexpr size_t kPasswordLength = 8;

// Reads a line from standard input, without echo when it is a terminal.
std::string ReadSecretLine(const char* prompt) {
  bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "%s", prompt);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a line from a DOS text file
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
  }
  return line;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

}  // namespace

int PasswordCommand(const std::string& directory, bool hashExisting) {
  std::string error;
  std::string password;
  if (!hashExisting) {
    password = ReadSecretLine("New manager password (up to 8 characters): ");
    if (password.find_first_not_of(' ') == std::string::npos) return Fail("the password must not be blank");
    // Counted in the counter's characters: ü is one, not the two bytes UTF-8 gives it.
    std::string typed, reason;
    if ((ToCp437(password, typed, reason) ? typed.size() : password.size()) > kPasswordLength)
      return Fail("the password is longer than the 8 characters the counter reads");
  }
  if (!SetManagerPassword(directory, password, error)) return Fail(error);
  std::printf("Manager password stored as a salted hash in %s/Ob2.Mas\n", directory.c_str());
  return 0;
}

}  // namespace tk
