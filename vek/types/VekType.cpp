#include <vek/types/VekType.h>

#include <map>

namespace Vek {
namespace {

/// Made on first use and never destroyed, so that it serves static initializers and destructors alike.
std::map<Name, VekType const*>& typeTree() {
   static auto* const tree = new std::map<Name, VekType const*>;
   return *tree;
}

} // namespace

VekType::VekType(Name shortName, VekType* enclosingType, VekType* baseType, VekTypeFlags flags)
      : Entity(std::move(shortName)), baseType_(baseType), typeFlags_(flags),
        table_(make<VekTypeAttr>(this, storedName(), this, VekAttr::AttrFlags(), 0)) {
   parentIs(enclosingType);
}

Ptr<Entity> VekType::newEntity(Name const&, Dir*) const {
   throwRangeException("an instance of " + name() + " can't be made by name");
}

void VekType::typeNodeIs(VekType const* type, Name const& qualifiedName) {
   typeTree()[qualifiedName] = type;
}

VekType const* VekType::typeNode(Name const& qualifiedName) {
   auto const found = typeTree().find(qualifiedName);
   return found == typeTree().end() ? nullptr : found->second;
}

void VekType::typeFlagsDoEmbeddedWriteConstraints() const {
   VEK_ASSERT(isValue_ || !(typeFlags_.first & VekTypeFlags::enumeration));
}

VekAttr const* VekType::attribute(AttributeId id) const {
   for (auto const& attr : attributes_)
      if (attr->id() == id)
         return table_->attr(attr->name()).ptr(); // a later one may have replaced it
   return nullptr;
}

void VekType::attributeQEnq(Ptr<VekAttr> const& attr) {
   attributes_.push_back(attr);
   table_->attrIs(attr);
}

VekType* VekType::keepForever(Ptr<VekType> const& type) {
   type->isNondestructingIs(true);
   if (type->baseType_)
      type->baseType_->derivedTypeQEnq(type);
   return type.ptr();
}

} // namespace Vek
