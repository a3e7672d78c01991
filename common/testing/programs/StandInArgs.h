#pragma once
// The command lines of the stand-ins that several rooms' tests start alike.
#include <string>
#include <vector>

namespace stand_in {

// stand_in_book as the book a program registers with: under title, it says "ready <handle>"
// and writes each registration as "register <kind> <state> <window>" and each ready message
// as "child-ready <mp1 in hexadecimal> <mp2>".
inline std::vector<std::string> ListeningBook(const std::string& title) {
  return {"--title", title, "--ready-handle", "--log", "UM_CHILD_REGISTER=register {mp1.lo} {mp1.hi} {mp2}",
          "--log", "UM_CHILD_READY=child-ready {mp1:x8} {mp2}"};
}

}  // namespace stand_in
