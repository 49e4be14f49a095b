// The descriptor of one attribute of one type, and the table in which a type keeps them by name.
//
// Descriptors are filled while a library loads and only read afterwards, from any thread.
#pragma once

#include <vek/core/AttributeId.h>
#include <vek/core/HashMap.h>
#include <vek/core/PtrInterface.h>
#include <vek/core/String8.h>

#include <vector>

namespace Vek {

class VEK_EXPORT VekAttr : public PtrInterface, public HashMapLink<VekAttr> {
 public:
   struct AttrFlags {
      std::uint32_t low = 0;
      std::uint32_t high = 0;

      constexpr bool operator==(AttrFlags const&) const = default;
      constexpr AttrFlags operator|(AttrFlags other) const { return {low | other.low, high | other.high}; }
      /// Whether all the bits of `other` are set.
      constexpr bool has(AttrFlags other) const { return (*this | other) == *this; }
   };
   enum class VekAttrIntrospectionFlags { none = 0, stored = 2, computed = 8 };

   /// The collection flags of a collection that is a HashMap keyed by an attribute of its members.
   static constexpr int keyedByMemberAttribute = 0x22;

   VekAttr(VekType* owner, Name name, VekType* valueType, AttrFlags flags, AttributeId id);

   Name const& name() const { return definition_.name; }
   Name const& fwkKey() const { return name(); }
   AttributeId id() const { return definition_.id; }
   AttrFlags flags() const { return definition_.flags; }
   VekType* owner() const { return owner_; }
   /// The type of the value; of a collection, the type of its members.
   VekType* valueType() const { return definition_.valueType; }

   VekAttrIntrospectionFlags introspectionFlags() const { return definition_.introspectionFlags; }
   void introspectionFlagsIs(VekAttrIntrospectionFlags flags) { definition_.introspectionFlags = flags; }
   /// The type of a collection's key or of a function's argument; null for any other attribute.
   VekType* keyType() const { return definition_.keyType; }
   void keyTypeIs(VekType* type) { definition_.keyType = type; }
   int collectionFlags() const { return definition_.collectionFlags; }
   void collectionFlagsIs(int flags) { definition_.collectionFlags = flags; }
   int ownedFlags() const { return definition_.ownedFlags; }
   void ownedFlagsIs(int flags) { definition_.ownedFlags = flags; }
   /// The name of the members' attribute that is their key.
   Name const& keyAttrName() const { return definition_.keyAttrName; }
   void keyAttrNameIs(Name name) { definition_.keyAttrName = std::move(name); }
   /// What attrIs() was given as the key attribute and as the value attribute; either may be null.
   VekAttr const* keyAttr() const { return definition_.keyAttr.ptr(); }
   VekAttr const* valAttr() const { return definition_.valAttr.ptr(); }
   /// The arguments from which an owning collection makes a member.
   std::vector<Name> const& memberArgNameQ() const { return definition_.memberArgNames; }
   void memberArgNameQEnq(Name name) { definition_.memberArgNames.push_back(std::move(name)); }
   std::vector<Name> const& memberArgTypeQ() const { return definition_.memberArgTypes; }
   void memberArgTypeQEnq(Name name) { definition_.memberArgTypes.push_back(std::move(name)); }

   /// A copy of this attribute that belongs to a derived type.
   Ptr<VekAttr> inheritedAttr(Ptr<VekType> const& derived) const;

   // As a type's attribute table (VekType::type_Attr):

   /// The attribute of that name, or null.
   Ptr<VekAttr const> attr(Name const& name) const { return table_.find(name); }
   Ptr<VekAttr> attr(Name const& name) { return table_.find(name); }
   /// Makes an attribute and enters it.
   Ptr<VekAttr> attrIs(Name name, Ptr<VekType> const& valueType, VekAttr* keyAttr, VekAttr* valAttr,
                       AttrFlags const& flags, AttributeId id);
   /// Enters an attribute, in place of any other of the same name.
   void attrIs(Ptr<VekAttr> const& attr);
   Ptr<VekAttr> attrDel(Name const& name) { return table_.remove(table_.find(name)); }

 private:
   /// What an inherited attribute shares with its original. Descriptors of types are never released, so they
   /// need not be counted.
   struct Definition {
      Name name;
      AttributeId id = 0;
      AttrFlags flags;
      VekType* valueType = nullptr;
      VekType* keyType = nullptr;
      VekAttrIntrospectionFlags introspectionFlags = VekAttrIntrospectionFlags::none;
      int collectionFlags = 0;
      int ownedFlags = 0;
      Name keyAttrName;
      Ptr<VekAttr const> keyAttr;
      Ptr<VekAttr const> valAttr;
      std::vector<Name> memberArgNames;
      std::vector<Name> memberArgTypes;
   };

   VekType* owner_;
   Definition definition_;
   HashMap<VekAttr, Name, VekAttr> table_;
};

using VekTypeAttr = VekAttr;

/// The bits of an attribute's two flag words.
namespace AttrFlag {
using Bits = VekAttr::AttrFlags;
inline constexpr Bits readable{0x1, 0};
inline constexpr Bits writable{0x2, 0};
/// Written by changing the value that holds it.
inline constexpr Bits inPlace{0x4, 0};
inline constexpr Bits constructorParameter{0x8, 0};
inline constexpr Bits hasMutator{0x40, 0};
inline constexpr Bits stored{0x100, 0};
/// Kept or answered by the framework for every entity.
inline constexpr Bits frameworkState{0x2000, 0};
/// Offered by the type's own code.
inline constexpr Bits declared{0x20000, 0};
/// Part of what the object is, as opposed to something worked out on request.
inline constexpr Bits state{0x200000, 0};
/// Read with a key or an argument.
inline constexpr Bits keyed{0x1800000, 0};
inline constexpr Bits entityValued{0x8000000, 0};
/// Means something to a host's logic, as opposed to steering the object's lifetime.
inline constexpr Bits visible{0, 0x400};
inline constexpr Bits enumerator{0, 0x200000};
inline constexpr Bits notifies{0, 0x1000000};
inline constexpr Bits owning{0, 0x10000000};
/// Never changes once the object is made.
inline constexpr Bits fixed{0, 0x40000000};
} // namespace AttrFlag

} // namespace Vek
