// The members that an adapter's classes have under an attribute's name. One macro per kind of attribute
// specialises Forwarders<A> with a layer for each class:
//
//    Word       of the flow-out's dirty word: the setter of the attribute's bit
//    FlowOut    of the flow-out: the operations of its dirty keys
//    Reactor    of the adapter: the reactor, the writers, and the operations on members' adapters
//    Notifiee   of the adapter's observer: the callback
//
// Every member forwards to a mechanism in one line; there is no logic here.
#pragma once

#include <attrlog/internal/CollectionWriter.h>

// clang-format off

#define QERLIN_LOG_BIT_(setter)                                                                                \
   template <class Base>                                                                                       \
   struct Word : Base {                                                                                        \
      void setter(bool on) { this->bitIs(bitOf<A>, on); }                                                      \
   };

// For an attribute whose whole dirty state is its one bit. FlowOut is a mere alias of Base, so the
// attribute adds no layer to the flow-out class. The bit starts with the opposite sense to that of
// QERLIN_LOG_KEYS_: in a flow-out that starts at id 3, an attribute with id 5 is owed, and its bit
// is 1 here but 0 there; one with id 2 is not owed, and its bit is 0 here but 1 there.
#define QERLIN_LOG_NO_KEYS_(Name)                                                                              \
   QERLIN_LOG_BIT_(vekIs##Name##DirtyIs)                                                                       \
   template <class Base>                                                                                       \
   using FlowOut = Base;

// For a collection with a set of dirty keys; A and Key must be declared before it expands. The
// "new" operation adds without a lookup, so it is for a key that is not in the set yet, while the
// setter looks first and updates the entry it finds. Setting false keeps the entry, and an entry
// counts as owed whatever its value, since hasDirtyAttributes and writeDirtyKeys look only at what
// is in the set. Del is what drops a key, and it returns the value that the entry held.
#define QERLIN_LOG_KEYS_(Name)                                                                                 \
   QERLIN_LOG_BIT_(vek##Name##HasSyncedIs)                                                                     \
   template <class Base>                                                                                       \
   struct FlowOut : Base {                                                                                     \
      using Base::Base;                                                                                        \
      using VekVekIs##Name##Dirty = DirtyKey<A::Key>;                                                          \
      auto newVekIs##Name##Dirty(Key key, bool on) { return this->template dirtyKeys<A>().add(key, on); }      \
      void vekIs##Name##DirtyIs(Key key, bool on) { this->template dirtyKeys<A>().set(key, on); }              \
      bool vekIs##Name##DirtyDel(Key key) { return this->template dirtyKeys<A>().take(key); }                  \
      bool vekIs##Name##DirtyDel(DirtyKeySet<A::Key>::Iterator& at) {                                          \
         return this->template dirtyKeys<A>().take(at.ptr());                                                  \
      }                                                                                                        \
   };

// The body of a specialisation that has already declared A. The notifiee's callback hands the
// change to forward<A>, and the adapter's virtual reactor runs react<A>. The static callReactor is
// the way back in for the mechanisms: they hold only an Adapter and a type A, and through it they
// reach the virtual function, so an override in a derived adapter takes effect. The callback is
// marked override, so Base must declare a virtual function of that name without parameters.
#define QERLIN_LOG_SCALAR_(Name)                                                                               \
   QERLIN_LOG_NO_KEYS_(Name)                                                                                   \
   static void callReactor(auto& adapter) { adapter.on##Name(); }                                              \
   template <class Base>                                                                                       \
   struct Notifiee : Base {                                                                                    \
      void on##Name() override { this->template forward<A>(); }                                                \
   };                                                                                                          \
   template <class Base>                                                                                       \
   struct Reactor : Base {                                                                                     \
      using Base::Base;                                                                                        \
      virtual void on##Name() { react<A>(*this); }                                                             \
   };

// The variable arguments are further members of the Reactor layer.
#define QERLIN_LOG_COLLECTION_(X, Name, DIRTY_STATE, ...)                                                      \
   template <>                                                                                                 \
   struct VEK_EXPORT Forwarders<X::Description::Name##Attr> {                                                  \
      using A = X::Description::Name##Attr;                                                                    \
      using Key = PassedKey<A::Key>;                                                                           \
      DIRTY_STATE(Name)                                                                                        \
      static void callReactor(auto& adapter, Key key) { adapter.on##Name(key); }                               \
      template <class Base>                                                                                    \
      struct Notifiee : Base {                                                                                 \
         using Base::on##Name;                                                                                 \
         void on##Name(Key key) override { this->template forward<A>(key); }                                   \
      };                                                                                                       \
      template <class Base>                                                                                    \
      struct Reactor : Base {                                                                                  \
         using Base::Base;                                                                                     \
         virtual void on##Name(Key key) { react<A>(*this, key); }                                              \
         bool vekHandle##Name##SerializeColl() { return CollectionWriter<A>::write(*this); }                   \
         __VA_ARGS__                                                                                           \
      };                                                                                                       \
   }

// A null entity means that the element is removed.
#define QERLIN_LOG_ENTITY_WRITER_(Name)                                                                        \
   void vekHandle##Name##SerializeSing(Key key, A::Value const& value) {                                       \
      serializeElement<A>(*this, key, value, !value);                                                          \
   }

// Name is pasted into the identifiers, so it must match the description's spelling: (Engine,
// AgentId) specialises Forwarders for Engine::Description::AgentIdAttr and yields onAgentId and
// vekIsAgentIdDirtyIs. The line must come before anything that instantiates X's adapter or
// flow-out, because the general Forwarders is only declared and has no layers to offer.
#define QERLIN_LOG_SCALAR(X, Name)                                                                             \
   template <>                                                                                                 \
   struct VEK_EXPORT Forwarders<X::Description::Name##Attr> {                                                  \
      using A = X::Description::Name##Attr;                                                                    \
      QERLIN_LOG_SCALAR_(Name)                                                                                 \
   }

// For a collection whose values are entities that X refers to. The element writer needs no
// "removed" argument, as the null value carries that. For (Mux, UpstreamBus) the adapter gets
// onUpstreamBus, vekHandleUpstreamBusSerializeColl and vekHandleUpstreamBusSerializeSing, but none
// of the operations on members' adapters that QERLIN_LOG_MEMBERS adds.
#define QERLIN_LOG_REFERENCES(X, Name)                                                                         \
   QERLIN_LOG_COLLECTION_(X, Name, QERLIN_LOG_KEYS_, QERLIN_LOG_ENTITY_WRITER_(Name))

// For a map from entities to plain values. A plain value has no null to stand for a removal, so
// the writer takes a flag for it. There is no key set either: a deferred change sets the one bit,
// and the next pass goes over the whole map. If one of ten replicated entries changes while output
// is deferred, all ten are written. The const_cast only turns the caller's pointer to const into
// the key type of the map.
#define QERLIN_LOG_VALUES_BY_ENTITY(X, Name)                                                                   \
   QERLIN_LOG_COLLECTION_(X, Name, QERLIN_LOG_NO_KEYS_,                                                        \
      void vekHandle##Name##SerializeSing(Ptr<A::Key::Pointee const> const& key, A::Value value, bool removed) { \
         serializeElement<A>(*this, const_cast<A::Key::Pointee*>(key.ptr()), value, removed);                  \
      })

// The lookup answers null by contract: a member's adapter is found through the member's vekNboAttrLogSa.
#define QERLIN_LOG_MEMBERS(X, Name, name)                                                                      \
   QERLIN_LOG_COLLECTION_(X, Name, QERLIN_LOG_KEYS_, QERLIN_LOG_ENTITY_WRITER_(Name)                           \
      auto name##NboAttrLogAdapterIs(Flags flags, A::Value const& member, unsigned n, Ptr<Out> const&,         \
                                     Vek::PtrInterface* channelEntry) {                                        \
         return announceMember<A>(*this, flags, member, n, channelEntry);                                      \
      }                                                                                                        \
      Ptr<MemberAdapter<A>> name##NboAttrLogAdapter(Ptr<A::Member const> const&) { return nullptr; }           \
      Ptr<MemberAdapter<A>> name##NboAttrLogAdapter(Ptr<A::Member const> const&) const { return nullptr; }     \
      auto name##NboAttrLogAdapterDel(A::Value const& member) { return remountMember<A>(*this, member); })

// clang-format on

namespace Hardware::Mdio::AttrLog {

// NondestructingAttr is a template over the entity type and not a member of a Description, so
// QERLIN_LOG_SCALAR cannot paste its name. This partial specialisation serves every X at once.
template <class X>
struct VEK_EXPORT Forwarders<NondestructingAttr<X>> {
   using A = NondestructingAttr<X>;
   // The macro's own prefix comes on top of the name, so the bit's setter is
   // vekIsIsNondestructingDirtyIs, with a double "Is", while the reactor and the callback are
   // onIsNondestructing.
   QERLIN_LOG_SCALAR_(IsNondestructing)
};

} // namespace Hardware::Mdio::AttrLog
