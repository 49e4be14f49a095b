// Reading and changing an attribute, for any description A. The entities' named operations forward here, and
// the attribute log and reflection come here too, so every change takes one road: store, then notify.
#pragma once

#include <model/internal/Description.h>

#include <functional>

namespace Hardware::Mdio {

/// One notification pass for A; `key` is given for a collection.
template <class A, class... Key>
void notifyObservers(typename A::Owner const& owner, Key const&... key) {
   using Observer = typename A::Owner::NotifieeConst;
   owner.notify(A::id, [&](Vek::Entity::NotifieeConst& observer) {
      if constexpr (!hasModelBase<typename A::Owner>)
         (static_cast<Observer&>(observer).*A::callback)(key...);
      else if (auto* const own =
                     dynamic_cast<Observer*>(&observer)) // the list has the base type's observers too
         (own->*A::callback)(key...);
   });
}

/// The value of a constructor parameter or a scalar.
template <class A>
typename A::Value valueOf(typename A::Owner const& owner) {
   if constexpr (isA<A, Kind::Parameter>)
      return std::invoke(A::get, owner);
   else if constexpr (A::id == Vek::AttrId::isNondestructing)
      return owner.isNondestructing();
   else
      return owner.*A::storage;
}

template <isA<Kind::Scalar> A>
void setScalar(typename A::Owner& owner, typename A::Value const& value) {
   if constexpr (A::id == Vek::AttrId::isNondestructing) {
      owner.isNondestructingIs(value);
   } else if (owner.*A::storage != value) {
      // The entity that was referred to may be the last holder of this one.
      Vek::Ptr<Vek::Entity> const alive = Vek::isPtr<typename A::Value> ? &owner : nullptr;
      owner.*A::storage = value;
      notifyObservers<A>(owner);
   }
}

template <isA<Kind::Collection> A>
typename A::Map const& mapOf(typename A::Owner const& owner) {
   return owner.*A::storage;
}

/// Whether anything filed under the key can be found again: a key that equals nothing, a NaN, can't.
template <class Key>
bool isFindable(Key const& key) {
   return std::equal_to<>()(key, key);
}

/// What the collection yields for the key: null, or the zero value, when it is absent.
template <isA<Kind::Collection> A>
typename A::Value lookUp(typename A::Owner const& owner, typename A::Key const& key) {
   auto* const element = mapOf<A>(owner).find(key);
   return element ? A::Map::valueOf(*element) : typename A::Value();
}

/// A reference collection holds entities: an entry of null would tell observers and the log of nothing there.
/// Null raises the range exception.
template <isA<Kind::References> A>
void requireEntity(typename A::Value const& entity) {
   if (!entity)
      Vek::throwRangeException(A::nullRefusal);
}

/// The key under which a collection with a key attribute files an entity. Null raises the range exception.
template <isA<Kind::References> A>
typename A::Key keyOf(typename A::Value const& entity) {
   requireEntity<A>(entity);
   return valueOf<typename A::KeyAttribute>(*entity);
}

/// An entry whose member's key attribute is its key keeps that key for as long as it lives: the table has it
/// where the key belongs and would not find it under another, and a peer would file its member under the
/// member's own. So an entry's own setter takes only a member with a key that stands where the entry's does in
/// the table's order (which takes -0.0 for 0.0 and a NaN for a NaN); another raises the range exception.
template <hasKeyAttribute A>
void requireEntryKey(typename A::Key const& entryKey, typename A::Key const& key) {
   using Order = Vek::KeyTraits<typename A::Key>;
   using Vek::valueToStrep;
   if (Order::less(key, entryKey) || Order::less(entryKey, key))
      Vek::throwRangeException(Vek::String8(A::KeyAttribute::name) + " " + valueToStrep(key) +
                               " under the key " + valueToStrep(entryKey) + " of " +
                               Vek::String8(A::Owner::fwkTypeName) + "::" + A::name + " not allowed");
}

/// What a reference entry's own setter may give it: what the collection's own setter would keep in an entry,
/// an entity, at the entry's key if the collection files entities by their key attribute. Anything else raises
/// the range exception before the entry changes. The collection's setters come here too, where it always
/// passes.
template <isA<Kind::References> A>
void requireEntryValue(typename A::Element const& entry, typename A::Value const& entity) {
   requireEntity<A>(entity);
   if constexpr (hasKeyAttribute<A>)
      if (entry.value()) // an entry that a host has made of null has no key, and no table takes it
         requireEntryKey<A>(entry.fwkKey(), keyOf<A>(entity));
}

/// A's elements are entries that each hold one member, rather than the members themselves. Such an entry is
/// empty once its own operation has let go of its member.
template <class A>
concept ownsThroughEntries = isA<A, Kind::Owning> && !std::same_as<typename A::Element, typename A::Member>;

template <isA<Kind::Owning> A>
bool isEmptied(typename A::Element const& element) {
   if constexpr (ownsThroughEntries<A>)
      return !element.value();
   else
      return false;
}

/// Makes an element and inserts it, behind any with an equal key. Nobody is notified.
template <isA<Kind::Collection> A, class... Arguments>
Vek::Ptr<typename A::Element> insertNew(typename A::Owner& owner, Arguments const&... arguments) {
   if constexpr (isA<A, Kind::Owning>) {
      auto element = A::makeElement(arguments...);
      auto const member = A::Map::valueOf(*element);
      member->parentAttrIdIs(A::id);
      (owner.*A::storage).insert(element);
      member->parentIs(&owner);
      A::entryOwnerIs(*element, &owner);
      return element;
   } else {
      auto entry = Vek::make<typename A::Element>(arguments...);
      if constexpr (isA<A, Kind::References>)
         requireEntity<A>(entry->value());
      (owner.*A::storage).insert(entry);
      return entry;
   }
}

/// An element that is leaving an owning collection no longer has a parent.
template <class A>
void disown(typename A::Element& element) {
   if constexpr (isA<A, Kind::Owning>) {
      A::entryOwnerIs(element, nullptr);
      if (auto const member = A::Map::valueOf(element))
         member->parentIs(nullptr);
   }
}

/// Takes an element out and notifies `key`. An element that is null or no longer there changes nothing.
template <isA<Kind::Collection> A>
typename A::Value removeElement(typename A::Owner& owner, typename A::Element* element,
                                typename A::Key const key) {
   auto const removed = (owner.*A::storage).remove(element);
   if (!removed)
      return {};
   typename A::Value value = A::Map::valueOf(*removed);
   disown<A>(*removed);
   notifyObservers<A>(owner, key);
   return value;
}

template <isA<Kind::Collection> A>
typename A::Value removeKey(typename A::Owner& owner, typename A::Key const& key) {
   return removeElement<A>(owner, mapOf<A>(owner).find(key), key);
}

template <isA<Kind::Collection> A>
typename A::Value removeAt(typename A::Owner& owner, typename A::Map::Iterator const& at) {
   return at ? removeElement<A>(owner, at.ptr(), at.key()) : typename A::Value();
}

/// What a walk that removes every element does when an observer's onNotificationException raises.
enum class OnFailure {
   raise,
   /// The element is out; go on with the next. A destructor can't fail.
   goOn,
};

/// Removes the elements one by one, in the collection's order, each with its notification. An element that an
/// observer inserts meanwhile is removed too if its place is still to come, also when the observer hears of
/// the death of an element removed just before; one that it makes again under the key just removed stands in
/// that place and is passed over, or a walk against such an observer would never end.
template <isA<Kind::Collection> A>
void removeAll(typename A::Owner& owner, OnFailure const onFailure = OnFailure::raise) {
   // The walk needs its map, whoever lets go of the owner meanwhile. A dying owner's destructor walks too; its
   // count is 0 then, but its dying bit is set and lies inside the mask of the zero test, so dropping this
   // reference does not delete it a second time.
   Vek::Ptr<Vek::Entity> const alive = &owner;
   for (auto at = mapOf<A>(owner).begin(); at; at.advanceLettingGo()) {
      try {
         removeAt<A>(owner, at);
      } catch (...) {
         if (onFailure == OnFailure::raise)
            throw;
      }
   }
}

/// Raises the name-in-use exception unless the member was made with this value of its parameter P.
template <class P>
void requireSameArgument(typename P::Owner const& member, typename P::Value const& wanted) {
   using Vek::valueToStrep;
   if (auto const current = valueOf<P>(member); current != wanted)
      Vek::throwNameInUseException("Reinstantiating the entity with name " + valueToStrep(member.name()) +
                                   " where constructor parameter attribute _" + P::name +
                                   " has a different value of " + valueToStrep(wanted) +
                                   " than the current value of " + valueToStrep(current) + " not allowed");
}

/// An entry that its own operation has emptied counts as absent: it is given a new member where it stands, and
/// the key is notified.
template <isA<Kind::Owning> A, class... Fixed>
typename A::Value findOrCreate(typename A::Owner& owner, typename A::Key const& key, Fixed const&... fixed) {
   auto* const existing = mapOf<A>(owner).find(key);
   if (existing && !isEmptied<A>(*existing)) {
      Vek::ValidPtr<typename A::Member> member = A::Map::valueOf(*existing);
      if constexpr (A::refusesOtherArguments)
         [&]<class KeyArgument, class... P>(TypeList<KeyArgument, P...>) {
            (requireSameArgument<P>(*member, fixed), ...);
         }(typename A::Arguments());
      return member;
   }
   typename A::Value member;
   if constexpr (ownsThroughEntries<A>)
      if (existing)
         member = A::fill(*existing, key, fixed...);
   if (!existing)
      member = A::Map::valueOf(*insertNew<A>(owner, key, fixed...));
   notifyObservers<A>(owner, key);
   return member;
}

/// xNotify. An entry under the key that its own operation has emptied leaves the collection first, without a
/// notification of its own. So the observers, the log among them, hear of the key as removed, and a peer that
/// drops the key holds what the source does.
template <isA<Kind::Collection> A>
void notifyKey(typename A::Owner& owner, typename A::Key const& key) {
   if constexpr (ownsThroughEntries<A>) {
      auto& map = owner.*A::storage;
      for (auto* emptied = map.find(key); emptied && isEmptied<A>(*emptied); emptied = map.find(key))
         disown<A>(*map.remove(emptied));
   }
   notifyObservers<A>(owner, key);
}

/// Sets the entry of a reference collection or a value map.
template <isA<Kind::Entries> A>
void setEntry(typename A::Owner& owner, typename A::Key const key, typename A::Value const& value) {
   auto* const entry = mapOf<A>(owner).find(key);
   if (entry && entry->value() == value)
      return;
   if constexpr (isA<A, Kind::References>) {
      if (!value) {
         removeElement<A>(owner, entry, key);
         return;
      }
   }
   Vek::Ptr<Vek::Entity> const alive = &owner; // the entity that was referred to may be its last holder
   if (entry)
      entry->valueIs(value);
   else if constexpr (hasKeyAttribute<A>)
      insertNew<A>(owner, value);
   else
      insertNew<A>(owner, key, value);
   notifyObservers<A>(owner, key);
}

/// The same for a collection that files an entity under the entity's own key attribute.
template <isA<Kind::References> A>
void setEntry(typename A::Owner& owner, typename A::Value const& entity) {
   setEntry<A>(owner, keyOf<A>(entity), entity);
}

} // namespace Hardware::Mdio
