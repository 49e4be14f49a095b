/*
 * Answers operations on the attributes common to entities and passes the rest to GenericIf. The
 * entity is kept as the notifier that GenericIf holds, so rewrapping and listening go through the
 * same link. attributeOp() fixes which exception wins: a change through a const wrapper is refused
 * first, then a missing entity, then an index or an unsupported operation.
 */
#include <vek/generic/GenericIfEntity.h>

#include <vek/core/Text.h>
#include <vek/generic/Wrap.h>

namespace Vek {
namespace {

/// The attribute that holds the entity's key: the constructor parameter of the key's type. Null for a type that
/// registers no key.
VekAttr const* keyParameterOf(VekType const& type) {
   VekAttr const* const key = type.attribute(AttrId::fwkKey);
   if (!key)
      return nullptr;
   // The match is by value type, and the first fit wins: with parameters (Name, unsigned) and an
   // unsigned key, it is the second one's attribute. A parameter without an attribute is passed
   // over.
   for (Name const& name : type.constructorArgNameQ()) {
      auto const parameter = type.type_Attr()->attr(name);
      if (parameter && parameter->valueType() == key->valueType())
         return parameter.ptr();
   }
   return nullptr;
}

} // namespace

GenericIfEntity::GenericIfEntity(Ptr<Entity> const& entity, bool isConst) : GenericIf(isConst) {
   // The qualified call bypasses the override below, which needs type(), still pure virtual while
   // this base is being constructed.
   GenericIf::notifierIs(entity);
}

void GenericIfEntity::notifierIs(Ptr<PtrInterface const> const& notifier) {
   bool const fits = notifier && notifier->fwkType()->isKindOf(type());
   GenericIf::notifierIs(fits ? notifier : nullptr);
}

void* GenericIfEntity::voidPtrIs(Ptr<VekType const> const& type) const {
   // This tests the wrapper's type, not the entity, so a wrapper without an entity passes and
   // yields null.
   if (!this->type()->isKindOf(type.ptr()))
      throwTypeException(this->type()->name());
   return const_cast<Entity*>(obj());
}

String8 GenericIfEntity::strRep() const {
   return valueToStrepOfRawPtr(obj());
}

Ptr<GenericIf> GenericIfEntity::clone() {
   return type()->genericIf_(obj(), isConst());
}

Ptr<GenericIf> GenericIfEntity::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                                            Ptr<GenericIf> const& value) {
   checkConst(op.op);
   auto const checkedEntity = [&](std::string_view name) -> Entity& {
      Entity& entity = requireEntity();
      checkScalarOp(name, op.op, index.ptr(), op.id == AttrId::isNondestructing);
      return entity;
   };
   switch (op.id) {
   case AttrId::name:
      return wrap(checkedEntity("name").name(), isConst());
   case AttrId::parent:
      return wrap(checkedEntity("parent").parent(), isConst());
   case AttrId::vekHasAttrLogInterface:
      return wrap(checkedEntity("vekHasAttrLogInterface").vekHasAttrLogInterface(), isConst());
   case AttrId::isNondestructing: {
      Entity& entity = checkedEntity("isNondestructing");
      if (op.op == AttributeOp::get)
         return wrap(entity.isNondestructing(), isConst());
      // The argument is unwrapped before the setter runs, so a null or mistyped value raises and
      // leaves the entity unchanged.
      entity.isNondestructingIs(unwrapArgument<bool>(value.ptr(), "isNondestructing"));
      return nullptr;
   }
   case AttrId::fwkKey:
      if (VekAttr const* const parameter = keyParameterOf(*type())) {
         // Called for its checks alone, so that a refusal names fwkKey and not the parameter.
         checkedEntity("fwkKey");
         // The virtual call lets the derived wrapper answer for its own attribute.
         return attributeOp({parameter->id(), AttributeOp::get});
      }
   }
   return GenericIf::attributeOp(op, index, value);
}

} // namespace Vek
