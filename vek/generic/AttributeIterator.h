// A place in one collection of a wrapped entity.
//
//    for (auto at = node->attributeIteratorConst(node->attributeId("device")); at; ++at)
//       std::cout << at.key()->strRep() << " is " << at.obj()->strRep() << "\n";
//
// It walks in the collection's own order and survives any change (vek/core/HashMap.h). It holds its wrapper,
// the entity and the member that it stands on, and frees what it needs to. A copy moves on its own.
#pragma once

#include <vek/generic/GenericIf.h>

namespace Vek {

/// What a wrapper supplies for each of its collections.
class VEK_EXPORT GenericIf::CollectionIterator {
 public:
   virtual ~CollectionIterator() = default;

   virtual bool nonNull() const = 0;
   virtual std::unique_ptr<CollectionIterator> clone() const = 0;
   // These are asked only while it stands on a member.
   virtual Ptr<GenericIf> key() const = 0;
   virtual Ptr<GenericIf> member(bool isConst) const = 0;
   virtual void advance() = 0;
};

class VEK_EXPORT GenericIf::AttributeIteratorConst {
 public:
   /// Without a collection iterator it stands on nothing.
   AttributeIteratorConst(GenericIf const& owner, AttributeId attribute,
                          std::unique_ptr<CollectionIterator> iterator)
         : owner_(&owner), attribute_(attribute), iterator_(std::move(iterator)) {}
   AttributeIteratorConst(AttributeIteratorConst const& other)
         : AttributeIteratorConst(*other.owner_, other.attribute_,
                                  other.owner_->attributeIterator_iterClone(other)) {}
   AttributeIteratorConst& operator=(AttributeIteratorConst other) noexcept {
      std::swap(owner_, other.owner_);
      std::swap(attribute_, other.attribute_);
      std::swap(iterator_, other.iterator_);
      return *this;
   }

   /// The wrapper that made it.
   Ptr<GenericIf const> const& owner() const { return owner_; }
   AttributeId attribute() const { return attribute_; }

   /// Whether it stands on a member.
   explicit operator bool() const { return owner_->attributeIterator_nonNull(*this); }
   /// The key is const, and the member is if the owner is. Both are null on nothing. The key is also null on an
   /// entry whose key is no entity: a map keyed by entities may hold one for null.
   Ptr<GenericIf> key() const { return owner_->attributeIterator_iterKey(*this); }
   Ptr<GenericIf> obj() const { return owner_->attributeIterator_iterObj(*this); }
   /// Does nothing on nothing.
   AttributeIteratorConst& operator++() {
      owner_->attributeIterator_iterInc(*this);
      return *this;
   }

 private:
   friend GenericIf;

   Ptr<GenericIf const> owner_; // never null
   AttributeId attribute_;
   mutable std::unique_ptr<CollectionIterator> iterator_;
};

} // namespace Vek
