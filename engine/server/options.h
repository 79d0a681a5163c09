// The ruvodb command line. Other programs and scripts start ruvodb with these shapes:
//   ruvodb --data DIR --init               create DIR with the administrator account SYSTEM
//   ruvodb --data DIR [--service NAME]     serve in the foreground until SIGTERM or SIGINT
#pragma once

#include "memory_budget.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::server {

struct Options {
    enum class Mode { Serve, Init, Help, Version };
    Mode mode = Mode::Serve;
    std::string dataDir;
    std::string service;  // upper case; the default service when not given
    std::chrono::milliseconds logonTimeout{std::chrono::seconds(10)};
    std::size_t sessionMemoryMiB = kDefaultSessionMemoryMiB;
};

extern const char* const kUsage;

// nullopt with `error` set when the command line is not one of the accepted shapes.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace ruvo::server
