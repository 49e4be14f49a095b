// How the model's descriptors make wrappers. Each model's source instantiates these for its types, with the
// macros at the end.
#pragma once

#include <model/internal/Descriptor.h>
#include <reflection/EntityWrapper.h>
#include <reflection/ValueWrapper.h>
#include <vek/generic/EntityPath.h>

namespace Hardware::Mdio {

// Makes a wrapper from each of three sources: an existing object, an argument list or text. A
// value is wrapped as a copy, whereas an entity's wrapper refers to the entity itself. For
// entities, a path and a pointer both end in genericIf_, while a list makes a new root. The macros
// below generate these functions for one type at a time.
template <class V>
Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(void const* value, bool isConst) const {
   return Vek::make<ValueWrapper<V>>(Vek::valueAt<V>(value), isConst);
}

template <class V>
Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(Vek::GenericIf const* arguments, bool isConst) const {
   // An enumeration has no member GenericIf_, so the test must be made at compile time: the other
   // branch would not compile for Clause. For an identifier, an empty list gives 0 and a second
   // item is refused.
   if constexpr (std::is_enum_v<V>)
      return VekType::genericIf(arguments, isConst);
   else
      return V::GenericIf_::genericIfListConstructor(arguments);
}

template <class V>
Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(Vek::String8 const& text, bool isConst) const {
   return Vek::make<ValueWrapper<V>>(Vek::strepToValue<V>(text), isConst);
}

template <class X>
Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf(Vek::GenericIf const* arguments, bool isConst) const {
   // Only a root can be made from its name alone; any other type leaves the list to the base
   // descriptor.
   if constexpr (isRootType<X>)
      return X::GenericIf_::genericIfListConstructor(arguments);
   else
      return VekType::genericIf(arguments, isConst);
}

template <class X>
Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf(Vek::String8 const& path, bool isConst) const {
   // The temporary Ptr holds the entity until the whole expression ends, so genericIf_ can take a
   // raw pointer.
   return genericIf_(Vek::strepToValue<Vek::Ptr<X>>(path).ptr(), isConst);
}

template <class X>
Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf_(Vek::PtrInterface* object, bool isConst) const {
   // The wrapper's constructor also links an observer to the entity, so each call adds one.
   return Vek::make<typename X::GenericIf_>(Vek::narrow<X>(object), isConst);
}

} // namespace Hardware::Mdio

// Member by member, since the descriptors' other operations are instantiated elsewhere.

#define QERLIN_REFLECT_VALUE(V)                                                                                \
   template Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(void const*, bool) const;                   \
   template Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(Vek::GenericIf const*, bool) const;         \
   template Vek::Ptr<Vek::GenericIf> ValueDescriptor<V>::genericIf(Vek::String8 const&, bool) const

/// Comes after the callbacks of X's attributes.
#define QERLIN_REFLECT_ENTITY(X)                                                                               \
   template Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf(Vek::GenericIf const*, bool) const;        \
   template Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf(Vek::String8 const&, bool) const;          \
   template Vek::Ptr<Vek::GenericIf> EntityDescriptor<X>::genericIf_(Vek::PtrInterface*, bool) const
