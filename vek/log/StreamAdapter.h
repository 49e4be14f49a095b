// The framework's side of a state adapter: its place on one connection.
//
// On a source an adapter is silent from vekOnInit(), which gives it its id, until doThis() or its owner's
// doFixChildFlags() says that the peer has been told of it. It then owes its entity's whole state, and after
// that each change. When the entity dies the adapter is retired, and the peer is told to release its copy.
//
// An adapter is its entity's agent (PtrInterface::Agent) from its binding on a connection until it stops. Every
// one is an Entity::VekNboAttrLogSa, which the entity's lookup relies on.
//
// An operation that lacks its output, demultiplexer, flow-out or entity does nothing. Used from one thread at a
// time.
#pragma once

#include <vek/log/Flow.h>
#include <vek/log/MsgChannel.h>
#include <vek/log/Out.h>

namespace Vek {

class VekAttr;

class VEK_EXPORT StreamAdapter : public PtrInterface::Agent, public HashMapLink<StreamAdapter> {
 public:
   /// The bits of an adapter's flag word.
   struct Flag {
      /// A replica's adapter: a local change is refused.
      static constexpr std::uint32_t refusesLocalChanges = 0x4;
      /// A source's adapter: a record from the peer is refused.
      static constexpr std::uint32_t refusesRemoteChanges = 0x8;
      /// A record is being applied. The first writer that meets this clears it, and sends nothing back.
      static constexpr std::uint32_t busy = 0x10;
      /// The owner's full pass has begun and has not named this member yet.
      static constexpr std::uint32_t marked = 0x20;
      /// The entity is held without a count.
      static constexpr std::uint32_t weak = 0x40;
      static constexpr std::uint32_t muted = 0x100;
      /// Never handed on to a member's adapter.
      static constexpr std::uint32_t ownerOnly = 0x400;
      /// The sync mode is being changed; writers return at once.
      static constexpr std::uint32_t suspended = 0x2000;
      static constexpr std::uint32_t noFlowOut = 0x100000;
      static constexpr std::uint32_t inScheduledFlowOut = 0x400000;
      /// A member that already has an adapter is not announced again.
      static constexpr std::uint32_t announcesOnce = 0x2000000;
      static constexpr std::uint32_t enabled = Vek_BitSet::enabled;
      /// A change never bypasses the making of a flow-out.
      static constexpr std::uint32_t defers = 0x8000000;
   };
   /// The bits that a member's adapter takes over from its owner's.
   static constexpr std::uint32_t inheritedFlagsMask() { return 0xffffc3cf; }

   enum class SyncMode : std::uint32_t { steady = 0, synchronized = 1, resynchronizing = 2 };
   enum class AttrTransactionType : std::uint8_t { begin = 0, abort = 1, end = 2 };
   /// Passed through the readers to the base handling; there are none so far.
   struct DeserializationOptions {};
   /// Raises the range exception above 2.
   static SyncMode SyncModeInstance(std::uint32_t number);

   bool isStreamAdapter() const final { return true; }
   /// Switched on again, an announced adapter of a source owes its entity's whole state once more: what
   /// changed while it was off, or a zombie, it never heard.
   void hasNotificationActiveIs(bool active) override;

   /// Writes what is owed, from the stage `resume` on. Returns the stage at which to go on, or 0 at the end.
   virtual AttributeId handleAttrFlowOut(AttributeId) { return 0; }
   /// Frees the bookmark of a flow-out that is being dropped.
   virtual void freeResyncState(Ptr<NboAttrLog::FlowOut> const&) {}
   /// Writes the owned members without waiting for a flow-out.
   virtual void vekInstantiateSerialize() {}
   /// Announces the entity as a new root.
   virtual void doSerializeOrphan() = 0;
   /// Reads one record. With a null `in` it comes from the connection and is applied; otherwise the entity's
   /// own state of that attribute is written in answer.
   virtual void handleAttrDeserialization(AttributeId aid, DeserializationOptions options, unsigned n,
                                          Ptr<NboAttrLog::In> const& in) = 0;
   virtual void handleAttrTransaction(AttributeId aid, AttrTransactionType type, unsigned n) = 0;
   /// Makes a flow-out of the type's class, which owes the attributes from `start` upward. It is not stored.
   virtual Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& ends,
                                              bool flag, AttributeId start);
   /// Runs an attribute's reactor. For a collection, `key` points at a key.
   virtual void doNotification(AttributeId, void*) {}
   virtual void syncModeIs(SyncMode mode) { syncMode_ = static_cast<std::uint8_t>(mode); }
   virtual void vekDoZombieReactors(bool zombie) = 0;
   /// Takes the entity off this connection, and publishes it on `out` unless that is null. Nothing that
   /// stays on this connection may refer to the entity or its members: the peer would keep the released copy.
   virtual void doRemountSelf(Ptr<NboAttrLog::Out> const& out) = 0;
   /// On a replica, when the entity is released: lets go of references to entities that were released before
   /// it. The source's entity can't have held those when it died; the records that said so were still owed and
   /// are lost. Left in place, they could close a cycle that nothing would ever free.
   virtual void dropReleasedReferences() {}

   /// Whether an adapter that refuses remote changes takes this one all the same.
   virtual bool readOnlyRemoteOk(AttributeId) const { return false; }
   /// Whether an adapter that has a flow-out may write a change now.
   virtual bool prepareImmediateTransmission(AttributeId, bool shortOfBuffer) { return !shortOfBuffer; }

   Entity* vekNotifierEntity() const { return const_cast<Entity*>(static_cast<Entity const*>(rawNotifier())); }
   Ptr<NboAttrLog::Out> const& nboAttrLogOut() const { return out_; }
   NboAttrLog::Demuxer* streamDemuxer() const { return out_ ? out_->reverseLog()->demuxer() : nullptr; }
   Ptr<NboAttrLog::FlowOut> const& flowOut() const { return flowOut_; }
   SyncMode syncMode() const { return static_cast<SyncMode>(syncMode_); }
   MsgChannel::Constrainer::VekEntry* msgChannel() const { return msgChannel_.ptr(); }

   EntityId const& entityId() const { return entityId_; }
   EntityId const& fwkKey() const { return entityId_; }
   /// Whether the peer knows the id.
   bool isAnnounced() const { return announced_; }
   /// Whether it has stopped for good: its entity has died or left the connection, or the connection has
   /// closed.
   bool isRetired() const { return stopped_; }
   /// Clear unless a host sets it.
   bool hasUnifiedEntityId() const { return unifiedEntityId_; }
   void hasUnifiedEntityIdIs(bool unified) { unifiedEntityId_ = unified; }

   /// The first time: takes the next id, enters the demultiplexer's table and falls silent. An announcement can
   /// be given up half-way, and the adapter must not speak under an id that the peer never heard.
   void vekOnInit();
   /// The announcement has been written: ends the silence and, the first time, schedules the full flow-out.
   void doThis();
   /// The same for a member's adapter, which may be null.
   void doFixChildFlags(Ptr<StreamAdapter> const& child) const;
   /// Raises AttrLogEntityException unless the adapter, and its notifiee, may follow `next`: one with an id on
   /// a connection stays with its entity until it stops, since the peer knows the id as that entity's.
   void requireMayFollow(PtrInterface const* next) const;
   /// The same, and also unless `next` is without an adapter on this connection: an entity has one at most.
   void requireMayMoveTo(PtrInterface const* next) const final;
   /// The adapter that stands for an object on an output, or null: the object may be any, or one that is being
   /// taken apart, since only its agents are asked.
   static StreamAdapter* agentOf(PtrInterface const& notifier, NboAttrLog::Out const* out) noexcept;
   /// Binds the adapter to the id under which the peer announced its entity. Raises AttrLogEntityException for
   /// 0, 1 and an id that another adapter has.
   void doEntityIdIs(EntityId const& id, NboAttrLog::Demuxer* demuxer, bool);

   bool continueFlowOut() const { return out_ && out_->hasRoom(); }
   /// Whether a full pass over this collection is being received.
   bool handlingFlowInFor(AttributeId collection) const;
   /// Raises the internal exception for a local change of this attribute, which may be null.
   [[noreturn]] void doThrowReadOnly(Ptr<VekAttr const> const& attr) const;
   /// The handling of a record that the type's reader does not know: it is ignored.
   void doBaseVekNboAttrLogSaMsg(AttributeId, DeserializationOptions, unsigned, Ptr<NboAttrLog::In> const&) {}

 private:
   friend Entity::VekNboAttrLogSa;
   friend NboAttrLog::Demuxer;
   template <class Adapter, class X>
   friend Ptr<Adapter> makeOwnAdapter(X&, Entity::VekNboAttrLogSa*, Vek_BitSet, unsigned,
                                      Ptr<NboAttrLog::Out> const&, PtrInterface*);

   /// An adapter with an output is its entity's agent from the start.
   StreamAdapter(Vek_BitSet flags, Ptr<NboAttrLog::Out> const& out, PtrInterface* channelEntry);

   void dropFlowOut();
   /// Writes nothing, hears nothing and owes nothing from here on.
   void stop();
   /// An adapter of another class takes over the entity on this connection (makeOwnAdapter). This one stands
   /// for the entity no more, and is otherwise left as it is.
   void replaced() noexcept { isAgentIs(false); }

   Ptr<NboAttrLog::Out> out_;
   Ptr<NboAttrLog::FlowOut> flowOut_;
   Ptr<MsgChannel::Constrainer::VekEntry> msgChannel_;
   EntityId entityId_;
   // A first sync makes an adapter for every entity on each side, so a byte saved here is worth keeping.
   std::uint8_t syncMode_ = static_cast<std::uint8_t>(SyncMode::steady);
   bool announced_ = false;
   bool queued_ = false;
   bool stopped_ = false;
   bool unifiedEntityId_ = false;
};

inline StreamAdapter* StreamAdapter::agentOf(PtrInterface const& notifier,
                                             NboAttrLog::Out const* out) noexcept {
   for (Agent const* agent = firstAgentOf(notifier); agent; agent = agent->nextAgent())
      if (auto* const adapter = const_cast<StreamAdapter*>(static_cast<StreamAdapter const*>(agent));
          adapter->out_.ptr() == out)
         return adapter;
   return nullptr;
}

} // namespace Vek
