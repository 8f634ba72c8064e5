/*
 * Scores password strength by sorting each byte into digit, lower case, upper case or other.
 * passlevel counts the classes present, passlevelex returns them as bits, and issimplepass checks
 * short texts against the runs in kSimpleRuns and against a single repeated byte.
 */
#include "control/passlevel.h"

#include "foundation/text_wipe.h"

namespace veilfield {

namespace {

enum ByteClass { Digit, Lower, Upper, Other };

ByteClass classOf(char c) {
  if (c >= '0' && c <= '9') return Digit;
  if (c >= 'a' && c <= 'z') return Lower;
  if (c >= 'A' && c <= 'Z') return Upper;
  return Other;
}

constexpr std::string_view kSimpleRuns[] = {
    "0123456789", "9876543210", "abcdefghijklmnopqrstuvwxyz", "zyxwvutsrqponmlkjihgfedcba",
    "qwertyuiop", "poiuytrewq", "asdfghjkl",                  "lkjhgfdsa",
    "zxcvbnm",    "mnbvcxz",
};

constexpr std::size_t kSimpleMaxLength = 8;

}  // namespace

int passlevel(std::string_view text, int* simple) {
  if (text.empty()) return 0;
  if (simple != nullptr) {
    // issimplepass folds its argument in place, so it gets a wiped copy and the caller's text
    // stays unchanged.
    ns_string::WipedString copy(text);
    *simple = issimplepass(copy);
  }
  bool digit = false, letter = false, other = false;
  for (char c : text) {
    switch (classOf(c)) {
      case Digit: digit = true; break;
      case Lower:
      case Upper: letter = true; break;
      case Other: other = true; break;
    }
  }
  // "abc1!" has a digit, a letter and an other, so it scores 3. "Abc" scores 1, because upper and
  // lower case both count as letter.
  return int(digit) + int(letter) + int(other);
}

int passlevelex(std::string_view text) {
  int mask = 0;
  for (char c : text) {
    switch (classOf(c)) {
      // For example, "Ab1" gives 4 | 2 | 1 = 7.
      case Digit: mask |= 1; break;
      case Lower: mask |= 2; break;
      case Upper: mask |= 4; break;
      case Other: mask |= 8; break;
    }
  }
  return mask;
}

int issimplepass(ns_string::WipedString& text) {
  if (text.empty()) return 1;
  // A text of 9 bytes or more is never simple.
  if (text.size() > kSimpleMaxLength) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text.data()[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view folded = text.view();
  for (std::string_view run : kSimpleRuns) {
    // "QWER" folds to "qwer", which is part of "qwertyuiop", so it gives 1. "aaaa" is in no run
    // and passes the repeated-byte test below.
    if (run.find(folded) != std::string_view::npos) return 1;
  }
  for (char c : folded) {
    if (c != folded.front()) return 0;
  }
  return 1;
}

}  // namespace veilfield
