// An immutable, shared string of bytes. A copy costs a count, and the hash is computed once.
//
// Copies may be used from different threads while VFPtrInterface::enableThreadSafePointers is set.
#pragma once

#include <vek/core/VFPtrInterface.h>

#include <compare>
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
   String8(String8 const& other) noexcept : shared_(other.shared_) {
      if (shared_)
         VFPtrInterface::countUp(shared_->references);
   }
   String8(String8&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
   String8& operator=(String8 other) noexcept {
      std::swap(shared_, other.shared_);
      return *this;
   }
   ~String8() {
      if (shared_ && VFPtrInterface::countDown(shared_->references) == 0)
         destroy(shared_);
   }

   bool empty() const noexcept { return !shared_; }
   std::size_t size() const noexcept { return shared_ ? shared_->size : 0; }
   char const* c_str() const noexcept { return shared_ ? reinterpret_cast<char const*>(shared_ + 1) : ""; }
   std::string_view view() const noexcept { return {c_str(), size()}; }
   std::string str() const { return std::string(view()); }
   IteratorConst begin() const noexcept { return c_str(); }
   IteratorConst end() const noexcept { return c_str() + size(); }
   std::uint32_t hash() const noexcept { return shared_ ? shared_->hash : 0; }

   friend bool operator==(String8 const& a, String8 const& b) noexcept {
      return a.shared_ == b.shared_ || (a.hash() == b.hash() && a.view() == b.view());
   }
   friend std::strong_ordering operator<=>(String8 const& a, String8 const& b) noexcept {
      return a.view() <=> b.view();
   }

   static constexpr std::string_view fwkTypeName = "Vek::Name";
   static VekType* _fwkType();

 private:
   /// Followed in memory by the bytes and a zero.
   struct Shared {
      std::uint32_t references;
      std::uint32_t hash;
      std::uint32_t size;
   };
   static void destroy(Shared* shared) noexcept;

   Shared* shared_ = nullptr; // null exactly when the string is empty
};

/// The name of an entity, an attribute or a type.
using Name = String8;

VEK_EXPORT String8 operator+(String8 const& a, String8 const& b);
/// Writes exactly the string's bytes: no width or fill applies.
VEK_EXPORT std::ostream& operator<<(std::ostream& stream, String8 const& text);

} // namespace Vek
