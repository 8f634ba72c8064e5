// Checks what reading a property gives the page.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "host/script_object.h"
#include "host/value.h"

namespace config_testing {

// The property answers true and reads back `expected`; nullopt: with no value.
inline void expectReadBack(const veilhost::ScriptObject& obj, std::string_view property,
                           const std::optional<veilhost::Value>& expected) {
  veilhost::CallResult read = obj.getProperty(property);
  EXPECT_TRUE(read.answered) << property;
  if (expected) {
    EXPECT_TRUE(read.hasResult) << property;
    EXPECT_EQ(read.result, *expected) << property;
  } else {
    EXPECT_FALSE(read.hasResult) << property << ": " << veilhost::describe(read.result);
  }
}

}  // namespace config_testing
