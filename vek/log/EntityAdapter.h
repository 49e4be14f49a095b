// Entity::VekNboAttrLogSa, the base of every entity type's state adapter. An entity has at most one per output.
// A type's adapter is a Vek::ReactorOf whose notifiee stands at the head of the entity's observer list. The
// adapter itself is the entity's agent (PtrInterface::Agent) from its binding until it stops, and the entity
// finds it among its agents whatever the adapter or its notifiee does meanwhile.
#pragma once

#include <vek/log/StreamAdapter.h>

#include <initializer_list>

namespace Vek {

class VEK_EXPORT Entity::VekNboAttrLogSa : public StreamAdapter {
 public:
   VekNboAttrLogSa(Vek_BitSet flags, unsigned, Ptr<NboAttrLog::Out> const& out, PtrInterface* channelEntry);

   /// Keeps the exception for the connection's next flush() or receive() to raise.
   void onNotificationException(AttributeId) override;
   /// Retires the adapter, as soon as the entity has lost its last reference. Heard while the notifiee is
   /// linked.
   void onZeroReferences() override;
   /// Retires the adapter of an entity that has died while the notifiee was not linked: switched off, or a
   /// zombie. A source's adapter holds its entity weakly, so it hears this whatever its notifiee does.
   void onNotifierDeath() override;
   /// For a type that replicates no attribute: the guards, then the base handling.
   void handleAttrDeserialization(AttributeId aid, DeserializationOptions options, unsigned n,
                                  Ptr<NboAttrLog::In> const& in) override;
   /// An end or an abort ends the collection's inbound flow.
   void handleAttrTransaction(AttributeId aid, AttrTransactionType type, unsigned n) override;
   /// Retires the adapter, but leaves it its output until the next flush(), so that an owner's adapter can
   /// still find those of its members.
   void doRemountSelf(Ptr<NboAttrLog::Out> const& out) override;

   /// Whether a read-only adapter has become writable after all.
   virtual bool convertedToWritable(bool) { return false; }

   void sendTransactionMarker(AttributeId collection, AttrTransactionType type, unsigned n) const;

   /// Lasts for one call of handleAttrFlowOut. It holds the adapter and, if that has a flow-out, marks the
   /// flow-out as running in the adapter's flags and on its output.
   class HandlingScheduledFlowOutAnchor {
    public:
      explicit HandlingScheduledFlowOutAnchor(VekNboAttrLogSa& adapter)
            : adapter_(&adapter), before_(adapter.hasFlag(Flag::inScheduledFlowOut)),
              onOutput_(adapter.flowOut() ? adapter.nboAttrLogOut() : nullptr) {
         adapter.flagIs(Flag::inScheduledFlowOut, bool(adapter.flowOut()));
      }
      ~HandlingScheduledFlowOutAnchor() { adapter_->flagIs(Flag::inScheduledFlowOut, before_); }

    private:
      Ptr<VekNboAttrLogSa> adapter_;
      bool before_;
      NboAttrLog::Out::ScheduledFlowOut onOutput_;
   };

   /// Lasts while a record is applied, and keeps the adapter busy. Raises the internal exception if it is busy
   /// already or refuses remote changes.
   class Applying {
    public:
      Applying(VekNboAttrLogSa& adapter, AttributeId aid) : adapter_(adapter) {
         if (adapter.hasFlag(Flag::busy | Flag::refusesRemoteChanges))
            adapter.requireApplicable(aid);
         adapter.flagIs(Flag::busy, true);
      }
      Applying(Applying const&) = delete;
      ~Applying() { adapter_.flagIs(Flag::busy, false); }

    private:
      VekNboAttrLogSa& adapter_;
   };

 protected:
   /// The body of doSerializeOrphan. `types` are the entity's type and its bases below Vek::Entity.
   template <class... Arguments>
   void announceAsRoot(std::initializer_list<std::string_view> types, Arguments const&... arguments) {
      if (!streamDemuxer())
         return;
      Ptr<NboAttrLog::Out> const out = nboAttrLogOut();
      NboAttrLog::writeRestarting([&] {
         beginNewRoot(types);
         (out << ... << arguments);
         endNewRoot();
      });
      doThis();
   }

 private:
   void requireApplicable(AttributeId aid);
   void beginNewRoot(std::initializer_list<std::string_view> types) const;
   void endNewRoot() const;
};

/// Makes an adapter of the entity's own class on `out`, switched on. `other`, the entity's adapter there if it
/// has one (a host's, of a base type), stands for it no more, and is otherwise left as it is.
template <class Adapter, class X>
Ptr<Adapter> makeOwnAdapter(X& entity, Entity::VekNboAttrLogSa* other, StreamAdapter::Vek_BitSet flags,
                            unsigned n, Ptr<NboAttrLog::Out> const& out, PtrInterface* channelEntry) {
   if (other)
      other->replaced();
   auto adapter = make<Adapter>(flags, &entity, n, out, channelEntry);
   adapter->hasNotificationActiveIs(true);
   return adapter;
}

/// The body of X::vekNboAttrLogSaIs: the entity's adapter on `out`, with these flags, made if there is none.
template <class X>
Ptr<Entity::VekNboAttrLogSa> findOrCreateAdapter(X& entity, StreamAdapter::Vek_BitSet flags, unsigned n,
                                                 ValidPtr<NboAttrLog::Out> const& out,
                                                 PtrInterface* channelEntry) {
   using Adapter = typename X::VekNboAttrLogSa;
   auto const found = entity.vekNboAttrLogSa(out);
   if (found) {
      if (narrow<Adapter>(found.ptr())) {
         found->notificationFlagsIs(flags);
         return found;
      }
      entity.vekNboAttrLogSaDel(out);
   }
   return makeOwnAdapter<Adapter>(entity, found.ptr(), flags, n, out, channelEntry);
}

} // namespace Vek
