// The state adapter of a unit. A unit has no attributes to replicate, so its adapter only announces it and sees
// to its release.
#pragma once

#include <platform/Fru.h>
#include <vek/core/Reactor.h>
#include <vek/log/EntityAdapter.h>

namespace Fru {

template <class X>
class VEK_EXPORT UnitNotifiee : public Vek::ReactorNotifiee<Vek::Notifiee<X>, UnitAdapter<X>> {
 public:
   UnitNotifiee(Vek::Ptr<X> const& unit, Vek::Ptr<UnitAdapter<X>> const& adapter) {
      this->observe(unit, adapter);
   }
};

template <class X>
class VEK_EXPORT UnitAdapter : public Vek::ReactorOf<Vek::Entity::VekNboAttrLogSa, X, UnitNotifiee<X>> {
 public:
   UnitAdapter(Vek::StreamAdapter::Vek_BitSet flags, Vek::Ptr<X> const& unit, unsigned n,
               Vek::Ptr<Vek::NboAttrLog::Out> const& out, Vek::PtrInterface* channelEntry)
         : UnitAdapter::ReactorOf(flags, n, out, channelEntry) {
      this->notifieeIs(Vek::make<UnitNotifiee<X>>(unit, this));
   }

   void doSerializeOrphan() override {
      if (Vek::Ptr<X> const unit = this->notifier())
         this->announceAsRoot({X::fwkTypeName}, unit->constructorArgument());
   }
};

extern template class UnitAdapter<IntCtrl>;
extern template class UnitAdapter<Ham>;
extern template class UnitAdapter<ConnectionEndpoint>;

} // namespace Fru
