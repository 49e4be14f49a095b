// A type's descriptor: what the framework knows of the type, and how it makes and wraps its instances.
//
//    Vek::VekType const* type = Vek::VekType::typeNode("Hardware::Mdio::Topology");
//    Vek::Ptr<Vek::Entity> root = type->newEntity("system", nullptr);
//
// There is one descriptor per type and process, compared by identity and never released. Descriptors are filled
// while a library loads and only read afterwards; to share them between threads, set
// VFPtrInterface::enableThreadSafePointers.
#pragma once

#include <vek/core/Entity.h>
#include <vek/types/VekAttr.h>

#include <vector>

namespace Vek {

class Dir;
class GenericIf;

class VEK_EXPORT VekType : public Entity {
 public:
   struct VekTypeFlags {
      /// In the first word.
      static constexpr std::uint32_t enumeration = 0x10;

      std::uint32_t first = 0;
      std::uint32_t second = 0;
   };

   /// The entity's name is the type's short name.
   VekType(Name shortName, VekType* enclosingType, VekType* baseType, VekTypeFlags flags);

   /// Makes a root entity by name. Raises the range exception for a type that is not made that way.
   virtual Ptr<Entity> newEntity(Name const& name, Dir* directory) const;
   /// Makes an entity from the constructor arguments of a new root's record. The last three arguments are those
   /// that its adapter will get. Raises AttrLogEntityException for a type that is not replicated.
   virtual Ptr<Entity> newEntity(Ptr<NboAttrLog::In> const& in, PtrInterface::NotifieeConst::Vek_BitSet flags,
                                 unsigned n, PtrInterface* channelEntry) const;
   /// Announces a member of the owning collection `attr` through its parent's adapter on `out`. Does nothing
   /// for any other attribute, and when the parent does not hold the member or has no adapter there.
   virtual void childAttrLogIs(Ptr<VekAttr const> const& attr, Ptr<PtrInterface> const& child,
                               Ptr<NboAttrLog::Out> const& out) const;

   // Wrappers for the generic interface (vek/generic/GenericIf.h). A type that can't be wrapped in one of these
   // ways raises the type exception with its short name.

   /// Wraps a copy of the value at an address; null stands for the zero value.
   virtual Ptr<GenericIf> genericIf(void const* value, bool isConst) const;
   /// Makes a value or a root entity from a wrapped GenericIf::List. The result is never const.
   virtual Ptr<GenericIf> genericIf(GenericIf const* arguments, bool isConst) const;
   /// Reads a value, or finds an entity by its path. Raises the range exception unless all the text is read.
   virtual Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const;
   /// A string literal is text, not the address of a value.
   Ptr<GenericIf> genericIf(char const* text, bool isConst) const;
   /// Wraps an entity as one of this type. Null, or any other object, gives a wrapper without an entity.
   virtual Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const;
   /// These wrap an entity through its own type, the second as const. Null gives null.
   static Ptr<GenericIf> genericIf(PtrInterface* object, bool isConst);
   static Ptr<GenericIf> genericIf(PtrInterface const* object);

   /// The type tree: every descriptor under its fully qualified name. typeNode() gives null for any other name.
   static void typeNodeIs(VekType const* type, Name const& qualifiedName);
   static VekType const* typeNode(Name const& qualifiedName);

   VekType* baseType() const { return baseType_; }
   /// Whether this is that type or derives from it.
   bool isKindOf(VekType const* type) const { return this == type || (baseType_ && baseType_->isKindOf(type)); }
   std::vector<Ptr<VekType>> const& derivedTypeQ() const { return derivedTypes_; }
   void derivedTypeQEnq(Ptr<VekType> const& derived) { derivedTypes_.push_back(derived); }

   /// The namespaces that the type was registered in, as in "Hardware::Mdio".
   Name const& scope() const { return scope_; }
   void scopeIs(Name scope) const { scope_ = std::move(scope); }
   unsigned size() const { return size_; }
   void sizeIs(unsigned size) { size_ = size; }
   bool isValue() const { return isValue_; }
   void isValueIs(bool isValue) { isValue_ = isValue; }
   bool isEntity() const { return isEntity_; }
   void isEntityIs(bool isEntity) { isEntity_ = isEntity; }
   bool hasGenericIfSupport() const { return hasGenericIfSupport_; }
   void hasGenericIfSupportIs(bool supported) { hasGenericIfSupport_ = supported; }

   VekTypeFlags const& typeFlags() const { return typeFlags_; }
   VekTypeFlags& typeFlags() { return typeFlags_; }
   /// Checks the type flags after a change in place: an enumeration is a value.
   void typeFlagsDoEmbeddedWriteConstraints() const;

   std::vector<Name> const& constructorArgNameQ() const { return constructorArgNames_; }
   void constructorArgNameQEnq(Name name) { constructorArgNames_.push_back(std::move(name)); }
   std::vector<Name> const& constructorArgTypeQ() const { return constructorArgTypes_; }
   void constructorArgTypeQEnq(Name name) { constructorArgTypes_.push_back(std::move(name)); }

   /// Own and inherited attributes by name.
   VekTypeAttr const* type_Attr() const { return table_.ptr(); }
   VekTypeAttr* type_Attr() { return table_.ptr(); }
   /// The same in the order of registration, also those that a later one has replaced in the table.
   std::vector<Ptr<VekAttr>> const& attributeQ() const { return attributes_; }
   /// The attribute with that id, or null.
   VekAttr const* attribute(AttributeId id) const;
   /// Enters the attribute in the queue and in the table.
   void attributeQEnq(Ptr<VekAttr> const& attr);
   /// The attribute that holds a value type's value, or null.
   VekAttr const* valAttr() const { return valAttr_; }
   void valAttrIs(VekAttr* attr) const { valAttr_ = attr; }

   /// Ends the making of a descriptor: it becomes nondestructing and is listed among its base's derived types.
   static VekType* keepForever(Ptr<VekType> const& type);

 private:
   VekType* baseType_;
   VekTypeFlags typeFlags_;
   Ptr<VekTypeAttr> table_;
   std::vector<Ptr<VekAttr>> attributes_;
   std::vector<Ptr<VekType>> derivedTypes_;
   std::vector<Name> constructorArgNames_;
   std::vector<Name> constructorArgTypes_;
   mutable Name scope_;
   mutable VekAttr const* valAttr_ = nullptr;
   unsigned size_ = 0;
   bool isValue_ = false;
   bool isEntity_ = false;
   bool hasGenericIfSupport_ = false;
};

} // namespace Vek
