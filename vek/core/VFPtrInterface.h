// The reference word of a counted object.
//
//    bit 31       marked for deletion
//    bit 30       dying: the last reference has gone and the object is being taken apart
//    bit 29       notification active (observers)
//    bits 24-28   all set: nondestructing
//    bits 0-28    the count
//
// An object is born with one reference, which Vek::make adopts.
#pragma once

#include <vek/core/Export.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Vek {

class VEK_EXPORT VFPtrInterface {
 public:
   /// While set, the counts of objects and of shared strings change atomically. Set it before starting threads.
   static bool enableThreadSafePointers;

   static constexpr std::uint32_t countMask = 0x1fffffff;
   static constexpr std::uint32_t nondestructingBits = 0x1f000000;
   static constexpr std::uint32_t notificationActiveBit = 1u << 29;
   static constexpr std::uint32_t dyingBit = 1u << 30;
   static constexpr std::uint32_t markedForDeletionBit = 1u << 31;

   static void* operator new(std::size_t size) { return ::operator new(size); }
   static void operator delete(void* object, std::size_t) noexcept { ::operator delete(object); }

   VFPtrInterface(VFPtrInterface const&) = delete;
   VFPtrInterface& operator=(VFPtrInterface const&) = delete;

   // Counting is a few instructions on every path of the library; a call would cost more than the work.
   [[gnu::always_inline]] void newRef() const noexcept { countUp(word_); }
   [[gnu::always_inline]] void deleteRef() const noexcept {
      // With the dying bit inside the mask, a reference taken to a dying object can't delete it again.
      if ((countDown(word_) & (countMask | dyingBit)) == 0) [[unlikely]]
         const_cast<VFPtrInterface*>(this)->handleZeroRef();
   }

   std::uint32_t referenceWord() const noexcept {
      return std::atomic_ref(word_).load(std::memory_order_relaxed);
   }
   std::uint32_t references() const noexcept { return referenceWord() & countMask; }

   /// Change a count as the switch demands; countDown returns the new value.
   [[gnu::always_inline]] static void countUp(std::uint32_t& count) noexcept {
      if (enableThreadSafePointers) [[unlikely]]
         std::atomic_ref(count).fetch_add(1, std::memory_order_relaxed);
      else
         ++count;
   }
   [[gnu::always_inline]] static std::uint32_t countDown(std::uint32_t& count) noexcept {
      if (enableThreadSafePointers) [[unlikely]]
         return std::atomic_ref(count).fetch_sub(1, std::memory_order_acq_rel) - 1;
      return --count;
   }

 protected:
   explicit VFPtrInterface(std::uint32_t bits) noexcept : word_(bits | 1) {}
   virtual ~VFPtrInterface() = default;

   virtual void handleZeroRef() noexcept = 0;

   bool hasReferenceBits(std::uint32_t bits) const noexcept { return (referenceWord() & bits) == bits; }
   void referenceBitsIs(std::uint32_t bits, bool on) const noexcept {
      if (enableThreadSafePointers) [[unlikely]]
         on ? std::atomic_ref(word_).fetch_or(bits) : std::atomic_ref(word_).fetch_and(~bits);
      else
         word_ = on ? word_ | bits : word_ & ~bits;
   }

 private:
   mutable std::uint32_t word_;
};

} // namespace Vek
