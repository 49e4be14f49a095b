// Writing a whole collection: first a full pass between a begin and an end marker, from which the peer learns
// what to remove as well, and from then on only the dirty keys. Either can be cut after any element.
#pragma once

#include <attrlog/internal/Writer.h>

namespace Hardware::Mdio::AttrLog {

/// Sends the begin marker of a pass. There is one bookmark only, so a pass over another collection that is
/// waiting at it is given up, and starts again at its own stage.
VEK_EXPORT void beginFullPass(Adapter& adapter, Vek::NboAttrLog::FlowOut& flowOut, AttributeId collection);

template <isA<Kind::Collection> A>
class CollectionWriter {
 public:
   /// True when nothing of the collection is left owed.
   static bool write(Adapter& adapter) {
      Admission const admission = admit<A>(adapter);
      return admission == Admission::admitted ? CollectionWriter(adapter).write()
                                              : admission != Admission::suspended;
   }

 private:
   using Iterator = typename A::Map::Iterator;

   explicit CollectionWriter(Adapter& adapter)
         : adapter_(adapter), entity_(entityOf<A>(adapter)), flowOut_(flowOutOf<A>(adapter)) {}

   bool write() {
      if (!flowOut_) {
         for (Iterator at = replicated(map().begin()); at; at = replicated(++at))
            serializeElement<A>(adapter_, at.key(), at.ptr());
         return true;
      }
      // The passes take an element as written once its writer has returned unblocked, so it must not defer.
      Out::ScheduledFlowOut const scheduled(adapter_.nboAttrLogOut());
      if (owesFullPass()) {
         for (Iterator at = replicated(startOfFullPass()); at;) {
            serializeElement<A>(adapter_, at.key(), at.ptr());
            if (!flowOut_->isBlocked()) {
               markClean<A>(adapter_, at.key());
               at = replicated(++at);
            }
            if (flowOut_->isBlocked() || !adapter_.continueFlowOut())
               return cutFullPass(at);
         }
      }
      if (flowOut_->attrId() != A::id)
         return true;
      if (!hasSynced())
         endFullPass();
      return writeDirtyKeys();
   }

   typename A::Map const& map() const { return mapOf<A>(*entity_); }

   /// The first element from here on that a lookup of its key finds. Any other, one with a NaN for a key or
   /// behind an equal key, stays local: the peer could not tell it apart, and a bookmark could not come back to
   /// it.
   Iterator replicated(Iterator at) const {
      while (at && map().find(at->fwkKey()) != at.ptr())
         ++at;
      return at;
   }

   /// A value map has no such bit: each of its passes is a full one.
   bool hasSynced() const { return hasDirtyKeys<A> && flowOut_->template bit<A>(); }

   bool owesFullPass() const {
      return !hasSynced() &&
             !(hasDirtyKeys<A> && (flowOut_->vekDataBits() & Vek::NboAttrLog::FlowOut::noFullPass));
   }

   Iterator startOfFullPass() {
      if (flowOut_->hasBookmarkOf(A::id))
         return map().lowerBound(Vek::NboAttrLog::vekFlowOutBookmarkDeq<typename A::Key>(flowOut_.ptr()));
      beginFullPass(adapter_, *flowOut_, A::id);
      return map().begin();
   }

   void endFullPass() {
      adapter_.sendTransactionMarker(A::id, Transaction::end, 0);
      if constexpr (hasDirtyKeys<A>)
         flowOut_->template bitIs<A>(true);
   }

   bool cutFullPass(Iterator const& next) {
      if (next) {
         Vek::NboAttrLog::vekFlowOutBookmarkEnq(flowOut_.ptr(), A::id, next.key());
         return false;
      }
      endFullPass();
      if constexpr (hasDirtyKeys<A>)
         return flowOut_->template dirtyKeys<A>().empty();
      return true;
   }

   bool writeDirtyKeys() {
      if constexpr (hasDirtyKeys<A>) {
         auto& keys = flowOut_->template dirtyKeys<A>();
         for (auto at = keys.begin(); at; ++at) {
            if (!adapter_.continueFlowOut())
               return false;
            react<A>(adapter_, at.key());
            if (flowOut_->isBlocked())
               return false;
            keys.take(at.key());
         }
      }
      return true;
   }

   Adapter& adapter_;
   Ptr<typename A::Owner> const entity_;
   Ptr<FlowOutOf<typename A::Owner>> const flowOut_;
};

} // namespace Hardware::Mdio::AttrLog
