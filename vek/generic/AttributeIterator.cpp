/*
 * Does the iterator's work on behalf of the wrapper that made it: key, member and step reach the
 * collection's own iterator only while that stands on a member.
 */
#include <vek/generic/AttributeIterator.h>

namespace Vek {

bool GenericIf::attributeIterator_nonNull(AttributeIteratorConst const& at) const {
   return at.iterator_ && at.iterator_->nonNull();
}

Ptr<GenericIf> GenericIf::attributeIterator_iterKey(AttributeIteratorConst const& at) const {
   return at ? at.iterator_->key() : nullptr;
}

Ptr<GenericIf> GenericIf::attributeIterator_iterObj(AttributeIteratorConst const& at) const {
   return at ? at.iterator_->member(at.owner_->isConst()) : nullptr;
}

Ptr<GenericIf> GenericIf::attributeIterator_iterInc(AttributeIteratorConst const& at) const {
   if (at)
      at.iterator_->advance();
   return nullptr;
}

std::unique_ptr<GenericIf::CollectionIterator>
GenericIf::attributeIterator_iterClone(AttributeIteratorConst const& at) const {
   return at.iterator_ ? at.iterator_->clone() : nullptr;
}

Ptr<GenericIf> GenericIf::attributeIterator_iterDel(AttributeIteratorConst const& at) const {
   // Possible through a const reference because iterator_ is mutable. Afterwards the place tests
   // false and its copies stand on nothing.
   at.iterator_.reset();
   return nullptr;
}

} // namespace Vek
