#include <vek/types/IntrospectionReactor.h>

namespace Vek {

Ptr<IntrospectionReactor> IntrospectionReactor::global() {
   static IntrospectionReactor* const reactor = make<IntrospectionReactor>().release();
   return reactor;
}

void IntrospectionReactor::handleNameSpace(char const* name) {
   openScopes_.push_back(openScopes_.empty() ? Name(name) : openScopes_.back() + "::" + name);
}

void IntrospectionReactor::handleType(Ptr<VekType const> const& type, Ptr<VekType const> const& baseType) {
   VEK_ASSERT(baseType == type->baseType());
   type->scopeIs(openScopes_.empty() ? Name() : openScopes_.back());
   types_.push_back(type);
   handleNameSpace(type->name().c_str());
}

void IntrospectionReactor::handleScopeExit() {
   VEK_ASSERT(!openScopes_.empty() && !openAttr_);
   openScopes_.pop_back();
}

void IntrospectionReactor::handleAttr(Ptr<VekAttr> const& attr) {
   VEK_ASSERT(!openAttr_ && !types_.empty() && types_.back() == attr->owner());
   openAttr_ = attr;
}

void IntrospectionReactor::handleAttrContextExit() {
   VEK_ASSERT(openAttr_);
   openAttr_ = nullptr;
}

Ptr<VekAttr> IntrospectionReactor::defNoninstantiatingAttr(
      Ptr<VekType> const& owner, Name name, Ptr<VekType> const& valueType, Ptr<VekType> const& keyType,
      VekAttr::AttrFlags const& flags, VekAttr::VekAttrIntrospectionFlags introspectionFlags, AttributeId id) {
   auto attr = make<VekAttr>(owner.ptr(), std::move(name), valueType.ptr(), flags, id);
   attr->keyTypeIs(keyType.ptr());
   attr->introspectionFlagsIs(introspectionFlags);
   owner->attributeQEnq(attr);
   return attr;
}

} // namespace Vek
