/*
 * Registers the argument list as a value type, prints it, and checks lists for ArgumentReader,
 * whose users read the arguments in order and then call requireEnd().
 */
#include <vek/generic/List.h>

namespace Vek {
namespace {

class ListType : public VekType {
 public:
   ListType() : VekType(shortNameOf(GenericIf::List::fwkTypeName), nullptr, nullptr, {}) { isValueIs(true); }

   using VekType::genericIf;
   Ptr<GenericIf> genericIf(void const* list, bool isConst) const override {
      return make<GenericIf::List_>(valueAt<GenericIf::List>(list), isConst);
   }
};

/// A lookup by name finds it whether or not anything has asked for it before.
[[gnu::constructor]] void enterListType() {
   // Runs at load time, before main() when linked into the program.
   GenericIf::List::_fwkType();
}

} // namespace

VekType* GenericIf::List::_fwkType() {
   return plainType<List, ListType>();
}

String8 valueToStrep(GenericIf::List const& list) {
   std::string text;
   for (auto const& argument : list)
      text.append(text.empty() ? "" : ", ").append(argument ? argument->strRep().view() : "null");
   return "(" + text + ")";
}

ArgumentReader::ArgumentReader(GenericIf const* list) {
   if (!narrow<GenericIf::List_ const>(list))
      GenericIf::throwTypeException("Vek::GenericIf::List_");
   // Reading from a copy keeps the arguments alive even if the wrapper goes away.
   arguments_ = unwrap<GenericIf::List>(*list);
}

void ArgumentReader::requireEnd(std::string_view callee) const {
   if (!atEnd())
      GenericIf::throwUnknownArgException(callee);
}

} // namespace Vek
