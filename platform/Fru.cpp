#include <platform/Fru.h>

#include <vek/types/PlainType.h>

namespace Fru {
namespace {

template <class X>
class UnitType : public Vek::VekType {
 public:
   UnitType() : VekType(Vek::shortNameOf(X::fwkTypeName), nullptr, Vek::Entity::_fwkType(), {}) {
      isEntityIs(true);
   }
};

} // namespace

template <class X, class Argument>
Vek::VekType* Unit<X, Argument>::_fwkType() {
   return Vek::plainType<X, UnitType<X>>();
}

IntCtrl::IntCtrl(Vek::Name name) : Unit(std::move(name)) {}
Ham::Ham(Vek::Name name) : Unit(std::move(name)) {}
ConnectionEndpoint::ConnectionEndpoint(unsigned id) : Unit(Vek::Name()), id_(id) {}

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
