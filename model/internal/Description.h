// The vocabulary in which each attribute is described, once.
//
// An entity type X has an X::Description that lists its attributes in the order of registration; each is a
// struct derived from one of the kinds below. Every mechanism (change, register, write, read, reflect) is a
// template that folds over those lists and asks a description for what it needs. The kinds say which members a
// description must add; TopologyDescriptions.h and EngineDescriptions.h hold the descriptions themselves.
#pragma once

#include <model/ModelEntity.h>
#include <model/internal/TypeList.h>
#include <platform/Megahertz.h>

#include <string_view>

namespace Hardware::Mdio {

/// What a description is, for `isA` and `only`.
namespace Kind {
struct Attribute {};
/// An attribute that the type itself declares, with an id from 0x102, as opposed to those of every entity.
struct Own {};
struct Parameter {};
struct Function {};
struct Key {};
/// Changes, and tells the observers: a Scalar or a Collection. These are also what is replicated.
struct Notifying {};
struct Scalar : Notifying {};
struct Collection : Notifying {};
struct Owning : Collection {};
/// Holds entries that are set, rather than members that are made: References or Values.
struct Entries : Collection {};
struct References : Entries {};
struct Values : Entries {};
} // namespace Kind

template <class A, class K>
concept isA = std::derived_from<A, K>;

/// How a key is passed to a callback.
template <class Key>
using PassedKey = std::conditional_t<Vek::isPtr<Key> || std::same_as<Key, Units::Megahertz>, Key const&, Key>;

/// Every description adds `name`.
template <class X, class V, Vek::AttributeId attributeId>
struct Attribute : Kind::Attribute {
   using Owner = X;
   /// As the accessor or the lookup yields it: a Vek::Ptr for an entity.
   using Value = V;
   static constexpr Vek::AttributeId id = attributeId;
};

/// A constructor parameter, fixed for the entity's life. Adds `get`, the accessor.
template <class X, class V, Vek::AttributeId id>
struct Parameter : Attribute<X, V, id>, Kind::Parameter, Kind::Own {};

/// A settable attribute. Adds `storage` and `callback`.
template <class X, class V, Vek::AttributeId id>
struct Scalar : Attribute<X, V, id>, Kind::Scalar, Kind::Own {};

/// A function of the entity and of one argument, or of none (void). Adds `call`.
template <class X, class V, Vek::AttributeId id, class A = void>
struct Function : Attribute<X, V, id>, Kind::Function, Kind::Own {
   using Argument = A;
};

/// A keyed collection. Adds `storage`, `callback`, and the observer's `lastKey` and `pendingCount`.
template <class X, class M, Vek::AttributeId id>
struct Collection : Attribute<X, decltype(M::valueOf(std::declval<typename M::Element&>())), id>, Kind::Own {
   using Map = M;
   using Element = typename Map::Element;
   using Key = typename Map::Key;
   using Callback = void (X::NotifieeConst::*)(PassedKey<Key>);
   /// The members' attribute that is their key; void when the key is stored in the entry.
   using KeyAttribute = void;
   /// What reflection calls a missing key; when empty, the key attribute's name.
   static constexpr std::string_view keyName = "";
};

/// A collection that makes its members and is their parent. KeyArgument and Fixed are the members'
/// constructor parameters, in the order in which xIs takes them.
template <class X, class Map, Vek::AttributeId id, class KeyArgument, class... Fixed>
struct OwningCollection : Collection<X, Map, id>, Kind::Owning {
   using Member = typename OwningCollection::Value::Pointee;
   using KeyAttribute = KeyArgument;
   using Arguments = TypeList<KeyArgument, Fixed...>;
   /// Whether asking for an existing key with other Fixed values is refused.
   static constexpr bool refusesOtherArguments = true;

   static Vek::Ptr<Member> makeElement(typename KeyArgument::Value const& key,
                                       typename Fixed::Value const&... fixed) {
      return Vek::make<Member>(key, fixed...);
   }
   /// Tells an element that is an entry holding its member, rather than the member itself, whose collection
   /// it is in: the owner, or null once it has left. Such a collection also adds `fill(entry, key, fixed...)`,
   /// which makes the entry's member and returns it: makeElement uses it, and find-or-create to fill an entry
   /// that its own operation has emptied.
   static void entryOwnerIs(typename Map::Element&, X*) {}
};

/// A collection of references to entities that are owned elsewhere. No entry refers to null: inserting one
/// raises the range exception (the description adds `nullRefusal`, the text). With a key attribute an entry is
/// set by its entity alone, which must not be null either; without one, setting null removes the entry.
template <class X, class Map, Vek::AttributeId id, class MemberKey = void>
struct ReferenceCollection : Collection<X, Map, id>, Kind::References {
   using KeyAttribute = MemberKey;
};

/// A map to plain values. An absent key reads as the zero value.
template <class X, class Map, Vek::AttributeId id>
struct ValueMap : Collection<X, Map, id>, Kind::Values {};

template <class A>
concept hasKeyAttribute = isA<A, Kind::Collection> && !std::is_void_v<typename A::KeyAttribute>;

// What every entity has from the framework, but each type registers for itself.

/// The entity's name as a constructor parameter.
struct NameAttr : Attribute<Vek::Entity, Vek::Name, Vek::AttrId::name>, Kind::Parameter {
   static constexpr std::string_view name = "name";
   static constexpr auto get = &Vek::Entity::name;
};

template <class X>
struct NondestructingAttr : Attribute<X, bool, Vek::AttrId::isNondestructing>, Kind::Scalar {
   static constexpr std::string_view name = "isNondestructing";
};

template <class X>
struct HasAttrLogInterfaceAttr : Attribute<X, bool, Vek::AttrId::vekHasAttrLogInterface> {
   static constexpr std::string_view name = "vekHasAttrLogInterface";
};

/// The key under which an owning collection holds an X: the value of the constructor parameter P.
template <class X, class P>
struct KeyAttr : Attribute<X, typename P::Value, Vek::AttrId::fwkKey>, Kind::Key {
   static constexpr std::string_view name = "fwkKey";
};

/// The base of X::Description, which adds `Constructor` (the parameters) and `Attributes` (its own, by id).
struct EntityDescription {
   using Attributes = TypeList<>;
   /// The constructor parameter that is the key in the owner; void for a type that registers no key.
   using KeyParameter = void;
   /// A root is made by name: by its factory, its descriptor and reflection's argument list.
   static constexpr bool isRoot = false;
};

/// The attributes of the identifier types: two names for their one byte.
namespace ValueAttrId {
inline constexpr Vek::AttributeId value = 2;
inline constexpr Vek::AttributeId hash = 3;
} // namespace ValueAttrId

/// An identifier that can be masked can also be changed in place.
template <class V>
concept isMaskable = std::derived_from<V, MaskableByteId<V>>;

/// Only the identifiers that serve as keys have `hash`.
template <class V>
concept hasHashAttribute = std::same_as<V, PortAddr> || std::same_as<V, MuxBusId>;

/// A model's types. An entity can't be made to stand for its type, so each is wrapped in a std::type_identity.
template <class... Types>
using ModelTypes = TypeList<std::type_identity<Types>...>;

template <class X>
concept isEntityType = std::derived_from<X, Vek::Entity>;

/// X derives from another entity type of the model.
template <class X>
concept hasModelBase = !std::same_as<typename X::BaseEntity, Vek::Entity>;

template <class X>
using OwnAttributes = typename X::Description::Attributes;

template <class X>
constexpr auto registeredAttributes() {
   using Key = typename X::Description::KeyParameter;
   using State = std::conditional_t<hasModelBase<X>, TypeList<>, TypeList<NondestructingAttr<X>>>;
   using Keys = std::conditional_t<std::is_void_v<Key>, TypeList<>, TypeList<KeyAttr<X, Key>>>;
   return State() + TypeList<HasAttrLogInterfaceAttr<X>>() + OwnAttributes<X>() + Keys();
}

/// The attributes of one kind that X registers, leaving out what it inherits; by default all, in their order.
template <class X, class K = Kind::Attribute>
using AttributesOf = decltype(only<K>(registeredAttributes<X>()));

template <class X, class K>
constexpr auto attributesWithInherited() {
   if constexpr (hasModelBase<X>)
      return attributesWithInherited<typename X::BaseEntity, K>() + AttributesOf<X, K>();
   else
      return AttributesOf<X, K>();
}

/// The same with those of the model's base type in front.
template <class X, class K>
using AllAttributesOf = decltype(attributesWithInherited<X, K>());

/// Calls `visit` with the attribute of the list that has this id, and says whether there is one.
template <class List, class Visitor>
bool withAttribute(List attributes, Vek::AttributeId id, Visitor visit) {
   return anyOf(attributes, [&]<class A>(A attribute) { return A::id == id && (visit(attribute), true); });
}

} // namespace Hardware::Mdio
