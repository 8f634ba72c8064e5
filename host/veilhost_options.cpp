/*
 * Turns veilhost's argument list into an Options value in one left-to-right pass. Setup options
 * overwrite or append fields of Options, while each action option becomes one Action appended in
 * command-line order. Small helpers parse the pieces: numbers must use their whole text, and
 * versions, host-model lists, NAME=VALUE pairs and call arguments each have their own form. The
 * first bad option stops the pass with a one-line reason.
 */
#include "host/veilhost_options.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

#include "host/keyboard.h"

namespace veilhost {

namespace {

template <typename T>
std::optional<T> parseInteger(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars rejects out-of-range values, a leading '+', and text with trailing characters, so
  // "12a" and "" give nullopt, as does "-1" for an unsigned type.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> parseDouble(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> parseCoordinate(std::string_view text) {
  auto d = parseDouble(text);
  // from_chars accepts "inf" and "nan", so coordinates reject non-finite values here, while
  // --set-double, which uses parseDouble directly, keeps them.
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

// NAME=VALUE with a non-empty name; the value may hold further '='.
bool splitAssignment(std::string_view text, std::string* name, std::string* value) {
  // "a=b=c" gives name a and value b=c. "=x" fails, as does text with no '='. "a=" gives an empty
  // value.
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  *name = std::string(text.substr(0, eq));
  *value = std::string(text.substr(eq + 1));
  return true;
}

std::optional<HostModels> parseHostModels(std::string_view list, std::string* bad) {
  // Starts with every model off, unlike the HostModels defaults, so only listed models end up on:
  // "cocoa,carbon" turns on exactly those two, and an empty list leaves all four off.
  HostModels m{false, false, false, false};
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (name == "coreanimation") m.coreAnimation = true;
    else if (name == "coregraphics") m.coreGraphics = true;
    else if (name == "carbon") m.carbon = true;
    else if (name == "cocoa") m.cocoa = true;
    else {
      *bad = std::string(name);
      return std::nullopt;
    }
    // A trailing comma ends the loop with nothing left, so "cocoa," is accepted, while
    // "cocoa,,carbon" fails on the empty name between the commas.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return m;
}

std::optional<std::array<int, 3>> parseVersion(std::string_view text) {
  std::array<int, 3> v{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    auto part = parseInteger<int>(text.substr(0, dot));
    if (!part || *part < 0) return std::nullopt;
    v[i] = *part;
    if (dot == std::string_view::npos) return i >= 1 ? std::optional(v) : std::nullopt;
    text.remove_prefix(dot + 1);
  }
  return std::nullopt;  // more than three parts
}

// The argument of --call METHOD:ARG: an int32, else a double, or s:TEXT.
std::optional<Value> parseCallArgument(std::string_view arg) {
  // The int32 attempt comes first, so "5" is an int32 and "5.0" a double. "3000000000" overflows
  // int32 and becomes a double. "s:" alone gives an empty string.
  if (arg.starts_with("s:")) return Value::string(arg.substr(2));
  if (auto i = parseInteger<int32_t>(arg)) return Value::int32(*i);
  if (auto d = parseDouble(arg)) return Value::number(*d);
  return std::nullopt;
}

std::string knownKeys() {
  std::string out;
  // Joins the keyboard module's key names with ", " for the --key error message.
  for (std::string_view k : keyNames()) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Each failure stores its reason and returns at once, so nothing after the first bad option is
  // read.
  auto fail = [&](std::string why) -> std::optional<Options> {
    *error = std::move(why);
    return std::nullopt;
  };
  auto addNamed = [&](Action::Kind kind, const std::string& name) {
    Action a(kind);
    a.name = name;
    o.actions.push_back(a);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    // Help only sets a flag: the remaining arguments are still parsed, and an error among them
    // still fails the whole parse.
    if (opt == "--help" || opt == "-h") {
      o.help = true;
      continue;
    }
    if (opt == "--focus" || opt == "--blur") {
      o.actions.emplace_back(opt == "--focus" ? Action::Kind::Focus : Action::Kind::Blur);
      continue;
    }
    // Every option outside this list and the flags above is unknown. Each listed option takes the
    // next argument as its value, even one starting with "--", so "--get --help" reads a property
    // named --help.
    static const char* const kWithValue[] = {
        "--plugin", "--param",  "--os-version", "--host-models", "--user-agent", "--window", "--set",
        "--set-int", "--set-double", "--get", "--call", "--type", "--key", "--click", "--drag",
        "--advance", "--snapshot"};
    bool known = false;
    for (const char* k : kWithValue) known = known || opt == k;
    if (!known) return fail("unknown option '" + opt + "'");
    if (i + 1 >= args.size()) return fail(opt + " needs a value");
    const std::string& v = args[++i];

    // Setup options are stored in Options fields rather than as actions. Repeating one overwrites
    // it, except --param, which appends.
    if (opt == "--plugin") {
      if (v.empty()) return fail("--plugin needs a path");
      o.pluginPath = v;
    } else if (opt == "--param") {
      std::string name, value;
      if (!splitAssignment(v, &name, &value)) return fail("--param wants NAME=VALUE, got '" + v + "'");
      o.params.push_back({name, value});
    } else if (opt == "--os-version") {
      auto version = parseVersion(v);
      if (!version) return fail("--os-version wants M.N.P (non-negative numbers), got '" + v + "'");
      o.osVersion = version;
    } else if (opt == "--host-models") {
      std::string bad;
      auto models = parseHostModels(v, &bad);
      if (!models)
        return fail("--host-models: unknown model '" + bad +
                    "' (known: coreanimation, coregraphics, carbon, cocoa)");
      o.hostModels = *models;
    } else if (opt == "--user-agent") {
      o.userAgent = v;
    } else if (opt == "--window") {
      std::size_t x = v.find('x');
      // Splits at the first 'x': "300x30" gives 300 by 30, while "x30", "300x" and "3x4x5" fail
      // because a side is empty or keeps extra characters.
      auto w = x == std::string::npos ? std::nullopt : parseInteger<uint32_t>(std::string_view(v).substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : parseInteger<uint32_t>(std::string_view(v).substr(x + 1));
      if (!w || !h) return fail("--window wants WIDTHxHEIGHT, got '" + v + "'");
      Action a(Action::Kind::Window);
      a.width = *w;
      a.height = *h;
      o.actions.push_back(a);
    } else if (opt == "--set" || opt == "--set-int" || opt == "--set-double") {
      std::string name, text;
      if (!splitAssignment(v, &name, &text)) return fail(opt + " wants NAME=VALUE, got '" + v + "'");
      Action a(Action::Kind::Set);
      a.name = name;
      if (opt == "--set") {
        a.value = Value::string(text);
      } else if (opt == "--set-int") {
        // Bounded by from_chars to int32, so "2147483648" fails rather than wrapping.
        auto n = parseInteger<int32_t>(text);
        if (!n) return fail("--set-int wants a 32-bit integer, got '" + text + "'");
        a.value = Value::int32(*n);
      } else {
        auto d = parseDouble(text);
        if (!d) return fail("--set-double wants a number, got '" + text + "'");
        a.value = Value::number(*d);
      }
      o.actions.push_back(a);
    } else if (opt == "--get") {
      if (v.empty()) return fail("--get needs a property name");
      addNamed(Action::Kind::Get, v);
    } else if (opt == "--call") {
      Action a(Action::Kind::Call);
      std::size_t colon = v.find(':');
      // With no colon, substr takes the whole text and value stays empty, so the call has no
      // argument. "f:s:a:b" passes the string "a:b".
      a.name = v.substr(0, colon);
      if (a.name.empty()) return fail("--call needs a method name");
      if (colon != std::string::npos) {
        a.value = parseCallArgument(std::string_view(v).substr(colon + 1));
        if (!a.value) return fail("--call: the argument after ':' must be an int, a double or s:TEXT, got '" +
                                  v.substr(colon + 1) + "'");
      }
      o.actions.push_back(a);
    } else if (opt == "--type") {
      addNamed(Action::Kind::Type, v);
    } else if (opt == "--key") {
      // The key name is checked while parsing, so an unknown key fails the parse before any action
      // runs.
      if (!namedKey(v)) return fail("--key: unknown key '" + v + "' (known: " + knownKeys() + ")");
      addNamed(Action::Kind::Key, v);
    } else if (opt == "--click") {
      Action a(Action::Kind::Click);
      std::size_t comma = v.find(',');
      auto x = parseCoordinate(std::string_view(v).substr(0, comma));
      std::optional<double> y;
      // "10" leaves hasY false and y at 0. "10,5" sets y to 5. "10," fails because the part after
      // the comma is empty.
      if (comma != std::string::npos) y = parseCoordinate(std::string_view(v).substr(comma + 1));
      if (!x || (comma != std::string::npos && !y)) return fail("--click wants X or X,Y, got '" + v + "'");
      a.x = *x;
      a.hasY = y.has_value();
      a.y = y.value_or(0);
      o.actions.push_back(a);
    } else if (opt == "--drag") {
      auto x = parseCoordinate(v);
      if (!x) return fail("--drag wants X, got '" + v + "'");
      Action a(Action::Kind::Drag);
      a.x = *x;
      o.actions.push_back(a);
    } else if (opt == "--advance") {
      auto ms = parseInteger<uint64_t>(v);
      // Read as uint64_t and then bounded, so "4294967296" fails with this message even though
      // Action::ms could hold it.
      if (!ms || *ms > UINT32_MAX) return fail("--advance wants milliseconds (0 to 4294967295), got '" + v + "'");
      Action a(Action::Kind::Advance);
      a.ms = *ms;
      o.actions.push_back(a);
    } else if (opt == "--snapshot") {
      if (v.empty()) return fail("--snapshot needs a file name");
      addNamed(Action::Kind::Snapshot, v);
    }
  }
  return o;
}

const char* usageText() {
  // The raw string keeps the line breaks and indentation exactly as --help prints them.
  return R"(usage: veilhost [OPTION]...
Loads the plug-in as a browser does, makes one instance and plays the page.
Prints one JSON object per line; leaks, host-interface misuse and snapshots
that cannot be written go to stderr and make the exit status 1 (bad options: 2).

Before the instance is made:
  --plugin PATH          plug-in library (default: ../lib/libveilfield.so beside veilhost)
  --param NAME=VALUE     an embed parameter (repeatable, in order)
  --os-version M.N.P     the system version the plug-in sees
  --host-models LIST     models the host supports, from coreanimation,
                         coregraphics, carbon, cocoa (comma-separated; default all)
  --user-agent TEXT      the user agent the host reports

Then, in command-line order:
  --window WxH           NPP_SetWindow with this size (without any --window,
                         a 300x30 window is set right after the instance is made)
  --set NAME=TEXT        set a property to a string
  --set-int NAME=N       set a property to an int32
  --set-double NAME=X    set a property to a double
  --get NAME             read a property
  --call METHOD[:ARG]    call a method, ARG an int or a double, or s:TEXT a string
  --type TEXT            key down and key up for each character
  --key NAME             press tab, return, escape, backspace, delete, left,
                         right, up or down
  --focus, --blur        focus gained, focus lost
  --click X[,Y]          mouse down and up (Y defaults to mid-height)
  --drag X               press at the last click point, drag to X, release
  --advance MS           advance the host's clock, firing due timers
  --snapshot FILE.png    draw the whole window into a fresh image of its size
                         and write it as PNG
)";
}

}  // namespace veilhost
