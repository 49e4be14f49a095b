/*
 * Raises the framework's exceptions from plain functions and ends the process when an assertion
 * fails.
 */
#include <vek/core/Exception.h>

#include <vek/core/Assert.h>
#include <vek/core/Ptr.h>

#include <cstdio>
#include <cstdlib>

namespace Vek {

char const* Exception::what() const noexcept {
   return text_.c_str();
}

void throwRangeException(String8 const& text) {
   throw RangeException(text);
}

void throwNameInUseException(String8 const& text) {
   throw NameInUseException(text);
}

void throwInternalException(String8 const& text) {
   throw InternalException(text);
}

// Raised as a RangeException, so handlers of that type catch a null ValidPtr too.
void throwNullValidPtr() {
   throwRangeException("null ValidPtr");
}

// Ends in abort(), so no handler can intervene and no destructors run.
void assertionFailed(char const* condition, char const* file, int line) noexcept {
   std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
   std::abort();
}

} // namespace Vek
