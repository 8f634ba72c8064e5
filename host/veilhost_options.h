// veilhost's command line. Options that shape the browser and the element
// (--plugin, --param, --os-version, --host-models, --user-agent) take effect
// before the instance is made; every other option is an action, applied to
// the instance in command-line order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/instance.h"
#include "host/value.h"

namespace veilhost {

struct Action {
  enum class Kind { Window, Set, Get, Call, Type, Key, Focus, Blur, Click, Drag, Advance, Snapshot };
  explicit Action(Kind k) : kind(k) {}

  Kind kind;
  std::string name;            // property, method or key name; the text of Type; the file of Snapshot
  std::optional<Value> value;  // Set: the value; Call: the argument, when given
  uint32_t width = 0, height = 0;  // Window
  double x = 0, y = 0;             // Click, Drag
  bool hasY = false;               // Click
  uint64_t ms = 0;                 // Advance
};

// Which host models the browser supports (--host-models).
struct HostModels {
  bool coreAnimation = true;
  bool coreGraphics = true;
  bool carbon = true;
  bool cocoa = true;
};

struct Options {
  bool help = false;
  std::string pluginPath;  // empty: libveilfield.so in ../lib beside the program
  std::vector<EmbedParam> params;
  std::optional<std::array<int, 3>> osVersion;
  std::optional<std::string> userAgent;
  HostModels hostModels;
  std::vector<Action> actions;
};

// parseOptions reads the arguments after the program name. On a bad option
// it returns nullopt with a one-line reason in *error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

// The --help text.
const char* usageText();

}  // namespace veilhost
