// How the framework's descriptors make wrappers.
#include <vek/generic/EntityPath.h>
#include <vek/generic/GenericIfEntity.h>
#include <vek/generic/GenericIfValue.h>

namespace Vek {
namespace {

/// The wrapper of an entity that has no attributes of its own, and so no changes to report.
class PlainEntityWrapper final : public GenericIfEntity {
 public:
   PlainEntityWrapper(VekType const& type, PtrInterface* object, bool isConst)
         : GenericIfEntity(nullptr, isConst), type_(const_cast<VekType*>(&type)) {
      notifierIs(object);
   }

   VekType* type() const override { return type_; }

 private:
   VekType* type_;
};

} // namespace

// A descriptor without its own version of one of these overloads ends up here, and the exception
// carries the type's name.
Ptr<GenericIf> VekType::genericIf(void const*, bool) const {
   GenericIf::throwTypeException(name());
}

Ptr<GenericIf> VekType::genericIf(GenericIf const*, bool) const {
   GenericIf::throwTypeException(name());
}

Ptr<GenericIf> VekType::genericIf(String8 const&, bool) const {
   GenericIf::throwTypeException(name());
}

// Without this overload a C string would go to the `void const*` one, since a pointer conversion
// ranks above the constructor of String8.
Ptr<GenericIf> VekType::genericIf(char const* text, bool isConst) const {
   return genericIf(String8(text), isConst);
}

Ptr<GenericIf> VekType::genericIf_(PtrInterface*, bool) const {
   GenericIf::throwTypeException(name());
}

// The object's own descriptor makes the wrapper, so its dynamic type decides.
Ptr<GenericIf> VekType::genericIf(PtrInterface* object, bool isConst) {
   return object ? object->fwkType()->genericIf_(object, isConst) : nullptr;
}

// The cast only lets both overloads share one path; `true` keeps the wrapper const.
Ptr<GenericIf> VekType::genericIf(PtrInterface const* object) {
   return genericIf(const_cast<PtrInterface*>(object), true);
}

Ptr<GenericIf> EntityType::genericIf(String8 const& path, bool isConst) const {
   TextIterator it = path.begin();
   Ptr<Entity> const entity = sequenceToValueOfPtr(it, path.end(), this);
   // The path is read as one word, so "/a b" stops after "/a" and is refused at column 2.
   requireEndOfText(path, it);
   // A null entity is passed on, not turned into a null wrapper as in the overload for objects.
   return genericIf_(entity.ptr(), isConst);
}

Ptr<GenericIf> EntityType::genericIf_(PtrInterface* object, bool isConst) const {
   return make<PlainEntityWrapper>(*this, object, isConst);
}

template class ValueType<bool>;
template class ValueType<int>;
template class ValueType<unsigned char>;
template class ValueType<unsigned int>;
template class ValueType<String8>;

} // namespace Vek
