/*
 * Binding takes the next id from the owner's input, so it must run once for an announcement, with
 * the arguments already read.
 */
#include <attrlog/internal/Members.h>

namespace Hardware::Mdio::AttrLog {

void bindMember(Adapter& owner, Vek::Entity& member) {
   Ptr<Out> const out = owner.nboAttrLogOut();
   if (!out)
      return;
   Ptr<In> const& in = out->reverseLog();
   auto const adapter = member.vekNboAttrLogSaIs(flagsForMember(owner), 1, out, owner.msgChannel());
   adapter->doEntityIdIs(in->nextEntityId(), Vek::demuxFor(in), true);
   if (!owner.entityId().isOdd())
      in->lastEntityIdIs(owner.entityId());
   // An unmarked member outlives the sweep at the end of a full pass.
   adapter->flagIs(Flag::marked, false);
}

} // namespace Hardware::Mdio::AttrLog
