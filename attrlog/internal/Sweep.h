// Removing from a replica what its source no longer has.
//
// A full pass begins by marking every element, each of its records takes one mark away, and its end removes
// what is still marked. An abort leaves the marks to the next pass.
#pragma once

#include <attrlog/internal/Basics.h>
#include <vek/core/ScopeExit.h>

namespace Hardware::Mdio::AttrLog {

/// A member that is its collection's element carries its mark in its adapter, so per connection. Any other mark
/// is the marked-for-deletion bit: of the member that an entry owns, or else of the entry.
template <class A>
concept marksAdapters = isA<A, Kind::Owning> && !ownsThroughEntries<A>;

template <class A>
Vek::PtrInterface const& markBearer(typename A::Element const& element) {
   if constexpr (isA<A, Kind::Owning>)
      if (element.value())
         return *element.value();
   return element;
}

template <class A>
void mark(Adapter const& owner, typename A::Element& element) {
   if constexpr (!marksAdapters<A>)
      markBearer<A>(element).vekMarkedForDeletionIs(true);
   else if (auto const adapter = memberAdapter(owner, element))
      adapter->flagIs(Flag::marked, true);
}

template <class A>
bool isMarked(Adapter const& owner, typename A::Element& element) {
   if constexpr (marksAdapters<A>) {
      auto const adapter = memberAdapter(owner, element);
      return !adapter || adapter->hasFlag(Flag::marked);
   } else {
      return markBearer<A>(element).vekMarkedForDeletion();
   }
}

/// Carries out one marker. Observers may change the collection meanwhile, so it is walked until it stays the
/// same.
template <isA<Kind::Collection> A>
void sweep(Adapter& adapter, typename A::Owner& entity, Transaction type) {
   auto const& map = mapOf<A>(entity);
   for (bool changed = true; changed;) {
      auto const version = map.version();
      // Once an observer has closed the connection, every member would look like one without an adapter.
      for (auto at = map.begin(); at && adapter.streamDemuxer(); ++at) {
         if (type == Transaction::begin) {
            mark<A>(adapter, *at);
         } else if (type == Transaction::end && isMarked<A>(adapter, *at)) {
            adapter.flagIs(Flag::busy, true);
            Vek::ScopeExit const done([&] { adapter.flagIs(Flag::busy, false); });
            removeAt<A>(entity, at);
         }
      }
      changed = map.version() != version;
   }
}

/// Tells the connection that a full pass begins or is about to end.
VEK_EXPORT void trackFlowIn(Adapter& adapter, AttributeId collection, Transaction type);

/// Whether a value is a reference to an entity that is not on the adapter's connection any more.
template <class T>
bool isReleased(Adapter const& adapter, T const& value) {
   if constexpr (Vek::isPtr<T>)
      return value && adapter.streamDemuxer() && !value->vekNboAttrLogSa(adapter.nboAttrLogOut());
   else
      return false;
}

/// Lets go of A's references to such entities (see StreamAdapter::dropReleasedReferences).
template <class A>
void dropReleased(Adapter const& adapter, typename A::Owner& entity) {
   if constexpr (isA<A, Kind::Scalar>) {
      if (isReleased(adapter, valueOf<A>(entity)))
         setScalar<A>(entity, {});
   } else if constexpr (isA<A, Kind::Entries>) {
      for (auto at = mapOf<A>(entity).begin(); at; ++at)
         if (isReleased(adapter, at.key()) || isReleased(adapter, at.value()))
            removeAt<A>(entity, at);
   }
}

} // namespace Hardware::Mdio::AttrLog
