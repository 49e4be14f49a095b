// The registry to which a library describes its types as it loads.
//
// A description is a nest of scopes: namespaces, in them types, in them attributes. What it hands over is kept
// in the descriptors, and types() lists those. Used from the thread that loads libraries.
#pragma once

#include <vek/types/VekType.h>

#include <vector>

namespace Vek {

class VEK_EXPORT IntrospectionReactor : public PtrInterface {
 public:
   /// Made on first use and never destroyed.
   static Ptr<IntrospectionReactor> global();

   /// True unless a host says otherwise. A library that loads while it is false registers nothing.
   bool ready() const { return ready_; }
   void readyIs(bool ready) { ready_ = ready; }

   /// The registered types, in the order of registration.
   std::vector<Ptr<VekType const>> const& types() const { return types_; }

   /// Each of these opens a scope, which handleScopeExit() closes.
   void handleNameSpace(char const* name);
   void handleType(Ptr<VekType const> const& type, Ptr<VekType const> const& baseType);
   void handleScopeExit();

   /// Opens and closes the context of an attribute that the open type has entered itself.
   void handleAttr(Ptr<VekAttr> const& attr);
   void handleAttrContextExit();

   /// Makes an attribute and enters it in its type.
   Ptr<VekAttr> defNoninstantiatingAttr(Ptr<VekType> const& owner, Name name, Ptr<VekType> const& valueType,
                                        Ptr<VekType> const& keyType, VekAttr::AttrFlags const& flags,
                                        VekAttr::VekAttrIntrospectionFlags introspectionFlags, AttributeId id);

 private:
   bool ready_ = true;
   std::vector<Ptr<VekType const>> types_;
   std::vector<Name> openScopes_; // fully qualified, the innermost last
   Ptr<VekAttr> openAttr_;
};

} // namespace Vek
