#pragma once

#include <libsecret/secret.h>

#include <optional>
#include <string>

namespace velmora {

// The schema of the program's database key in the keyring, as the program writes it.
const SecretSchema& databaseKeySchema();

// The database key the program keeps in the keyring of this process's session bus, as its hex
// text; none when there is none.
std::optional<std::string> databaseKey();

}  // namespace velmora
