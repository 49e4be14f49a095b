// The descriptor class of each of the fourteen types: X::_Type.
#pragma once

#include <model/internal/Description.h>
#include <vek/types/Builtin.h>

namespace Hardware::Mdio {

template <class X>
concept isRootType = isEntityType<X> && X::Description::isRoot;

template <class V>
class ValueDescriptor : public Vek::VekType {
 public:
   ValueDescriptor() : VekType(Vek::shortNameOf(Vek::typeNameOf<V>), nullptr, nullptr, {}) {}

   // The bodies are in reflection/Factories.h.
   using VekType::genericIf;
   Vek::Ptr<Vek::GenericIf> genericIf(void const* value, bool isConst) const override;
   Vek::Ptr<Vek::GenericIf> genericIf(Vek::GenericIf const* arguments, bool isConst) const override;
   Vek::Ptr<Vek::GenericIf> genericIf(Vek::String8 const& text, bool isConst) const override;
};

template <class X>
class EntityDescriptor : public Vek::VekType {
 public:
   EntityDescriptor() : VekType(Vek::shortNameOf(X::fwkTypeName), nullptr, X::BaseEntity::_fwkType(), {}) {}

   /// A root is made as its factory makes it: the directory is not used.
   Vek::Ptr<Vek::Entity> newEntity(Vek::Name const& name, Vek::Dir* directory) const override {
      if constexpr (isRootType<X>)
         return Vek::make<X>(name);
      else
         return VekType::newEntity(name, directory);
   }

   // The bodies are in attrlog/internal/EntryPoints.h.
   Vek::Ptr<Vek::Entity> newEntity(Vek::Ptr<Vek::NboAttrLog::In> const& in,
                                   Vek::PtrInterface::NotifieeConst::Vek_BitSet, unsigned,
                                   Vek::PtrInterface*) const override;
   void childAttrLogIs(Vek::Ptr<Vek::VekAttr const> const& attr, Vek::Ptr<Vek::PtrInterface> const& child,
                       Vek::Ptr<Vek::NboAttrLog::Out> const& out) const override;

   // The bodies are in reflection/Factories.h.
   using VekType::genericIf;
   Vek::Ptr<Vek::GenericIf> genericIf(Vek::GenericIf const* arguments, bool isConst) const override;
   Vek::Ptr<Vek::GenericIf> genericIf(Vek::String8 const& path, bool isConst) const override;
   Vek::Ptr<Vek::GenericIf> genericIf_(Vek::PtrInterface* object, bool isConst) const override;
};

template <class X>
class Descriptor final : public std::conditional_t<isEntityType<X>, EntityDescriptor<X>, ValueDescriptor<X>> {};

} // namespace Hardware::Mdio
