#pragma once
// Readable names of C++ types, for messages and logs.

#include <string>
#include <typeinfo>

namespace engine {

// The type's full name as the source spells it ("drill::UpgradesSystem"); the compiler's own
// name where it cannot be demangled.
std::string demangledName(const std::type_info& type);

// The class's own name without its namespaces ("UpgradesSystem"); namespaces inside template
// arguments stay ("Recorder<drill::Kind>").
std::string shortTypeName(const std::type_info& type);

}  // namespace engine
