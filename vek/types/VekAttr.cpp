#include <vek/types/VekAttr.h>

#include <vek/types/VekType.h>

namespace Vek {

VekAttr::VekAttr(VekType* owner, Name name, VekType* valueType, AttrFlags flags, AttributeId id)
      : owner_(owner) {
   definition_.name = std::move(name);
   definition_.id = id;
   definition_.flags = flags;
   definition_.valueType = valueType;
}

Ptr<VekAttr> VekAttr::inheritedAttr(Ptr<VekType> const& derived) const {
   auto copy = make<VekAttr>(derived.ptr(), name(), valueType(), flags(), id());
   copy->definition_ = definition_;
   return copy;
}

Ptr<VekAttr> VekAttr::attrIs(Name name, Ptr<VekType> const& valueType, VekAttr* keyAttr, VekAttr* valAttr,
                             AttrFlags const& flags, AttributeId id) {
   auto attr = make<VekAttr>(owner_, std::move(name), valueType.ptr(), flags, id);
   attr->definition_.keyAttr = keyAttr;
   attr->definition_.valAttr = valAttr;
   attrIs(attr);
   return attr;
}

void VekAttr::attrIs(Ptr<VekAttr> const& attr) {
   attrDel(attr->name());
   table_.insert(attr);
}

} // namespace Vek
