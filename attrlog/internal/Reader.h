// From a record to its change. In apply mode the entity is changed through the model's own operations, with the
// adapter busy so that the change is not sent back. In echo mode it is left alone, and the attribute's reactor
// writes its present state in answer. Either way a record is read and checked before anything is changed.
#pragma once

#include <attrlog/internal/Basics.h>

#include <array>
#include <span>

namespace Hardware::Mdio::AttrLog {

/// One record on its way through an adapter.
class VEK_EXPORT Reading {
 public:
   Reading(Adapter& adapter, In& in, bool echo) : adapter_(adapter), in_(in), echo_(echo), size_(in.unread()) {}

   Adapter& adapter() const { return adapter_; }
   In& in() const { return in_; }
   bool echoes() const { return echo_; }

   template <class T>
   T next() {
      T value = in_.next<T>();
      if constexpr (Vek::isPtr<T>)
         channelModeIs(ChannelMode::entitySeen);
      return value;
   }

   /// Reads the front of a wrapper record, and returns the id under which the rest is to be read: the first
   /// candidate that is, with either sign, one of the type's owning collections, or else the wrapper's own.
   AttributeId unwrap(AttributeId wrapperId, std::span<AttributeId const> owningCollections);
   /// Goes from the end of a member's arguments to its id, where a wrapper has put something in between.
   void skipToMemberId();
   void readSyncMode();

   using ChannelMode = Vek::MsgChannel::Constrainer::VekEntry::Mode;
   void channelModeIs(ChannelMode mode) const {
      if (adapter_.msgChannel())
         adapter_.msgChannel()->modeIs(mode);
   }

 private:
   std::size_t consumed() const { return size_ - in_.unread(); }

   Adapter& adapter_;
   In& in_;
   bool echo_;
   std::size_t size_;
   std::size_t memberIdOffset_ = 0;
};

/// Reads constructor arguments, in order, from an input or a Reading.
template <class... P, class Input>
auto readArguments(TypeList<P...>, Input& input) {
   return std::tuple<typename P::Value...>{input.template next<typename P::Value>()...};
}

template <class... A>
constexpr std::array<AttributeId, sizeof...(A)> idsOf(TypeList<A...>) {
   return {A::id...};
}

/// The record with the attribute's own id: here, a scalar's new value.
template <isA<Kind::Scalar> A>
void readSet(Reading& record, typename A::Owner& entity) {
   auto const value = record.next<typename A::Value>();
   record.echoes() ? callReactor<A>(record.adapter()) : setScalar<A>(entity, value);
}

/// An entry of a reference collection or a value map.
template <isA<Kind::Entries> A>
void readSet(Reading& record, typename A::Owner& entity) {
   typename A::Key key;
   if constexpr (!hasKeyAttribute<A>)
      key = record.next<typename A::Key>();
   auto const value = record.next<typename A::Value>();
   if constexpr (hasKeyAttribute<A>)
      key = keyOf<A>(value);
   if (record.echoes())
      return callReactor<A>(record.adapter(), key);
   setEntry<A>(entity, key, value);
   if (auto const* const entry = mapOf<A>(entity).find(key))
      entry->vekMarkedForDeletionIs(false);
}

/// The announcement of a member. A member in place under the key is kept only if it is the one announced, and
/// is replaced otherwise. Making a member notifies the adapter's own reactor, which finds the adapter busy,
/// binds the member to the id that is next in the input, and clears the flag. Where the reactor hears nothing,
/// because the member was in place or the adapter is switched off or a zombie, it is called here.
template <isA<Kind::Owning> A>
void readSet(Reading& record, typename A::Owner& entity) {
   Adapter& adapter = record.adapter();
   auto const arguments = readArguments(typename A::Arguments(), record);
   auto const& key = std::get<0>(arguments);
   record.skipToMemberId();
   if (!isFindable(key))
      Vek::throwRangeException("a member of " + Vek::String8(A::name) + " can't be announced under a NaN");
   if (record.echoes())
      return callReactor<A>(adapter, key);

   Ptr<Vek::NboAttrLog::Demuxer> const demuxer = adapter.streamDemuxer();
   Vek::EntityId const id = record.in().peekEntityId();
   auto const findOrCreateBound = [&] {
      auto const member =
            std::apply([&](auto const&... each) { return findOrCreate<A>(entity, each...); }, arguments);
      if (adapter.hasFlag(Flag::busy)) // the reactor has not heard of it
         callReactor<A>(adapter, key);
      return member;
   };
   typename A::Value member;
   try {
      Vek::Expect const expect(Vek::Exception::Id::nameInUse);
      if (typename A::Value const inPlace = lookUp<A>(entity, key))
         demuxer->checkEphemeralEntityDeletion(inPlace.ptr(), id, true);
      else
         demuxer->requireFreeId(id);
      Vek::MsgChannel::DeserializingEidAnchor const anchor(id, &entity);
      member = findOrCreateBound();
   } catch (Vek::NameInUseException const&) { // the member in place is not the one announced
      demuxer->requireFreeId(id);
      removeKey<A>(entity, key);
      adapter.flagIs(Flag::busy, true);
      member = findOrCreateBound();
   }
   member->vekMarkedForDeletionIs(false);
   record.channelModeIs(Reading::ChannelMode::entitySeen);
}

/// The record with a collection's negated id.
template <isA<Kind::Collection> A>
void readRemoval(Reading& record, typename A::Owner& entity) {
   auto const key = record.next<typename A::Key>();
   if (record.echoes())
      callReactor<A>(record.adapter(), key);
   else
      removeKey<A>(entity, key);
}

/// Reads the record if its id is one of X's, and says whether it was.
template <class X>
bool readAttribute(Reading& record, X& entity, AttributeId id) {
   return withAttribute(AllAttributesOf<X, Kind::Notifying>(), id,
                        [&]<class A>(A) { readSet<A>(record, entity); }) ||
          anyOf(AllAttributesOf<X, Kind::Collection>(),
                [&]<class A>(A) { return id == -A::id && (readRemoval<A>(record, entity), true); });
}

} // namespace Hardware::Mdio::AttrLog
