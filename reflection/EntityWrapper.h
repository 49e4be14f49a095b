// X::GenericIf_: the wrapper of an entity type. It keeps no copy of any attribute.
//
// It serves X's own attributes and hands every other id to its base, which is the wrapper of X's base type or
// the framework's. Names, typed access and copies need only the descriptor, so the framework answers those.
#pragma once

#include <reflection/AttributeOps.h>
#include <reflection/Callbacks.h>
#include <reflection/MapIterator.h>

namespace Hardware::Mdio {

template <class X>
class EntityWrapper
      : public Layered<Reflection::WrapperCallbacks, Reflection::Reporter<X>, Reflection::OwnNotifying<X>> {
   using Base = Layered<Reflection::WrapperCallbacks, Reflection::Reporter<X>, Reflection::OwnNotifying<X>>;
   using GenericIf = Vek::GenericIf;
   using Collections = AttributesOf<X, Kind::Collection>;

 public:
   using GenericIf_Adapter_ = Reflection::Adapter<X>;

   /// The entity may be null.
   EntityWrapper(Vek::Ptr<X> const& entity, bool isConst) : Base(entity, isConst) {
      this->notifieeIs(GenericIf_Adapter_::GenericIf_Adapter_Is(entity, this));
   }

   /// Wraps a new root, made from a list that holds its name.
   static Vek::Ptr<GenericIf> genericIfListConstructor(Vek::Ptr<GenericIf const> const& list) {
      auto const [name] = Reflection::unwrapArguments(typename X::Description::Constructor(), list.ptr(),
                                                      Vek::shortNameOf(X::fwkTypeName));
      return Vek::wrap(X::_fwkType()->newEntity(name, nullptr));
   }

   X const* obj() const { return this->rawEntity(); }
   X* obj() { return this->rawEntity(); }
   Vek::VekType* type() const override { return X::_fwkType(); }

   Vek::Ptr<GenericIf> attributeOp(GenericIf::AttributeOp const& op, Vek::Ptr<GenericIf const> const& index,
                                   Vek::Ptr<GenericIf> const& value) override {
      this->checkConst(op.op);
      Vek::Ptr<GenericIf> result;
      bool const own = withAttribute(OwnAttributes<X>(), op.id, [&]<class A>(A) {
         result = Reflection::perform<A>(static_cast<X&>(this->requireEntity()),
                                         {op.op, index.ptr(), value.ptr(), this->isConst()});
      });
      return own ? std::move(result) : Base::attributeOp(op, index, value);
   }

   GenericIf::AttributeIteratorConst attributeIteratorConst(Vek::AttributeId id) const override {
      std::unique_ptr<GenericIf::CollectionIterator> at;
      if (withAttribute(Collections(), id,
                        [&]<class A>(A) { at = std::make_unique<Reflection::MapIterator<A>>(obj()); }))
         return {*this, id, std::move(at)};
      return Base::attributeIteratorConst(id);
   }

   GenericIf::AttributeIteratorConst
   attributeIteratorKeyConst(Vek::AttributeId id, Vek::Ptr<GenericIf const> const& key) const override {
      std::unique_ptr<GenericIf::CollectionIterator> at;
      if (withAttribute(Collections(), id, [&]<class A>(A) {
             at = std::make_unique<Reflection::MapIterator<A>>(obj(), Reflection::unwrapKey<A>(key.ptr()));
          }))
         return {*this, id, std::move(at)};
      return Base::attributeIteratorKeyConst(id, key);
   }
};

} // namespace Hardware::Mdio
