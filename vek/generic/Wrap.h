// From a C++ value or entity to its wrapper, and back.
//
//    Vek::Ptr<Vek::GenericIf> offset = Vek::wrap(0x4000u);
//    unsigned number = Vek::unwrap<unsigned>(*offset);
#pragma once

#include <vek/generic/GenericIf.h>
#include <vek/types/Builtin.h>

namespace Vek {

/// Wraps a copy of a value, or the entity of a Ptr. No entity gives null, and a const entity a const wrapper.
template <class T>
Ptr<GenericIf> wrap(T const& value, bool isConst = false) {
   if constexpr (!isPtr<T>)
      return typeOf<T>()->genericIf(static_cast<void const*>(&value), isConst);
   else if constexpr (std::is_const_v<typename T::Pointee>)
      return VekType::genericIf(value.ptr());
   else
      return VekType::genericIf(static_cast<PtrInterface*>(value.ptr()), isConst);
}

/// A copy of the wrapped value, or a Ptr to the wrapped entity. Raises the type exception for another type.
template <class T>
T unwrap(GenericIf const& wrapper) {
   void* const address = wrapper.voidPtrIs(typeOf<T>());
   if constexpr (isPtr<T>)
      return static_cast<typename T::Pointee*>(static_cast<Entity*>(address));
   else
      return *static_cast<T const*>(address);
}

/// The same for what an operation was given, which may be null. That stands for no entity; in place of a value
/// it raises the type exception with `name`.
template <class T>
T unwrapArgument(GenericIf const* wrapper, [[maybe_unused]] std::string_view name) {
   if (wrapper)
      return unwrap<T>(*wrapper);
   if constexpr (isPtr<T>)
      return nullptr;
   else
      GenericIf::throwTypeException(name);
}

} // namespace Vek
