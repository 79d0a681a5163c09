// Where `ruvodb --init` gets the SYSTEM password: the environment variable RUVODB_PASSWORD when it
// is set; otherwise a prompt on the terminal with echo off, asked twice; otherwise (no terminal)
// one line from standard input, so scripts can pipe it in. There is no built-in password.
#pragma once

#include <optional>
#include <string>

namespace ruvo::server {

// nullopt with `error` set when no password could be read or the two entries differ.
std::optional<std::string> readInitPassword(std::string& error);

}  // namespace ruvo::server
