// Machines whose name server never answers, for tests of what a request
// does while a name lookup hangs: in an isolated child (support/isolated_child.h)
// with a network and a mount table of its own, the loopback interface is up,
// a UDP socket on port 53 of a loopback address takes every query and
// answers none, and the system's resolver files name it. Nothing of this
// reaches this machine or any network.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/isolated_child.h"

namespace testing_support {

// runWithSilentNameServer runs `body` on a machine whose resolver files name
// the silent server (127.0.0.1) alone, asked once with `resolverTimeout` to
// wait (the resolver allows at most 30 s), writing the files it needs under
// `scratch`.
IsolatedRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<std::string()>& body,
                                    std::chrono::seconds resolverTimeout, std::chrono::seconds patience);

// runWithSilentFirstNameServer runs `body` on a machine whose resolver files
// name the silent server (127.0.0.2) first and then one that gives every name
// the address 127.0.0.1 (127.0.0.3, answering_name_server.h), with the
// resolver's default time-outs: a name is known once the resolver has given
// up waiting for the first.
IsolatedRun runWithSilentFirstNameServer(const std::filesystem::path& scratch,
                                         const std::function<std::string()>& body, std::chrono::seconds patience);

}  // namespace testing_support
