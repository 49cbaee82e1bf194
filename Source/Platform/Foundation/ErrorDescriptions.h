// Descriptions that a domain gives its own errors when their user info holds none: what
// failed and where, made from the code, the path and the underlying error.
#pragma once
#include <QString>
#include <functional>

namespace vg {

class Error;

using ErrorDescriber = std::function<QString(const Error& error)>;
// Registers the domain's describer; an empty answer falls back to the general description.
void registerErrorDescriber(const QString& domain, ErrorDescriber describer);
// The domain's description of the error; empty when the domain has none.
QString describeErrorByDomain(const Error& error);

}  // namespace vg
