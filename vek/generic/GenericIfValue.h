// The wrapper of a value of type T: it holds a copy. As it stands it has no attributes, which serves the
// built-in and the platform's types.
#pragma once

#include <vek/core/Text.h>
#include <vek/generic/Wrap.h>
#include <vek/types/PlainType.h>

namespace Vek {

template <class T>
class GenericIfValue : public GenericIf {
 public:
   GenericIfValue(T value, bool isConst) : GenericIf(isConst), value_(std::move(value)) {
      NotifieeConst::isRegisteredNotifieeIs(true);
   }

   VekType* type() const override { return typeOf<T>(); }
   void* voidPtrIs(Ptr<VekType const> const& type) const override {
      if (type != typeOf<T>())
         throwTypeException(typeOf<T>()->name());
      return const_cast<T*>(&value_);
   }
   String8 strRep() const override { return valueToStrep(value_); }
   using GenericIf::clone;
   Ptr<GenericIf> clone() override { return wrap(value_, isConst()); }

   T const& val() const { return value_; }
   /// Replaces the copy, even in a const wrapper.
   void valIs(T value) { value_ = std::move(value); }

 private:
   T value_;
};

/// The T at an address; null stands for the zero value.
template <class T>
T valueAt(void const* address) {
   return address ? *static_cast<T const*>(address) : T();
}

template <class T>
Ptr<GenericIf> ValueType<T>::genericIf(void const* value, bool isConst) const {
   return make<GenericIfValue<T>>(valueAt<T>(value), isConst);
}

template <class T>
Ptr<GenericIf> ValueType<T>::genericIf(String8 const& text, bool isConst) const {
   return make<GenericIfValue<T>>(strepToValue<T>(text), isConst);
}

} // namespace Vek
