#pragma once
// Programmer errors: a contract broken inside the code (a component type
// registered twice, a handle that holds something of another type) stops the
// program at once with a clear message, in every build but Release, where the
// check costs nothing. Data errors (bad content, a damaged save, a missing
// reference) are never asserted: they are logged once and survived.
#include <string>

namespace tamburo {

// Prints "<file>:<line>: broken contract: <message> (<condition>)" and aborts.
[[noreturn]] void contract_broken(const char* file, int line, const char* condition, const std::string& message);

}  // namespace tamburo

#if defined(TAMBURO_CHECKS) || !defined(NDEBUG)
#define TAMBURO_ASSERT(condition, message)                                                     \
    do {                                                                                       \
        if (!(condition)) ::tamburo::contract_broken(__FILE__, __LINE__, #condition, message); \
    } while (false)
#else
#define TAMBURO_ASSERT(condition, message) \
    do {                                   \
    } while (false)
#endif
