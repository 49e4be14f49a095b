// The bodies of ModelEntity's and ByteId's operations, for the two sources that instantiate them.
#pragma once

#include <model/internal/Change.h>
#include <model/internal/Descriptor.h>
#include <model/internal/EngineDescriptions.h>
#include <model/internal/StartUp.h>

namespace Hardware::Mdio {

/// X's descriptor, made on first use. There is no lock: start-up has made them all before a host's threads run.
template <class X>
Vek::VekType* descriptorOf() {
   static Vek::VekType* descriptor = nullptr;
   if (!descriptor) {
      // Registration asks for every descriptor of its model, so it may come back here and make this one.
      if (anyOf(EngineTypes(), []<class T>(std::type_identity<T>) { return std::same_as<T, X>; }))
         vekInitQerlinAccel();
      else
         vekInitQerlin();
      if (!descriptor)
         descriptor = Vek::VekType::keepForever(Vek::make<Descriptor<X>>());
   }
   return descriptor;
}

template <class V>
Vek::VekType* ByteId<V>::_fwkType() {
   return descriptorOf<V>();
}

template <class X, class Base>
Vek::VekType* ModelEntity<X, Base>::_fwkType() {
   return descriptorOf<X>();
}

template <class X, class Base>
Vek::VekType* ModelEntity<X, Base>::fwkType() const {
   return _fwkType();
}

template <class X, class Base>
Vek::String8 ModelEntity<X, Base>::attributeString(Vek::AttributeId id) const {
   std::string_view name;
   if (withAttribute(OwnAttributes<X>(), id, [&]<class A>(A) { name = A::name; }))
      return name;
   return Base::attributeString(id);
}

template <class X, class Base>
void ModelEntity<X, Base>::tearDown() noexcept {
   X& entity = static_cast<X&>(*this);
   forEach(AttributesOf<X, Kind::Owning>(), [&]<class A>(A) { removeAll<A>(entity, OnFailure::goOn); });
   if constexpr (!hasModelBase<X>)
      this->unlinkObservers();
   forEach(reversed(OwnAttributes<X>()), [&]<class A>(A) {
      if constexpr (isA<A, Kind::Collection>) // with any members that observers have added meanwhile
         (entity.*A::storage).clear(disown<A>);
      else if constexpr (isA<A, Kind::Scalar> && Vek::isPtr<typename A::Value>)
         entity.*A::storage = nullptr;
   });
}

} // namespace Hardware::Mdio
