// veilhost: plays a browser for the plug-in from the command line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/veilhost_options.h"
#include "host/veilhost_session.h"

int main(int argc, char** argv) {
  try {
    // Drops the program name, since parseOptions reads only the arguments after it.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<veilhost::Options> options = veilhost::parseOptions(args, &error);
    if (!options) {
      std::cerr << "veilhost: " << error << "\nTry 'veilhost --help'.\n";
      // Status 2 marks bad options. Help is printed only when every option parsed, and any
      // std::exception escaping the session gives status 1.
      return 2;
    }
    if (options->help) {
      std::cout << veilhost::usageText();
      return 0;
    }
    return veilhost::runSession(*options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "veilhost: " << e.what() << '\n';
    return 1;
  }
}
