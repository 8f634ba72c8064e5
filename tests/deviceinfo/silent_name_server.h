// A machine whose name server never answers, for tests of what a request
// does while a name lookup hangs: in an isolated child
// (support/isolated_child.h) with a network and a mount table of its own, the
// loopback interface is up, a UDP socket on 127.0.0.1:53 takes every query
// and answers none, and the system's resolver files name it alone, with
// time-outs as long as the resolver allows. Nothing of this reaches this
// machine or any network.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/isolated_child.h"

namespace testing_support {

// runWithSilentNameServer runs `body` on such a machine, writing the
// resolver files it needs under `scratch`.
IsolatedRun runWithSilentNameServer(const std::filesystem::path& scratch, const std::function<std::string()>& body,
                                    std::chrono::seconds patience);

}  // namespace testing_support
