// Counted pointers to objects derived from Vek::PtrInterface.
//
//    Vek::Ptr<Bus> bus = Vek::make<Bus>("mdio0");   // adopts the reference that the object is born with
//    Vek::Ptr<Bus> again = bus.ptr();               // takes a count of its own
//
// One Ptr is used from one thread at a time. Different Ptrs to one object may be used from different threads
// while Vek::VFPtrInterface::enableThreadSafePointers is set.
#pragma once

#include <vek/core/Export.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vek {

/// A pointer to a U also points to a T.
template <class U, class T>
concept pointsTo = std::convertible_to<U*, T*>;

template <class T>
class VEK_EXPORT Ptr {
 public:
   using Pointee = T;

   constexpr Ptr() noexcept = default;
   constexpr Ptr(std::nullptr_t) noexcept {}
   [[gnu::always_inline]] Ptr(T* object) noexcept : object_(object) {
      if (object_)
         object_->newRef();
   }
   Ptr(Ptr const& other) noexcept : Ptr(other.object_) {}
   Ptr(Ptr&& other) noexcept : object_(other.release()) {}
   template <pointsTo<T> U>
   Ptr(Ptr<U> const& other) noexcept : Ptr(other.ptr()) {}
   template <pointsTo<T> U>
   Ptr(Ptr<U>&& other) noexcept : object_(other.release()) {}
   [[gnu::always_inline]] ~Ptr() {
      if (object_)
         object_->deleteRef();
   }

   /// The old object is released last, so that whatever its death sets off finds the new one in place.
   Ptr& operator=(Ptr other) noexcept {
      std::swap(object_, other.object_);
      return *this;
   }

   /// Takes over a reference that the caller owns.
   static Ptr adopt(T* object) noexcept {
      Ptr result;
      result.object_ = object;
      return result;
   }
   /// Hands the reference to the caller and becomes null.
   [[nodiscard]] T* release() noexcept { return std::exchange(object_, nullptr); }

   T* ptr() const noexcept { return object_; }
   T* operator->() const noexcept { return object_; }
   T& operator*() const noexcept { return *object_; }
   explicit operator bool() const noexcept { return object_ != nullptr; }

   template <class U>
   bool operator==(Ptr<U> const& other) const noexcept {
      return object_ == other.ptr();
   }
   bool operator==(T const* other) const noexcept { return object_ == other; }
   bool operator<(Ptr const& other) const noexcept { return std::less<T*>()(object_, other.object_); }

 private:
   T* object_ = nullptr;
};

[[noreturn]] VEK_EXPORT void throwNullValidPtr();

/// A counted pointer that refuses null with the range exception "null ValidPtr".
template <class T>
class ValidPtr : public Ptr<T> {
 public:
   template <std::convertible_to<Ptr<T>> From>
   ValidPtr(From&& object) : Ptr<T>(std::forward<From>(object)) {
      if (!this->ptr())
         throwNullValidPtr();
   }
   ValidPtr(ValidPtr const&) = default;
   ValidPtr& operator=(ValidPtr const&) = default;
};

template <class T, class... Arguments>
Ptr<T> make(Arguments&&... arguments) {
   return Ptr<T>::adopt(new T(std::forward<Arguments>(arguments)...));
}

/// The object as a T, or null when it is null or of another type.
template <class T, class From>
T* narrow(From* object) {
   if constexpr (pointsTo<From, T>) {
      return object;
   } else {
      // Nearly every object asked about is exactly a T, which is much cheaper to see than to walk its bases.
      if (object && &typeid(*object) == &typeid(T))
         return static_cast<T*>(object);
      return dynamic_cast<T*>(object);
   }
}

template <class T, class From>
Ptr<T> narrow(Ptr<From> const& object) {
   return narrow<T>(object.ptr());
}

template <class T>
inline constexpr bool isPtr = false;
template <class T>
inline constexpr bool isPtr<Ptr<T>> = true;

} // namespace Vek
