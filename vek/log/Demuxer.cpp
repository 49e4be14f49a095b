/*
 * Runs one peer connection, on which a source announces entities and a replica builds them from
 * the records it receives. publish() writes a root at once, createFlowOut() queues an adapter that
 * owes attributes, and flush() serves the queues in turns while the buffer has room. receive()
 * turns bytes into calls on adapters, found by entity id in reactors_. Observers may call back in,
 * so flush() and receive() guard against re-entry and hold the Demuxer alive. What waits in
 * failures_ is raised one at a time, at the end of those two calls.
 */
#include <vek/log/Demuxer.h>

#include <vek/core/ScopeExit.h>
#include <vek/core/Text.h>
#include <vek/log/EntityAdapter.h>
#include <vek/types/VekType.h>

#include <limits>

Vek::NboAttrLog::DemuxerManager* Vek::globalNboAttrLogDemuxerManager() {
   // Allocated and not deleted, so that a Demuxer destroyed during static destruction can still
   // take itself off the list.
   static auto* const manager = new NboAttrLog::DemuxerManager;
   return manager;
}

namespace Vek::NboAttrLog {

using Flag = StreamAdapter::Flag;

// Life and the table of adapters

Demuxer::Demuxer(Role role, Name peerName, std::size_t bufferLimit)
      : role_(role), out_(make<Out>(std::move(peerName), bufferLimit)) {
   globalNboAttrLogDemuxerManager()->demuxers_.push_back(this);
   out_->reverseLog()->demuxer_ = this;
}

Demuxer::~Demuxer() {
   std::erase(globalNboAttrLogDemuxerManager()->demuxers_, this);
   close();
}

Ptr<Demuxer> Demuxer::source(Name peerName, std::size_t bufferLimit) {
   if (bufferLimit == 0)
      throwRangeException("a buffer limit of 0 would let nothing through");
   return Ptr<Demuxer>::adopt(new Demuxer(Role::source, std::move(peerName), bufferLimit));
}

Ptr<Demuxer> Demuxer::replica(Name peerName) {
   return Ptr<Demuxer>::adopt(new Demuxer(Role::replica, std::move(peerName), defaultBufferLimit));
}

void Demuxer::close() {
   Ptr<Demuxer> const alive(this);
   state_ = closed;
   // First, so that whatever the deaths below set off finds no connection to come back to.
   out_->reverseLog()->demuxer_ = nullptr;
   auto const detach = [](StreamAdapter& adapter) {
      adapter.stop();
      adapter.out_ = nullptr;
   };
   roots_.clear();
   flowsIn_.clear();
   // Each queue is emptied before its adapters are detached, so code that runs meanwhile sees no
   // half-processed queue.
   for (auto* const queue : {&owing_, &retired_})
      for (auto const& adapter : std::exchange(*queue, {}))
         detach(*adapter);
   reactors_.clear(detach);
}

void Demuxer::requireOpen() const {
   // A replica whose input became unreadable is closed by its state alone: its adapters and the
   // log's link are still there, hence the two tests.
   if (state_ >= closed || !out_->reverseLog()->demuxer())
      throwInternalException("the connection to " + out_->peerName() + " is closed");
}

void Demuxer::raiseOldestFailure() {
   if (failures_.empty())
      return;
   // Taken off the queue before it is thrown, so it is raised once; later ones wait for the next
   // flush() or receive().
   std::exception_ptr const failure = std::move(failures_.front());
   failures_.pop_front();
   std::rethrow_exception(failure);
}

EntityId Demuxer::takeNextId() {
   // Steps of two keep the parity of lastId_, and ids in use are skipped: from 4, with 6 taken,
   // the result is 8.
   do
      lastId_ += 2;
   while (reactor(EntityId(lastId_)));
   return EntityId(lastId_);
}

void Demuxer::requireFreeId(EntityId const& id) const {
   if (id == EntityId::none() || id == EntityId::connection())
      throw AttrLogEntityException("entity id " + valueToStrep(id.value()) + " is reserved");
   if (reactor(id))
      throw AttrLogEntityException("entity id " + valueToStrep(id.value()) + " is taken");
}

void Demuxer::checkEphemeralEntityDeletion(Entity* member, EntityId const& id, bool) const {
   StreamAdapter const* const bound = reactor(id);
   // An id that is bound to nothing is refused just like one bound to another entity.
   if (!bound || bound->vekNotifierEntity() != member)
      throwNameInUseException("the member in place is not entity " + valueToStrep(id.value()));
}

void Demuxer::enter(StreamAdapter& adapter, EntityId id) {
   // Keeps the adapter alive while leave() gives up the table's hold on it. The old entry has to
   // go before the id changes, since leave() cleans up under the current id.
   Ptr<StreamAdapter> held(&adapter);
   if (adapter.entityId_ != EntityId::none())
      leave(adapter);
   adapter.entityId_ = id;
   reactors_.insert(std::move(held));
}

void Demuxer::leave(StreamAdapter& adapter) {
   // An adapter that is not in the table must not disturb the root or inbound flow filed under its
   // id.
   if (auto const removed = reactors_.remove(&adapter)) {
      roots_.erase(adapter.entityId());
      flowInDel(adapter.entityId());
   }
}

Ptr<StreamAdapter> Demuxer::reactorDel(EntityId const& id) {
   Ptr<StreamAdapter> adapter = reactor(id);
   if (adapter)
      leave(*adapter);
   return adapter;
}

Ptr<FlowIn> Demuxer::flowInIs(EntityId const& id) {
   Ptr<FlowIn> flow = flowIn(id);
   if (!flow) {
      flow = make<FlowIn>(id);
      flowsIn_.insert(flow);
   }
   return flow;
}

// Writing

void Demuxer::publish(ValidPtr<Entity> const& entity) {
   requireOpen();
   if (role_ != Role::source)
      throwInternalException("a replica can't publish: relay its roots on a source");
   // Publishing an announced entity again writes nothing.
   if (auto const adapter = entity->vekNboAttrLogSa(out_); adapter && adapter->isAnnounced())
      return;
   // Whatever the buffer holds, there is room for the root and for what its constructor arguments refer to.
   ScopeExit const restore([&, limit = out_->bufferLimit_] { out_->bufferLimit_ = limit; });
   out_->bufferLimit_ = std::numeric_limits<std::size_t>::max();
   announceRoot(*entity);
}

void Demuxer::announceRoot(Entity& entity) {
   auto const adapter = entity.vekNboAttrLogSaIs(Flag::weak | Flag::refusesRemoteChanges, 1, out_, nullptr);
   adapter->vekOnInit();
   adapter->doSerializeOrphan();
}

void Demuxer::retire(StreamAdapter& adapter) {
   if (adapter.stopped_)
      return;
   // Queued before it leaves the table, so that a reference remains until releaseOldestRetired()
   // has told the peer.
   retired_.push_back(&adapter);
   leave(adapter);
   adapter.stop();
}

void Demuxer::createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& ends, bool flag,
                            AttributeId start) {
   if (adapter->stopped_)
      return;
   Ptr<FlowOut> flowOut = adapter->flowOutIs(out_, ends, flag, start);
   // queued_ keeps an adapter in owing_ once. A new flow for one that is already waiting replaces
   // the old flow and keeps its place.
   if (!adapter->queued_)
      owing_.push_back(adapter);
   adapter->queued_ = true;
   adapter->dropFlowOut();
   adapter->flowOut_ = std::move(flowOut);
   adapter->flagIs(Flag::noFlowOut, false);
}

bool Demuxer::flush() {
   // A nested call reports unfinished work and leaves it to the outer one.
   if (flushing_)
      return false;
   Ptr<Demuxer> const alive(this);
   flushing_ = true;
   ScopeExit const done([&] { flushing_ = false; });
   // An adapter that a host has muted or suspended owes without ever writing. Two turns each show that up: one
   // to reach the end of its stages, and one from their start.
   std::size_t idleTurns = 0;
   // Retired adapters go first. With two adapters owing, four idle turns in a row end the loop,
   // and a turn that writes or finishes starts the count again. With both queues empty it ends at
   // once.
   while (out_->hasRoom()) {
      if (!retired_.empty())
         releaseOldestRetired();
      else if (idleTurns < 2 * owing_.size())
         idleTurns = serveFrontOfQueue() ? 0 : idleTurns + 1;
      else
         break;
   }
   raiseOldestFailure();
   return retired_.empty() && owing_.empty();
}

void Demuxer::releaseOldestRetired() {
   Ptr<StreamAdapter> const adapter = retired_.front();
   // The peer hears of a release only if it was told of the entity, and a replica sends none.
   if (role_ == Role::source && adapter->isAnnounced())
      writeRecord(out_, MsgHeader::plain(adapter->entityId(), RecordId::release));
   adapter->out_ = nullptr;
   retired_.pop_front();
}

/// Gives the first adapter one turn; true if it wrote something or has finished.
bool Demuxer::serveFrontOfQueue() {
   // These references keep the adapter, its entity and its flow alive through whatever the handler
   // sets off.
   Ptr<StreamAdapter> const adapter = owing_.front();
   Ptr<Entity> const entity = adapter->vekNotifierEntity();
   Ptr<FlowOut> const flowOut = adapter->flowOut();
   auto const before = out_->recordCount();
   bool finished = true;
   if (flowOut && entity) {
      try {
         // The resume point is zeroed before the call, so after an exception the next turn starts
         // from the first stage.
         flowOut->resume_ = adapter->handleAttrFlowOut(std::exchange(flowOut->resume_, 0));
      } catch (...) {
         requeueFront(false); // so that it can't hold up the others
         throw;
      }
      // Reaching the end is not enough: an earlier attribute may have changed since the pass went by.
      finished = flowOut->resume_ == 0 && !flowOut->hasDirtyAttributes();
   }
   // The handler may have led to a new flow through createFlowOut(); that one has not been served
   // and must stay.
   if (finished && adapter->flowOut() == flowOut)
      adapter->dropFlowOut();
   bool const wrote = out_->recordCount() != before;
   // An adapter in the middle of something keeps its turn only if it wrote and isn't blocked;
   // otherwise the next one gets a chance. A write implies a flow, so the pointer is tested by
   // `wrote`.
   requeueFront(wrote && flowOut->bookmark() && !flowOut->isBlocked());
   return wrote || finished;
}

void Demuxer::requeueFront(bool staysInFront) {
   if (staysInFront || owing_.empty()) // an observer may have closed the connection
      return;
   StreamAdapter& adapter = *owing_.front();
   // Appended before the front is popped, so the adapter stays referenced throughout. Clearing
   // queued_ lets createFlowOut() queue it again.
   if (adapter.flowOut())
      owing_.push_back(&adapter);
   else
      adapter.queued_ = false;
   owing_.pop_front();
}

// Reading

void Demuxer::receive(std::span<std::byte const> bytes) {
   requireOpen();
   In& in = *out_->reverseLog();
   in.append(bytes);
   if (receiving_) // called by an observer: the call that is under way will come to these bytes
      return;
   Ptr<Demuxer> const alive(this);
   receiving_ = true;
   // Runs on exceptions too, so records already read are dropped and later calls aren't locked
   // out.
   ScopeExit const done([&] {
      receiving_ = false;
      in.dropFinishedRecords();
   });
   // Stops at the first failure added during this call. With one already waiting, `known` is 1 and
   // the loop ends at two; the older is raised, and unread records wait for the next call.
   for (std::size_t const known = failures_.size(); failures_.size() <= known && state_ < closed;)
      if (!applyNextRecord())
         break;
   raiseOldestFailure();
}

bool Demuxer::applyNextRecord() {
   In& in = *out_->reverseLog();
   MsgHeader header;
   // Only reading the header is covered here. A RangeException from a record's contents, such as a
   // bad marker type, passes through without closing the connection.
   try {
      if (!in.nextRecord(header))
         return false;
   } catch (RangeException const&) {
      // Nothing says where the next record starts. A replica keeps its adapters, for they hold what it has
      // received.
      role_ == Role::replica ? stateIs(closed) : close();
      throw;
   }

   AttributeId const id = header.attributeId;
   bool const isNewRoot = header.entityId == EntityId::connection() && id == RecordId::newRoot;
   if (role_ == Role::source && (isNewRoot || id == RecordId::transactionMarker || id == RecordId::release))
      throwInternalException("a source takes no new roots, markers or releases; peerName: " + out_->peerName());
   if (isNewRoot) {
      applyNewRoot(in);
      return true;
   }
   // This reference keeps the adapter alive when a release takes it out of the table.
   Ptr<StreamAdapter> const adapter = reactor(header.entityId);
   if (!adapter)
      throw AttrLogEntityException("unknown entity id " + valueToStrep(header.entityId.value()));
   if (id == RecordId::transactionMarker)
      applyMarker(in, *adapter);
   else if (id == RecordId::release)
      applyRelease(*adapter);
   else
      adapter->handleAttrDeserialization(id, {}, 0, nullptr);
   return true;
}

void Demuxer::applyNewRoot(In& in) {
   in.sectionIs(Section::types);
   Name const typeName = in.nextString();
   VekType const* const type = VekType::typeNode(typeName);
   if (!type)
      throw AttrLogEntityException("unknown type " + valueToStrep(typeName));
   in.sectionIs(Section::entityId);
   EntityId const id = in.nextEntityId();
   // Checked before the entity is made, so a reserved or taken id leaves nothing behind.
   requireFreeId(id);

   in.sectionIs(Section::arguments);
   // Held counted until its release: it may be referred to by a record to come even when nothing else holds it.
   constexpr std::uint32_t flags = Flag::refusesLocalChanges;
   auto const adapter = type->newEntity(&in, flags, 1, nullptr)->vekNboAttrLogSaIs(flags, 1, out_, nullptr);
   adapter->doEntityIdIs(id, this, true);
   roots_[id] = adapter.ptr();
}

void Demuxer::applyMarker(In& in, StreamAdapter& adapter) {
   using Type = StreamAdapter::AttrTransactionType;
   // Read in separate statements because the order matters, and C++ does not fix the order in
   // which function arguments are evaluated.
   AttributeId const collection = in.nextS32();
   auto const type = static_cast<Type>(in.nextU8());
   unsigned const n = in.nextU32();
   if (type > Type::end)
      throwRangeException(format("unknown transaction type %d", static_cast<int>(type)));
   adapter.handleAttrTransaction(collection, type, n);
}

void Demuxer::applyRelease(StreamAdapter& adapter) {
   // Cut last, even after an exception, so the steps below still find the adapter attached to its
   // log.
   ScopeExit const detach([&] { adapter.out_ = nullptr; });
   leave(adapter);
   adapter.stop();
   if (Entity* const entity = adapter.vekNotifierEntity())
      entity->isNondestructingIs(false);
   adapter.dropReleasedReferences();
}

} // namespace Vek::NboAttrLog
