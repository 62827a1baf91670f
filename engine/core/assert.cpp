/*
 * Reports a broken contract on stderr and ends the program, flushing first because abort() need
 * not flush streams.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace tamburo {

void contract_broken(const char* file, int line, const char* condition, const std::string& message) {
    std::fprintf(stderr, "%s:%d: broken contract: %s (%s)\n", file, line, message.c_str(), condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tamburo
