// Descriptors of types that have no attributes to register: the framework's own and the platform's.
//
//    Vek::VekType* CellId::_fwkType() { return Vek::plainType<CellId, Vek::ValueType<CellId>>(); }
#pragma once

#include <vek/types/Builtin.h>

namespace Vek {

/// The descriptor class of a value type T.
template <class T>
class ValueType : public VekType {
 public:
   ValueType() : VekType(shortNameOf(typeNameOf<T>), nullptr, nullptr, {}) { isValueIs(true); }

   // The bodies are in vek/generic/GenericIfValue.h.
   using VekType::genericIf;
   Ptr<GenericIf> genericIf(void const* value, bool isConst) const override;
   Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const override;
};

/// The descriptor class of an entity type whose wrapper has only what every entity has.
class VEK_EXPORT EntityType : public VekType {
 public:
   EntityType(Name shortName, VekType* baseType) : VekType(std::move(shortName), nullptr, baseType, {}) {
      isEntityIs(true);
   }

   using VekType::genericIf;
   Ptr<GenericIf> genericIf(String8 const& path, bool isConst) const override;
   Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const override;
};

/// Gives a new descriptor its size and its base's attributes, and enters it in the type tree.
VEK_EXPORT VekType* completePlainType(Ptr<VekType> const& type, Name const& qualifiedName, unsigned size);

/// T's descriptor, made on first use. Call it from one library only, the one that defines T.
template <class T, class Descriptor>
VekType* plainType() {
   static VekType* const type = completePlainType(make<Descriptor>(), typeNameOf<T>, sizeof(T));
   return type;
}

} // namespace Vek
