// The generic iterator over the collection A.
#pragma once

#include <reflection/AttributeOps.h>
#include <vek/generic/AttributeIterator.h>

namespace Hardware::Mdio::Reflection {

template <isA<Kind::Collection> A>
class MapIterator final : public GenericIf::CollectionIterator {
 public:
   using Owner = typename A::Owner;

   /// Stands on the first member. Without an owner it stands on nothing.
   explicit MapIterator(Owner const* owner) : owner_(owner) {
      if (owner)
         at_ = mapOf<A>(*owner).begin();
   }
   /// Stands on the key, if it is there.
   MapIterator(Owner const* owner, typename A::Key const& key) : owner_(owner) {
      if (owner)
         at_ = mapOf<A>(*owner).iteratorAt(key);
   }

   bool nonNull() const override { return bool(at_); }
   std::unique_ptr<CollectionIterator> clone() const override { return std::make_unique<MapIterator>(*this); }
   Ptr<GenericIf> key() const override { return Vek::wrap(at_.key(), true); }
   Ptr<GenericIf> member(bool isConst) const override { return Vek::wrap(at_.value(), isConst); }
   void advance() override { ++at_; }

 private:
   Ptr<Owner const> owner_; // keeps the map alive, whatever the wrapper is given meanwhile
   typename A::Map::Iterator at_;
};

} // namespace Hardware::Mdio::Reflection
