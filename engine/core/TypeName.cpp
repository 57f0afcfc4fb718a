/*
 * Turns compiler type names into readable ones; shortTypeName() trims what demangledName()
 * returns.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string demangledName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is freed here, after the copy into
    // name.
    std::free(demangled);
    return name;
}

std::string shortTypeName(const std::type_info& type) {
    std::string name = demangledName(type);
    // Searching back from the first '<' keeps "a::B<c::D>" as "B<c::D>", not "D>".
    const std::size_t end = name.find('<');
    if (auto pos = name.rfind("::", end); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace engine
