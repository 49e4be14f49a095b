// The base of entity wrappers. The entity is the wrapper's notifier; there may be none.
//
// It serves the attributes that every entity has: name, parent, isNondestructing (which can also be set),
// vekHasAttrLogInterface, and fwkKey where the type registers it.
#pragma once

#include <vek/generic/GenericIf.h>

namespace Vek {

class VEK_EXPORT GenericIfEntity : public GenericIf {
 public:
   Entity const* obj() const { return static_cast<Entity const*>(rawNotifier()); }
   Entity* obj() { return const_cast<Entity*>(std::as_const(*this).obj()); }
   /// Wraps another entity. An object that is not of the wrapper's type counts as null.
   void notifierIs(Ptr<PtrInterface const> const& notifier) override;

   /// The entity, or null. An entity type has Vek::Entity for its first base, so one address serves for all.
   void* voidPtrIs(Ptr<VekType const> const& type) const override;
   /// The entity's full name, or "null".
   String8 strRep() const override;
   using GenericIf::clone;
   Ptr<GenericIf> clone() override;
   /// Without an entity, every attribute raises the type exception with the type's short name.
   Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index = nullptr,
                              Ptr<GenericIf> const& value = nullptr) override;

 protected:
   GenericIfEntity(Ptr<Entity> const& entity, bool isConst);

   Entity& requireEntity() {
      if (!obj())
         throwTypeException(type()->name());
      return *obj();
   }
};

} // namespace Vek
