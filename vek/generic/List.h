// Argument lists, from which values, root entities and the members of owning collections are made.
//
//    auto arguments = Vek::wrap(Vek::GenericIf::List{Vek::wrap(Vek::Name("system"))});
//    auto topology = topologyType->genericIf(arguments.ptr(), false);
#pragma once

#include <vek/generic/GenericIfValue.h>

#include <vector>

namespace Vek {

/// The arguments in their order. A null one stands for no entity.
class VEK_EXPORT GenericIf::List : public std::vector<Ptr<GenericIf const>> {
 public:
   using vector::vector;

   static constexpr std::string_view fwkTypeName = "Vek::GenericIf::List";
   static VekType* _fwkType();
};

/// As in "('phy0', 3, null)".
VEK_EXPORT String8 valueToStrep(GenericIf::List const& list);

class VEK_EXPORT GenericIf::List_ final : public GenericIfValue<List> {
 public:
   using GenericIfValue::GenericIfValue;
};

/// Takes the arguments from a copy of a list, one by one.
class VEK_EXPORT ArgumentReader {
 public:
   /// Raises the type exception unless the wrapper is a GenericIf::List_.
   explicit ArgumentReader(GenericIf const* list);

   bool atEnd() const { return next_ == arguments_.size(); }
   /// The next argument, for the parameter `name`. A missing one counts as null.
   template <class T>
   T read(std::string_view name) {
      return unwrapArgument<T>(atEnd() ? nullptr : arguments_[next_++].ptr(), name);
   }
   /// Raises the unknown-argument exception, with the name of what was called, if an argument is left.
   void requireEnd(std::string_view callee) const;

 private:
   GenericIf::List arguments_;
   std::size_t next_ = 0;
};

} // namespace Vek
