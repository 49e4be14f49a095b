#include <attrlog/internal/Gate.h>

#include <model/internal/StartUp.h>

namespace Hardware::Mdio::AttrLog {
namespace {

void createFlowOut(Adapter& adapter, AttributeId id) {
   if (auto* const demuxer = adapter.streamDemuxer())
      demuxer->createFlowOut(&adapter, {}, false, Vek::NboAttrLog::FlowOut::oweNothing);
   if (adapter.flowOut())
      adapter.flowOut()->attrIdIs(id);
}

} // namespace

Admission admit(Adapter& adapter, AttributeId id, Vek::VekType* (*type)(), std::string_view name) {
   if (adapter.hasFlag(Flag::suspended))
      return Admission::suspended;
   if (adapter.hasFlag(Flag::busy)) {
      adapter.flagIs(Flag::busy, false);
      return Admission::applied;
   }
   bool const receiving = adapter.handlingFlowInFor(id);
   bool const attached = adapter.streamDemuxer() && adapter.vekNotifierEntity();
   bool const speaks = attached && adapter.hasFlag(Flag::enabled) && !adapter.hasFlag(Flag::muted);
   // Also in the middle of a full pass, be it over this collection or over the one that holds this entity:
   // there nothing would be written anyway, but the replica would differ from its source without anybody being
   // told.
   if (speaks && adapter.hasFlag(Flag::refusesLocalChanges) && !adapter.convertedToWritable(false))
      adapter.doThrowReadOnly(attributeHandle(type(), name));
   if (receiving)
      return Admission::suspended;
   // Without an id the peer could not tell what a record is about. The announcement that gives one owes the
   // entity's whole state.
   bool const named = adapter.entityId() != Vek::EntityId::none();
   return speaks && named && !adapter.hasFlag(Flag::marked) ? Admission::admitted : Admission::silent;
}

bool writesAtOnce(Adapter& adapter, AttributeId id, bool deferredByKey) {
   bool const sufficient = adapter.nboAttrLogOut()->hasSufficientBuffer();
   if (adapter.flowOut())
      return deferredByKey ? adapter.prepareImmediateTransmission(id, false) && sufficient
                           : adapter.prepareImmediateTransmission(id, !sufficient);
   if (adapter.hasFlag(Flag::inScheduledFlowOut) || (sufficient && !adapter.hasFlag(Flag::defers)))
      return true;
   createFlowOut(adapter, id);
   return false;
}

void block(Adapter& adapter, AttributeId id) {
   if (!adapter.flowOut())
      createFlowOut(adapter, id);
   if (adapter.flowOut())
      adapter.flowOut()->isBlockedIs(true);
}

} // namespace Hardware::Mdio::AttrLog
