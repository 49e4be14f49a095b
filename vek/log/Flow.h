// What an adapter still owes its peer (FlowOut), and the full pass that it is receiving (FlowIn).
#pragma once

#include <vek/core/Assert.h>
#include <vek/core/MapEntry.h>
#include <vek/log/Record.h>

#include <memory>

namespace Vek {

class StreamAdapter;

/// Where the two ends of a flow stand in their trees. Adapters pass it along; this framework has no use for it.
struct EntityUriPath {
   String8 path;
};
struct ConnectDesc {
   EntityUriPath local;
   EntityUriPath remote;
};

namespace NboAttrLog {

class Out;

/// Each entity type derives its own, with a dirty bit or a set of dirty keys per attribute. An adapter has one
/// only while it owes something.
class VEK_EXPORT FlowOut : public PtrInterface {
 public:
   /// A flow-out that starts here owes every attribute, and one that starts at `oweNothing` none.
   static constexpr AttributeId oweEverything = 0;
   static constexpr AttributeId oweNothing = 0x7fffffff;

   /// The data bits.
   static constexpr std::uint8_t noFullPass = 0x4;
   /// A record waits for the id of an entity that it refers to.
   static constexpr std::uint8_t blocked = 0x10;

   /// The key at which a collection's interrupted full pass goes on.
   struct Bookmark {
      explicit Bookmark(AttributeId id) : collection(id) {}
      virtual ~Bookmark() = default;
      /// Only this collection may read it: nobody else knows the key's type.
      AttributeId const collection;
   };

   /// A full pass that has been given up, of which the peer has yet to hear.
   class VekPendingAbort : public MapEntry<VekPendingAbort, AttributeId, bool> {
    public:
      using MapEntry::MapEntry;
   };
   using PendingAbortMap = HashMap<VekPendingAbort, AttributeId, bool>;

   FlowOut(Ptr<Out> const&, Ptr<StreamAdapter> const&, ConnectDesc const&, bool, AttributeId start)
         : attrId_(start) {}

   virtual bool hasDirtyAttributes() const { return !pendingAborts_.empty(); }

   /// The attribute at which the flow-out stands.
   AttributeId attrId() const { return attrId_; }
   void attrIdIs(AttributeId id) { attrId_ = id; }

   std::uint8_t vekDataBits() const { return dataBits_; }
   void vekDataBitsIs(std::uint8_t bits) { dataBits_ = bits; }
   bool isBlocked() const { return (dataBits_ & blocked) != 0; }
   void isBlockedIs(bool on) {
      vekDataBitsIs(static_cast<std::uint8_t>(on ? dataBits_ | blocked : dataBits_ & ~blocked));
   }

   Bookmark* bookmark() const { return bookmark_.get(); }
   void bookmarkIs(std::unique_ptr<Bookmark> bookmark) { bookmark_ = std::move(bookmark); }
   bool hasBookmarkOf(AttributeId collection) const { return bookmark_ && bookmark_->collection == collection; }

   PendingAbortMap const& pendingAbortMap() const { return pendingAborts_; }
   void pendingAbortIs(AttributeId collection) {
      if (!pendingAborts_.find(collection))
         pendingAborts_.insert(make<VekPendingAbort>(collection, true));
   }
   void pendingAbortDel(AttributeId collection) { pendingAborts_.remove(pendingAborts_.find(collection)); }

 private:
   friend class Demuxer;

   AttributeId attrId_;
   AttributeId resume_ = 0; // what the adapter's last pass returned
   std::uint8_t dataBits_ = 0;
   std::unique_ptr<Bookmark> bookmark_;
   PendingAbortMap pendingAborts_;
};

template <class Key>
struct KeyBookmark final : FlowOut::Bookmark {
   KeyBookmark(AttributeId id, Key const& place) : Bookmark(id), key(place) {}
   Key key;
};

/// Stores a collection's bookmark. No other may be held.
template <class Key>
void vekFlowOutBookmarkEnq(FlowOut* rsc, AttributeId collection, Key const& key) {
   VEK_ASSERT(!rsc->bookmark());
   rsc->bookmarkIs(std::make_unique<KeyBookmark<Key>>(collection, key));
}

/// Takes out the bookmark, which must be one that the caller stored.
template <class Key>
Key vekFlowOutBookmarkDeq(FlowOut* rsc) {
   Key key = std::move(static_cast<KeyBookmark<Key>&>(*rsc->bookmark()).key);
   rsc->bookmarkIs(nullptr);
   return key;
}

/// Lasts from a begin marker to its end or abort.
class VEK_EXPORT FlowIn : public PtrInterface, public HashMapLink<FlowIn> {
 public:
   explicit FlowIn(EntityId id) : id_(id) {}

   EntityId const& fwkKey() const { return id_; }
   /// The collection that is being received.
   AttributeId aid() const { return aid_; }
   void aidIs(AttributeId aid) { aid_ = aid; }
   /// The end marker has come, and what the pass did not name is being removed.
   bool handlingTransaction() const { return handlingTransaction_; }
   void handlingTransactionIs(bool handling) { handlingTransaction_ = handling; }

 private:
   EntityId id_;
   AttributeId aid_ = 0;
   bool handlingTransaction_ = false;
};

} // namespace NboAttrLog
} // namespace Vek
