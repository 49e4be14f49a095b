// One end of a one-way connection that replicates entities. It does no I/O and starts no thread: the host moves
// the bytes. Two directions are two connections, and a replica's roots can be published on a further one.
//
//    auto source = Demuxer::source("peer name", 64 * 1024);
//    source->publish(topology);
//    source->flush();
//    source->consume(send(source->pending()));
//
//    auto replica = Demuxer::replica("peer name");
//    replica->receive(bytes);
//    Vek::Ptr<Topology> copy = replica->root<Topology>("system");
//
// A source writes a change at once while its buffer has room. Otherwise it remembers a dirty bit or key, and
// flush() writes the state that it finds then: a slow peer may skip states, but always ends equal to its
// source.
//
// The connections of a process, and the entities on them, are used from one thread at a time.
#pragma once

#include <vek/log/StreamAdapter.h>

#include <deque>
#include <exception>
#include <map>
#include <span>
#include <vector>

namespace Vek::NboAttrLog {

class VEK_EXPORT Demuxer : public PtrInterface {
 public:
   static constexpr std::size_t defaultBufferLimit = 64 * 1024;

   /// The source stops writing once `bufferLimit` bytes are pending, and passes that by a few records at most.
   /// A limit of 0 raises the range exception.
   static Ptr<Demuxer> source(Name peerName, std::size_t bufferLimit = defaultBufferLimit);
   static Ptr<Demuxer> replica(Name peerName);
   ~Demuxer() override;

   /// Replicates the entity, its members and all that they refer to, for as long as they live: the source does
   /// not hold them. Does nothing for an entity that the peer knows already.
   ///
   /// Publish a tree's root. A member can be published alone, but if its owner follows, which a reference to a
   /// sibling is enough for, the replica refuses the member's second announcement.
   void publish(ValidPtr<Entity> const& entity);
   /// Writes what is owed while there is room; true when nothing is owed any more.
   bool flush();
   /// Whole records, valid until the next call of this connection or change of one of its entities.
   std::span<std::byte const> pending() const { return out_->pending(); }
   /// Drops bytes from the front of pending(), also part of a record.
   void consume(std::size_t count) { out_->consume(count); }

   /// Takes bytes in any split and applies every record that is complete. A bad record raises an exception and
   /// is dropped; the bytes after it wait for the next call, which may bring none. After a bad length or token
   /// the connection is closed to further bytes, but what it has received stays until close().
   ///
   /// An adapter's failure during a notification, such as a local change on a replica, is kept. Each call of
   /// receive() or flush() ends by raising the oldest.
   void receive(std::span<std::byte const> bytes);
   /// The newest entity of this type and name that was announced without an owner and is not released, or null.
   template <class T>
   Ptr<T> root(Name const& name) const {
      for (auto each = roots_.rbegin(); each != roots_.rend(); ++each)
         if (T* const entity = narrow<T>(each->second->vekNotifierEntity()); entity && entity->name() == name)
            return entity;
      return nullptr;
   }

   /// Drops the adapters. Entities that the host holds stay as they are, and may be changed from now on.
   void close();

   // For adapters:

   /// The values of state(). Adapters begin and end transactions of their own accord up to `lastLiveState`.
   static constexpr unsigned open = 0;
   static constexpr unsigned lastLiveState = 1;
   static constexpr unsigned closed = 2;
   unsigned state() const { return state_; }
   void stateIs(unsigned state) { state_ = state; }

   Ptr<Out> const& out() const { return out_; }

   /// The adapters by entity id. They are held here, and point back without a count.
   using ReactorMap = HashMap<StreamAdapter, EntityId, StreamAdapter>;
   ReactorMap const& reactorMap() const { return reactors_; }
   StreamAdapter* reactor(EntityId const& id) const { return reactors_.find(id); }
   Ptr<StreamAdapter> reactorDel(EntityId const& id);
   /// Raises AttrLogEntityException unless an adapter could be bound to the id.
   void requireFreeId(EntityId const& id) const;
   /// Raises the name-in-use exception unless the member is bound to exactly this id. One that was removed and
   /// made again while the source's buffer was full is another entity, and the old one may still be referred
   /// to.
   void checkEphemeralEntityDeletion(Entity* member, EntityId const& id, bool) const;

   /// Gives the adapter a new flow-out that owes the attributes from `start` upward, and queues it for flush().
   void createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& ends, bool flag, AttributeId start);
   Ptr<FlowIn> flowIn(EntityId const& id) const { return flowsIn_.find(id); }
   Ptr<FlowIn> flowInIs(EntityId const& id);

 private:
   friend Entity;
   friend Entity::VekNboAttrLogSa;
   friend StreamAdapter;

   enum class Role { source, replica };
   Demuxer(Role role, Name peerName, std::size_t bufferLimit);

   void requireOpen() const;
   EntityId takeNextId();
   void enter(StreamAdapter& adapter, EntityId id);
   void leave(StreamAdapter& adapter);
   void flowInDel(EntityId const& id) { flowsIn_.remove(flowsIn_.find(id)); }
   void announceRoot(Entity& entity);
   void retire(StreamAdapter& adapter);
   void raiseOldestFailure();

   void releaseOldestRetired();
   bool serveFrontOfQueue();
   void requeueFront(bool staysInFront);

   bool applyNextRecord();
   void applyNewRoot(In& in);
   void applyMarker(In& in, StreamAdapter& adapter);
   void applyRelease(StreamAdapter& adapter);

   Role const role_;
   Ptr<Out> const out_;
   unsigned state_ = open;
   std::uint64_t lastId_ = EntityId::connection().value();
   ReactorMap reactors_;
   std::map<EntityId, StreamAdapter*> roots_; // a replica's; all of them are in reactors_
   HashMap<FlowIn, EntityId, FlowIn> flowsIn_;
   std::deque<Ptr<StreamAdapter>> owing_;
   std::deque<Ptr<StreamAdapter>> retired_; // in the order in which their entities died
   std::deque<std::exception_ptr> failures_;
   bool flushing_ = false;
   bool receiving_ = false;
};

/// Knows every demultiplexer of the process.
class VEK_EXPORT DemuxerManager {
 public:
   /// A copy of the list, so that it can be walked while connections come and go.
   std::vector<Ptr<Demuxer>> nboDemuxerIterator() const { return {demuxers_.begin(), demuxers_.end()}; }

 private:
   friend Demuxer;
   std::vector<Demuxer*> demuxers_;
};

} // namespace Vek::NboAttrLog

namespace Vek {
VEK_EXPORT NboAttrLog::DemuxerManager* globalNboAttrLogDemuxerManager();
}
