// Counts allocations. This folder's program replaces operator new, for the libraries too.
//
//    EXPECT_EQ(::Test::allocationsDuring([&] { engine->readyIs(true); }), 0u);
//
// Inside a test's body a bare `Test` is GoogleTest's class: write `::Test`, or a using-declaration outside.
#pragma once

#include <cstddef>

namespace Test {

/// How often this thread has called operator new.
std::size_t allocationsSoFar();

template <class F>
std::size_t allocationsDuring(F action) {
   std::size_t const before = allocationsSoFar();
   action();
   return allocationsSoFar() - before;
}

} // namespace Test
