/*
 * Keeps one flow-in for an entity, that of the collection whose full pass began first, and flags
 * it when that collection's end marker comes.
 */
#include <attrlog/internal/Sweep.h>

namespace Hardware::Mdio::AttrLog {

void trackFlowIn(Adapter& adapter, AttributeId collection, Transaction type) {
   auto* const demuxer = adapter.streamDemuxer();
   if (!demuxer)
      return;
   if (auto const flow = demuxer->flowIn(adapter.entityId())) {
      if (type == Transaction::end && flow->aid() == collection)
         flow->handlingTransactionIs(true);
   } else if (type == Transaction::begin && !adapter.hasFlag(Flag::suspended)) {
      // changeSyncModes suspends the adapters it changes, so a begin that comes through it opens
      // no flow-in.
      demuxer->flowInIs(adapter.entityId())->aidIs(collection);
   }
}

} // namespace Hardware::Mdio::AttrLog
