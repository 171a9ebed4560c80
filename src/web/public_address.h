// Name resolution for a destination taken from a web answer: the connection goes to an address
// that has been checked, not to whatever the name resolves to at the moment of connecting.
#pragma once

#include <optional>
#include <string>

namespace taoke {

// The first address of the host (a name or an address literal) as numeric text, when none of its
// addresses is local (local_address.h); std::nullopt when the host does not resolve or one of its
// addresses is local.
std::optional<std::string> publicAddressOf(const std::string& host);

}  // namespace taoke
