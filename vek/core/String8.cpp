/*
 * Sets up the string's storage once, from a view, and frees a shared block; the inline members
 * work from the hash, size and bytes left here.
 */
#include <vek/core/String8.h>

#include <vek/core/Exception.h>

#include <limits>
#include <new>
#include <ostream>

namespace Vek {
namespace {

/// FNV-1a, with the high half folded into the low bits, which choose a keyed collection's bucket.
std::uint32_t hashOf(std::string_view text) {
   std::uint32_t hash = 2166136261u;
   for (char const byte : text)
      hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
   return hash ^ (hash >> 16);
}

} // namespace

String8::String8(std::string_view text) {
   // An empty text keeps the all-zero state, its hash included, and so equals a
   // default-constructed string.
   if (text.empty())
      return;
   if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throwRangeException("string too long");
   state_.hash = hashOf(text);
   state_.size = static_cast<std::uint32_t>(text.size());
   char* bytes = state_.bytes;
   // isShared() judges by the size, which must be set first. 15 bytes and their zero fill the 16
   // inline ones; a 16-byte text gets a block.
   if (isShared()) {
      state_.shared = new (::operator new(sizeof(Shared) + text.size() + 1)) Shared{1};
      bytes = reinterpret_cast<char*>(state_.shared + 1);
   }
   bytes[text.copy(bytes, text.size())] = '\0';
}

void String8::destroy(Shared* shared) noexcept {
   ::operator delete(shared);
}

String8 operator+(String8 const& a, String8 const& b) {
   return a.str().append(b.view());
}

std::ostream& operator<<(std::ostream& stream, String8 const& text) {
   return stream.write(text.c_str(), static_cast<std::streamsize>(text.size()));
}

} // namespace Vek
