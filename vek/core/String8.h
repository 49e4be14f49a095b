// An immutable string of bytes whose hash is computed once. Copying one allocates nothing: a short string lies
// in the object itself, and a longer one is shared and counted. A view or an iterator lasts as long as the
// object that it was taken from.
//
// Copies may be used from different threads while VFPtrInterface::enableThreadSafePointers is set.
#pragma once

#include <vek/core/VFPtrInterface.h>

#include <compare>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace Vek {

class VekType;

class VEK_EXPORT String8 {
 public:
   using IteratorConst = char const*;

   constexpr String8() noexcept = default;
   String8(std::string_view text);
   String8(char const* text) : String8(std::string_view(text ? text : "")) {}
   String8(std::string const& text) : String8(std::string_view(text)) {}
   String8(String8 const& other) noexcept : state_(other.state_) {
      if (isShared())
         VFPtrInterface::countUp(state_.shared->references);
   }
   String8(String8&& other) noexcept : state_(std::exchange(other.state_, {})) {}
   String8& operator=(String8 other) noexcept {
      std::swap(state_, other.state_);
      return *this;
   }
   ~String8() {
      if (isShared() && VFPtrInterface::countDown(state_.shared->references) == 0)
         destroy(state_.shared);
   }

   bool empty() const noexcept { return size() == 0; }
   std::size_t size() const noexcept { return state_.size; }
   char const* c_str() const noexcept {
      return isShared() ? reinterpret_cast<char const*>(state_.shared + 1) : state_.bytes;
   }
   std::string_view view() const noexcept { return {c_str(), size()}; }
   std::string str() const { return std::string(view()); }
   IteratorConst begin() const noexcept { return c_str(); }
   IteratorConst end() const noexcept { return c_str() + size(); }
   std::uint32_t hash() const noexcept { return state_.hash; }

   friend bool operator==(String8 const& a, String8 const& b) noexcept {
      if (a.hash() != b.hash() || a.size() != b.size())
         return false;
      return a.isShared() ? a.view() == b.view() : std::memcmp(a.state_.bytes, b.state_.bytes, inlineRoom) == 0;
   }
   friend std::strong_ordering operator<=>(String8 const& a, String8 const& b) noexcept {
      return a.view() <=> b.view();
   }

   static constexpr std::string_view fwkTypeName = "Vek::Name";
   static VekType* _fwkType();

 private:
   static constexpr std::size_t inlineRoom = 16;

   /// Followed in memory by the bytes and a zero.
   struct Shared {
      std::uint32_t references;
   };
   struct State {
      std::uint32_t hash;
      std::uint32_t size;
      union {
         char bytes[inlineRoom]; // filled up with zeros
         Shared* shared;
      };
   };

   bool isShared() const noexcept { return size() >= inlineRoom; }
   static void destroy(Shared* shared) noexcept;

   State state_{};
};

/// The name of an entity, an attribute or a type.
using Name = String8;

VEK_EXPORT String8 operator+(String8 const& a, String8 const& b);
/// Writes exactly the string's bytes: no width or fill applies.
VEK_EXPORT std::ostream& operator<<(std::ostream& stream, String8 const& text);

} // namespace Vek
