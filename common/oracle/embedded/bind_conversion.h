// Between the interface's parameters and the protocol's binds: each parameter the statement
// names goes out with its direction, type and current value(s) (the others stay behind, as the
// server refuses a bind the statement does not use); the out and in-out ones come back and are
// written into the same parameters.
#pragma once

#include "oracle/parameters.h"
#include "wire/messages.h"

#include <vector>

namespace ruvo::oracle::embedded {

QVariant fromText(const dbwire::Text& text);

std::vector<dbwire::Bind> toBinds(Parameters& parameters, const QString& sql);
void applyOutBinds(Parameters& parameters, const std::vector<dbwire::Bind>& outBinds);

}  // namespace ruvo::oracle::embedded
