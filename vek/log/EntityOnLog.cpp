// The operations of an entity and of a descriptor that reach the attribute log.
#include <vek/core/Dir.h>
#include <vek/log/Demuxer.h>
#include <vek/log/EntityAdapter.h>
#include <vek/types/VekType.h>

namespace Vek {

using namespace NboAttrLog;

namespace {

using Adapter = Entity::VekNboAttrLogSa;

/// The state adapter for which an observer listens, or null. A host's observer may call itself one, or name
/// another object for its reactor, so the type is tested too.
Adapter* adapterOf(PtrInterface::NotifieeConst const& observer) {
   auto* const reactor = observer.vekRawReactor();
   return reactor && reactor->isStreamAdapter() ? dynamic_cast<Adapter*>(reactor) : nullptr;
}

bool hasInputFlag(Adapter const& adapter) {
   return adapter.nboAttrLogOut() && adapter.nboAttrLogOut()->reverseLog()->inputFlag();
}

[[noreturn]] void throwNotReplicable(Entity const& entity) {
   throw AttrLogEntityException("entity has no attribute-log interface: " + entity.fullName());
}

/// Has the owner announce its member; false if the owner does not hold it after all.
bool announceAsMember(Entity& owner, Entity& member, Ptr<Out> const& out) {
   VekType* const type = owner.fwkType();
   Name const collection = owner.attributeString(member.parentAttrId());
   Ptr<VekAttr> attr = type->type_Attr()->attr(collection);
   if (!attr) // a type that is not registered knows its collections by name all the same
      attr = make<VekAttr>(type, collection, nullptr, VekAttr::AttrFlags(), member.parentAttrId());
   auto const before = out->recordCount();
   type->childAttrLogIs(attr, &member, out);
   return out->recordCount() != before;
}

} // namespace

Ptr<Adapter> Entity::vekNboAttrLogSa(Ptr<Out const> const& out) const {
   return const_cast<Entity*>(this)->vekNboAttrLogSa(out);
}

// An adapter is its entity's agent from the moment the adapter is bound to the entity on a connection until it
// stops, whatever it or its notifiee does meanwhile: switched off, a zombie, unregistered, weak or strong. So
// the entity's agents are exactly its adapters, one for each connection, and they are found without passing any
// other observer.
Ptr<Adapter> Entity::vekNboAttrLogSa(Ptr<Out const> const& out) {
   // Only an entity's adapter is an agent (StreamAdapter).
   if (out)
      return static_cast<Adapter*>(StreamAdapter::agentOf(*this, out.ptr()));
   for (auto const* agent = firstAgent(); agent; agent = agent->nextAgent()) {
      auto* const candidate = const_cast<Adapter*>(static_cast<Adapter const*>(agent));
      if (candidate->hasUnifiedEntityId() && hasInputFlag(*candidate))
         return candidate;
   }
   return nullptr;
}

Ptr<Adapter> Entity::vekNboAttrLogSaForMsgChannel(Ptr<Adapter> const& given) const {
   auto const* const channel = given ? given->msgChannel() : nullptr;
   for (auto const* observer = notifieeList_.head(); observer; observer = observer->nextNotifiee()) {
      Adapter* const candidate = adapterOf(*observer);
      if (!candidate || candidate == given || !candidate->entityId().isOdd() || !hasInputFlag(*candidate))
         continue;
      if (candidate->msgChannel() == channel || (!channel && candidate->hasUnifiedEntityId()))
         return candidate;
   }
   return nullptr;
}

ValidPtr<Adapter> Entity::vekNboAttrLogSaIs(PtrInterface::NotifieeConst::Vek_BitSet, unsigned, Ptr<Out> const&,
                                            PtrInterface*) {
   throwNotReplicable(*this);
}

Ptr<Adapter> Entity::vekNboAttrLogSaDel(Ptr<Out const> const& out) {
   Demuxer* const demuxer = out ? demuxFor(out->reverseLog()) : nullptr;
   if (!demuxer)
      return nullptr;
   Ptr<Adapter> adapter = vekNboAttrLogSa(out);
   if (adapter)
      demuxer->reactorDel(adapter->entityId());
   return adapter;
}

std::uint64_t Entity::entityId(Ptr<Out> const& out, bool, bool, bool) const {
   Entity& self = const_cast<Entity&>(*this);
   if (auto const adapter = self.vekNboAttrLogSa(out); adapter && adapter->isAnnounced())
      return adapter->entityId().value();
   if (!vekHasAttrLogInterface())
      throwNotReplicable(*this);
   if (!out)
      throwNullValidPtr();

   bool const interrupted = out->discardOpenRecord();
   // A dying owner has been released already, and is about to disown its member.
   Entity* const owner = parent_ && !parent_->isDying() && !narrow<Dir>(parent_) ? parent_ : nullptr;
   if (owner)
      owner->entityId(out, false, true, true);
   Demuxer* const demuxer = demuxFor(out->reverseLog());
   if (!demuxer || !out->hasRoom())
      throw EntityIdUnavailableException("no room on the attribute log to announce an entity");

   if (!owner || !announceAsMember(*owner, self, out))
      demuxer->announceRoot(self);
   ValidPtr<Adapter> const adapter = self.vekNboAttrLogSa(out);
   adapter->doThis();
   if (interrupted)
      throw AttrLogRecordException("record interrupted by an announcement");
   return adapter->entityId().value();
}

Ptr<Entity> VekType::newEntity(Ptr<In> const&, PtrInterface::NotifieeConst::Vek_BitSet, unsigned,
                               PtrInterface*) const {
   throw AttrLogEntityException("an instance of " + name() + " can't be made from the attribute log");
}

void VekType::childAttrLogIs(Ptr<VekAttr const> const&, Ptr<PtrInterface> const&, Ptr<Out> const&) const {}

} // namespace Vek
