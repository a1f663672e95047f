// tkshop password: a new manager password hashed into Ob2.Mas, or the plain one stored
// there hashed in place.
#pragma once
#include <string>

namespace tk {

// Runs "tkshop password DIR" (the new password read from standard input, without echo at
// a terminal) or, with hashExisting, "tkshop password DIR --hash-existing"; the exit
// status: 0 done, 1 refused or failed (the message on standard error).
int PasswordCommand(const std::string& directory, bool hashExisting);

}  // namespace tk
