// From a change to its record: the reactors, and the writer of one element of a collection.
#pragma once

#include <attrlog/internal/Gate.h>
#include <attrlog/internal/Members.h>

namespace Hardware::Mdio::AttrLog {

/// A value as it is written. A reference becomes its id here, before the record is opened.
template <class T>
auto wireValue(Ptr<Out> const& out, T const& value) {
   if constexpr (Vek::isPtr<T>)
      return Vek::EntityId(value ? value->entityId(out, false, true, true) : 0);
   else
      return value;
}

/// The reactor of a scalar.
template <isA<Kind::Scalar> A>
void react(Adapter& adapter) {
   if (admit<A>(adapter) != Admission::admitted)
      return;
   writeOrDefer<A>(adapter, [&](Ptr<Out> const& out) {
      constexpr auto header = std::same_as<typename A::Value, bool> ? MsgHeader::boolean : MsgHeader::plain;
      writeRecord(out, header(adapter.entityId(), A::id), wireValue(out, valueOf<A>(*entityOf<A>(adapter))));
   });
}

/// Writes or defers one element: its removal if `removed`, else its entry or the announcement of its member.
template <isA<Kind::Collection> A>
void serializeElement(Adapter& adapter, typename A::Key const& key, typename A::Value const& value,
                      bool removed) {
   Admission const admission = admit<A>(adapter);
   if constexpr (isA<A, Kind::Owning>)
      if (admission == Admission::applied && !removed)
         bindMember(adapter, *value);
   if (admission != Admission::admitted || !isFindable(key))
      return;

   auto const write = [&](Ptr<Out> const& out) {
      MsgHeader const header = MsgHeader::plain(adapter.entityId(), removed ? -A::id : A::id);
      if (removed) {
         writeRecord(out, header, key);
      } else if constexpr (isA<A, Kind::Owning>) {
         auto const member =
               announceMember<A>(adapter, flagsForMember(adapter), value, 1, adapter.msgChannel());
         adapter.doFixChildFlags(member);
      } else if constexpr (hasKeyAttribute<A>) {
         writeRecord(out, header, wireValue(out, value));
      } else {
         writeRecord(out, header, key, wireValue(out, value));
      }
   };
   writeOrDefer<A>(adapter, write, key);
}

/// Writes or defers an element as it stands in the collection; null for one that is not there.
template <isA<Kind::Collection> A>
void serializeElement(Adapter& adapter, typename A::Key const& key, typename A::Element* element) {
   auto const value = element ? A::Map::valueOf(*element) : typename A::Value();
   if constexpr (Vek::isPtr<typename A::Value>)
      serializeElement<A>(adapter, key, value, !value);
   else
      serializeElement<A>(adapter, key, value, !element);
}

/// The reactor of a collection: what goes out is the state of the key now, whatever happened to it.
template <isA<Kind::Collection> A>
void react(Adapter& adapter, typename A::Key const& key) {
   auto const* const entity = entityOf<A>(adapter);
   serializeElement<A>(adapter, key, entity ? mapOf<A>(*entity).find(key) : nullptr);
}

} // namespace Hardware::Mdio::AttrLog
