/*
 * Runs the flow-out side of an adapter: a pass forgets the last block and sends the abort markers
 * owed, then runs stages from the resume id until one is blocked or the room is gone. The id
 * returned is where the next pass must start.
 */
#include <attrlog/internal/Stages.h>

#include <algorithm>

namespace Hardware::Mdio::AttrLog {

using Vek::NboAttrLog::FlowOut;

void beginPass(Adapter& adapter) {
   FlowOut* const flowOut = adapter.flowOut().ptr();
   if (!flowOut)
      return;
   flowOut->isBlockedIs(false);
   for (auto const& pending : flowOut->pendingAbortMap()) {
      adapter.sendTransactionMarker(pending.fwkKey(), Transaction::abort, 0);
      flowOut->pendingAbortDel(pending.fwkKey());
   }
}

AttributeId runStages(Adapter& adapter, std::span<Stage const> stages, AttributeId resume) {
   Ptr<FlowOut> const flowOut = adapter.flowOut();
   for (auto stage = std::ranges::find(stages, resume, &Stage::id); stage != stages.end(); ++stage) {
      // If the flow-out was dropped or replaced while a stage ran, nothing of this pass can be
      // resumed, and the result is 0.
      if (!flowOut || adapter.flowOut() != flowOut)
         break;
      flowOut->attrIdIs(stage->id);
      bool const complete = stage->run(adapter);
      bool const last = stage + 1 == stages.end();
      bool const yields = last || !adapter.continueFlowOut();
      if (flowOut->isBlocked() || (yields && !complete))
         return stage->id;
      // With stages 3, 5 and 8 and no room after a complete 5, the result is 8, or 0 if 5 is a
      // collection and no attribute is dirty.
      if (yields)
         return last || (stage->isCollection && !flowOut->hasDirtyAttributes()) ? 0 : stage[1].id;
   }
   return 0;
}

void beginFullPass(Adapter& adapter, FlowOut& flowOut, AttributeId collection) {
   // An unfinished pass is aborted before the new one begins, so that the peer does not remove
   // what is still marked.
   if (auto const* const other = flowOut.bookmark()) {
      adapter.sendTransactionMarker(other->collection, Transaction::abort, 0);
      flowOut.bookmarkIs(nullptr);
   }
   adapter.sendTransactionMarker(collection, Transaction::begin, 0);
}

} // namespace Hardware::Mdio::AttrLog
