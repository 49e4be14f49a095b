// The names that the mechanisms of the state adapters share.
//
// A mechanism is a function template over an attribute description A. It takes the adapter as the framework's
// base class, and knows from A whose adapter that is.
#pragma once

#include <attrlog/Codec.h>
#include <model/internal/Change.h>
#include <platform/FruLog.h>
#include <vek/log/Demuxer.h>
#include <vek/log/EntityAdapter.h>

namespace Hardware::Mdio::AttrLog {

using Vek::AttributeId;
using Vek::Ptr;
using Vek::NboAttrLog::In;
using Vek::NboAttrLog::MsgHeader;
using Vek::NboAttrLog::Out;

using Adapter = Vek::Entity::VekNboAttrLogSa;
using Flag = Adapter::Flag;
using Flags = Adapter::Vek_BitSet;
using Transaction = Adapter::AttrTransactionType;

/// The attributes that X's own adapter replicates, in id order.
template <class X>
using Flowed = AttributesOf<X, Kind::Notifying>;

/// The members that the adapter's classes have under the name of attribute A (Forwarders.h).
template <class A>
struct Forwarders;

template <class A>
typename A::Owner* entityOf(Adapter const& adapter) {
   return static_cast<typename A::Owner*>(adapter.vekNotifierEntity());
}

/// Calls A's reactor through the adapter's virtual table.
template <class A, class... Key>
void callReactor(Adapter& adapter, Key const&... key) {
   Forwarders<A>::callReactor(static_cast<StateAdapter<typename A::Owner>&>(adapter), key...);
}

/// A member's adapter on its owner's output; one of another class counts as none.
template <class Member>
Ptr<typename Member::VekNboAttrLogSa> memberAdapter(Adapter const& owner, Member& member) {
   return Vek::narrow<typename Member::VekNboAttrLogSa>(member.vekNboAttrLogSa(owner.nboAttrLogOut()));
}

} // namespace Hardware::Mdio::AttrLog
