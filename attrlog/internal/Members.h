// The adapters of owned members. A member is replicated by an adapter of its own on its owner's output; the
// owner's adapter makes it and announces it, or on a replica binds it to the id that was announced.
#pragma once

#include <attrlog/internal/Basics.h>

namespace Hardware::Mdio::AttrLog {

template <class A>
using MemberAdapter = typename A::Member::VekNboAttrLogSa;

inline Flags flagsForMember(Adapter const& owner) {
   return owner.vek_bitSet() & Adapter::inheritedFlagsMask() & Flags::notificationBitMask();
}

/// Finds or makes the member's adapter and writes the announcement: the constructor arguments, then the id.
/// If that raises, the adapter stays in the connection's table, silent, for the next attempt.
template <isA<Kind::Owning> A>
Ptr<MemberAdapter<A>> announceMember(Adapter& owner, Flags flags, typename A::Value const& member, unsigned n,
                                     Vek::PtrInterface* channelEntry) {
   if (!member || !owner.streamDemuxer())
      return nullptr;
   Ptr<Out> const out = owner.nboAttrLogOut();
   Ptr<Vek::Entity::VekNboAttrLogSa> const found = member->vekNboAttrLogSa(out);
   Ptr<MemberAdapter<A>> adapter = Vek::narrow<MemberAdapter<A>>(found.ptr());
   if (adapter) {
      adapter->notificationFlagsIs(flags);
      if (adapter->hasFlag(Flag::announcesOnce))
         return adapter;
   } else {
      adapter = Vek::makeOwnAdapter<MemberAdapter<A>>(*member, found.ptr(), flags, n, out, channelEntry);
   }
   adapter->vekOnInit();
   [&]<class... P>(TypeList<P...>) {
      Vek::NboAttrLog::writeRestarting([&] {
         writeRecord(out, MsgHeader::member(owner.entityId(), A::id), valueOf<P>(*member)...,
                     adapter->entityId());
      });
   }(typename A::Arguments());
   return adapter;
}

/// Gives a member that the reader has just made or found its adapter, under the id that ends the announcement.
VEK_EXPORT void bindMember(Adapter& owner, Vek::Entity& member);

/// Takes the member's adapter, and with it all those below, off the owner's connection.
template <isA<Kind::Owning> A>
Ptr<MemberAdapter<A>> remountMember(Adapter const& owner, typename A::Value const& member) {
   Ptr<MemberAdapter<A>> adapter = member && owner.nboAttrLogOut() ? memberAdapter(owner, *member) : nullptr;
   if (adapter)
      adapter->doRemountSelf(nullptr);
   return adapter;
}

/// Announces a member because something refers to it before its owner has come to it.
template <isA<Kind::Owning> A>
void announceOnRequest(Vek::PtrInterface* child, Ptr<Out> const& out) {
   Ptr<typename A::Member> const member = Vek::narrow<typename A::Member>(child);
   auto const owner = member && out ? Vek::narrow<typename A::Owner>(member->parent()) : nullptr;
   if (!owner || lookUp<A>(*owner, valueOf<typename A::KeyAttribute>(*member)) != member)
      return;
   if (auto const adapter = Vek::narrow<StateAdapter<typename A::Owner>>(owner->vekNboAttrLogSa(out))) {
      Flags const flags = adapter->vek_bitSet() & Flags::notificationBitMask() & ~Flag::ownerOnly;
      announceMember<A>(*adapter, flags, member, 1, adapter->msgChannel());
   }
}

} // namespace Hardware::Mdio::AttrLog
