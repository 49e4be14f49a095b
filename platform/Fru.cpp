/*
 * Provides the descriptors and log adapters of the three unit types, so that a unit can be rebuilt
 * from a log. _fwkType yields the UnitType, whose newEntity reads one constructor argument from
 * the incoming log; vekNboAttrLogSaIs finds or creates the adapter for the outgoing one.
 */
#include <platform/Fru.h>

#include <platform/FruLog.h>
#include <vek/types/PlainType.h>

namespace Fru {
namespace {

template <class X>
class UnitType : public Vek::EntityType {
 public:
   UnitType() : EntityType(Vek::shortNameOf(X::fwkTypeName), Vek::Entity::_fwkType()) {}

   using VekType::newEntity;
   Vek::Ptr<Vek::Entity> newEntity(Vek::Ptr<Vek::NboAttrLog::In> const& in,
                                   Vek::PtrInterface::NotifieeConst::Vek_BitSet, unsigned,
                                   Vek::PtrInterface*) const override {
      // Takes a Vek::Name for IntCtrl and Ham but an unsigned for ConnectionEndpoint, so the log
      // must hold that type next.
      return Vek::make<X>(in->next<typename X::ConstructorArgument>());
   }
};

} // namespace

template <class X, class Argument>
Vek::VekType* Unit<X, Argument>::_fwkType() {
   return Vek::plainType<X, UnitType<X>>();
}

template <class X, class Argument>
Vek::ValidPtr<Vek::Entity::VekNboAttrLogSa>
Unit<X, Argument>::vekNboAttrLogSaIs(Vek::PtrInterface::NotifieeConst::Vek_BitSet flags, unsigned n,
                                     Vek::Ptr<Vek::NboAttrLog::Out> const& out,
                                     Vek::PtrInterface* channelEntry) {
   return Vek::findOrCreateAdapter(static_cast<X&>(*this), flags, n, out, channelEntry);
}

IntCtrl::IntCtrl(Vek::Name name) : Unit(std::move(name)) {}
Ham::Ham(Vek::Name name) : Unit(std::move(name)) {}
ConnectionEndpoint::ConnectionEndpoint(unsigned id) : Unit(Vek::Name()), id_(id) {}

// The template bodies are visible only in this source, so another unit needs both instantiations
// here and a call in enterUnitTypes.
template class UnitAdapter<IntCtrl>;
template class UnitAdapter<Ham>;
template class UnitAdapter<ConnectionEndpoint>;
template class Unit<IntCtrl, Vek::Name>;
template class Unit<Ham, Vek::Name>;
template class Unit<ConnectionEndpoint, unsigned>;

/// A replica looks these up by name before anything else has asked for them.
[[gnu::constructor]] static void enterUnitTypes() {
   IntCtrl::_fwkType();
   Ham::_fwkType();
   ConnectionEndpoint::_fwkType();
}

} // namespace Fru
