// The descriptors of the framework's own types.
#include <vek/types/PlainType.h>

namespace Vek {
namespace {

VekType* makeEntityType() {
   auto const type = make<EntityType>("Entity", PtrInterface::_fwkType());
   using namespace AttrFlag;
   constexpr auto flags = readable | frameworkState | visible;
   type->attributeQEnq(make<VekAttr>(type.ptr(), "name", Name::_fwkType(), flags | fixed, AttrId::name));
   type->attributeQEnq(make<VekAttr>(type.ptr(), "parent", type.ptr(), flags | entityValued, AttrId::parent));
   return completePlainType(type, "Vek::Entity", sizeof(Entity));
}

/// A lookup by name finds these whether or not anything has asked for them before.
[[gnu::constructor]] void enterFrameworkTypes() {
   Entity::_fwkType();
   typeOf<bool>();
   typeOf<int>();
   typeOf<unsigned char>();
   typeOf<unsigned int>();
}

} // namespace

VekType* completePlainType(Ptr<VekType> const& type, Name const& qualifiedName, unsigned size) {
   type->sizeIs(size);
   type->hasGenericIfSupportIs(true);
   if (VekType const* const base = type->baseType())
      for (auto const& attr : base->attributeQ())
         type->attributeQEnq(attr->inheritedAttr(type));
   VekType::typeNodeIs(type.ptr(), qualifiedName);
   return VekType::keepForever(type);
}

VekType* PtrInterface::_fwkType() {
   static VekType* const type =
         completePlainType(make<VekType>("PtrInterface", nullptr, nullptr, VekType::VekTypeFlags()),
                           "Vek::PtrInterface", sizeof(PtrInterface));
   return type;
}

VekType* PtrInterface::fwkType() const {
   return _fwkType();
}

VekType* Entity::_fwkType() {
   static VekType* const type = makeEntityType();
   return type;
}

VekType* Entity::fwkType() const {
   return _fwkType();
}

VekType* String8::_fwkType() {
   return plainType<String8, ValueType<String8>>();
}

template <class T>
VekType* Builtin<T>::_fwkType() {
   return plainType<T, ValueType<T>>();
}

template struct Builtin<bool>;
template struct Builtin<int>;
template struct Builtin<unsigned char>;
template struct Builtin<unsigned int>;

} // namespace Vek
