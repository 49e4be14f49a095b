// The counting operator new. The sanitizer's own forms do not call one another, so each is replaced here; only
// the over-aligned ones, which nothing uses, are left.
#include <tests/allocation/Allocations.h>

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;
}

std::size_t Test::allocationsSoFar() {
   return allocations;
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
   ++allocations;
   return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
   if (void* const memory = operator new(size, std::nothrow))
      return memory;
   throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
   return operator new(size, std::nothrow);
}
void* operator new[](std::size_t size) {
   return operator new(size);
}

void operator delete(void* memory) noexcept {
   std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
   std::free(memory);
}
void operator delete[](void* memory) noexcept {
   std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
   std::free(memory);
}
