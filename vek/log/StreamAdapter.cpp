/*
 * Takes an adapter through its life on one connection: it gets an id, falls silent, is announced,
 * owes state through flow-outs and finally stops. On a source, vekOnInit must come before doThis,
 * which schedules the first full flow-out. An adapter bound by doEntityIdIs counts as announced at
 * once and skips that step. The announced and stopped marks decide which of the later calls still
 * have an effect.
 */
#include <vek/log/StreamAdapter.h>

#include <vek/core/Text.h>
#include <vek/log/Demuxer.h>
#include <vek/log/EntityAdapter.h>
#include <vek/types/VekAttr.h>

namespace Vek {

using NboAttrLog::Demuxer;
using NboAttrLog::FlowOut;
using NboAttrLog::Out;

StreamAdapter::StreamAdapter(Vek_BitSet flags, Ptr<Out> const& out, PtrInterface* channelEntry)
      : out_(out), msgChannel_(narrow<MsgChannel::Constrainer::VekEntry>(channelEntry)) {
   notificationFlagsIs(flags);
   flagIs(Flag::noFlowOut, true);
   isAgentIs(bool(out));
}

// The check comes before the cast, so 0 to 2 pass and 3 raises.
StreamAdapter::SyncMode StreamAdapter::SyncModeInstance(std::uint32_t number) {
   if (number > static_cast<std::uint32_t>(SyncMode::resynchronizing))
      throwRangeException("unknown sync mode " + valueToStrep(number));
   return static_cast<SyncMode>(number);
}

Ptr<FlowOut> StreamAdapter::flowOutIs(Ptr<Out> const& out, ConnectDesc const& ends, bool flag,
                                      AttributeId start) {
   return make<FlowOut>(out, this, ends, flag, start);
}

void StreamAdapter::hasNotificationActiveIs(bool active) {
   // Taken before the base call, which changes the answer. Switching on an adapter that is already
   // on therefore schedules nothing.
   bool const resumes = active && !hasNotificationActive();
   NotifieeConst::hasNotificationActiveIs(active);
   if (!resumes || !announced_)
      return;
   if (Demuxer* const demuxer = streamDemuxer(); demuxer && demuxer->role_ == Demuxer::Role::source)
      demuxer->createFlowOut(this, {}, false, FlowOut::oweEverything);
}

void StreamAdapter::vekOnInit() {
   Demuxer* const demuxer = streamDemuxer();
   // An adapter that already has an id keeps it, and no new id is used up.
   if (!demuxer || entityId_ != EntityId::none())
      return;
   demuxer->enter(*this, demuxer->takeNextId());
   flagIs(Flag::enabled, false);
}

void StreamAdapter::doThis() {
   Demuxer* const demuxer = streamDemuxer();
   if (!demuxer || stopped_)
      return;
   flagIs(Flag::enabled, true);
   // Repeated calls only enable the adapter again; the full flow-out is scheduled once.
   if (!std::exchange(announced_, true))
      demuxer->createFlowOut(this, {}, false, FlowOut::oweEverything);
}

void StreamAdapter::doFixChildFlags(Ptr<StreamAdapter> const& child) const {
   if (child)
      child->doThis();
}

void StreamAdapter::doEntityIdIs(EntityId const& id, Demuxer* demuxer, bool) {
   // Binding again to the same id changes nothing, where requireFreeId would find the id taken by
   // this very adapter.
   if (!demuxer || demuxer->reactor(id) == this)
      return;
   demuxer->requireFreeId(id);
   demuxer->enter(*this, id);
   announced_ = true;
}

void StreamAdapter::requireMayFollow(PtrInterface const* next) const {
   if (entityId_ == EntityId::none() || stopped_ || next == rawNotifier())
      return;
   throw AttrLogEntityException("the adapter of entity " + valueToStrep(entityId_.value()) +
                                " on the connection to " + (out_ ? out_->peerName() : Name()) + " follows " +
                                valueToStrepOfRawPtr(vekNotifierEntity()) + " and no other entity");
}

void StreamAdapter::requireMayMoveTo(PtrInterface const* next) const {
   requireMayFollow(next);
   // Staying with the present entity is allowed even though agentOf would find an adapter there:
   // this one.
   if (!next || next == rawNotifier() || stopped_ || !out_ || !agentOf(*next, out_.ptr()))
      return;
   throw AttrLogEntityException(valueToStrepOfRawPtr(narrow<Entity const>(next)) +
                                " has an adapter on the connection to " + out_->peerName() + " already");
}

bool StreamAdapter::handlingFlowInFor(AttributeId collection) const {
   Demuxer const* const demuxer = streamDemuxer();
   auto const flow = demuxer ? demuxer->flowIn(entityId_) : nullptr;
   return flow && flow->aid() == collection;
}

void StreamAdapter::doThrowReadOnly(Ptr<VekAttr const> const& attr) const {
   throwInternalException("local change to " + (attr ? "attribute " + attr->name() : "an attribute") +
                          " of readonly proxy: " + valueToStrepOfRawPtr(vekNotifierEntity()));
}

void StreamAdapter::dropFlowOut() {
   flagIs(Flag::noFlowOut, true);
   // The local pointer keeps the flow-out alive until its bookmark has been freed.
   if (Ptr<FlowOut> const dropped = std::move(flowOut_))
      freeResyncState(dropped);
}

void StreamAdapter::stop() {
   // Set first, so that a doThis reached from the steps below can't enable the adapter again.
   stopped_ = true;
   isAgentIs(false);
   flagIs(Flag::enabled, false);
   hasNotificationActiveIs(false);
   dropFlowOut();
}

} // namespace Vek
