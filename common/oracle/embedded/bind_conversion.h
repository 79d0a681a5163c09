// Between the interface's parameters and the protocol's binds: every parameter of the database
// object goes out with its direction, type and current value(s); the out and in-out ones come
// back and are written into the same parameters.
#pragma once

#include "oracle/parameters.h"
#include "wire/messages.h"

#include <vector>

namespace ruvo::oracle::embedded {

dbwire::Text toText(const QVariant& value);
QVariant fromText(const dbwire::Text& text);

std::vector<dbwire::Bind> toBinds(Parameters& parameters);
void applyOutBinds(Parameters& parameters, const std::vector<dbwire::Bind>& outBinds);

}  // namespace ruvo::oracle::embedded
