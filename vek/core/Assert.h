// VEK_ASSERT stops the process on a programmer's error, in every kind of build. Bad input is never an
// assertion: it raises an exception (Exception.h).
#pragma once

#include <vek/core/Export.h>

namespace Vek {
[[noreturn]] VEK_EXPORT void assertionFailed(char const* condition, char const* file, int line) noexcept;
}

#define VEK_ASSERT(condition) ((condition) ? void() : ::Vek::assertionFailed(#condition, __FILE__, __LINE__))
