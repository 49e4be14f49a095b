// The platform's value types: their descriptors and their forms as text.
#include <platform/CellId.h>
#include <platform/Megahertz.h>
#include <platform/Tirvo.h>
#include <vek/generic/GenericIfValue.h>

using Vek::plainType;
using Vek::String8;
using Vek::ValueType;
using Vek::VekType;

VekType* Hardware::TirvoAccelId::_fwkType() {
   return plainType<TirvoAccelId, ValueType<TirvoAccelId>>();
}

VekType* Hardware::TirvoAgentId::_fwkType() {
   return plainType<TirvoAgentId, ValueType<TirvoAgentId>>();
}

VekType* Units::Megahertz::_fwkType() {
   return plainType<Megahertz, ValueType<Megahertz>>();
}

VekType* Cell::CellId::_fwkType() {
   return plainType<CellId, ValueType<CellId>>();
}

String8 Hardware::valueToStrep(TirvoAccelId const& id) {
   return Vek::valueToStrep(id.value());
}

String8 Hardware::valueToStrep(TirvoAgentId const& id) {
   return Vek::valueToStrep(id.value());
}

String8 Units::valueToStrep(Megahertz const& speed) {
   return Vek::valueToStrep(speed.value());
}

String8 Cell::valueToStrep(CellId const& id) {
   return Vek::valueToStrep(id.value());
}

/// A lookup by name finds these whether or not anything has asked for them before.
[[gnu::constructor]] static void enterValueTypes() {
   Hardware::TirvoAccelId::_fwkType();
   Hardware::TirvoAgentId::_fwkType();
   Units::Megahertz::_fwkType();
   Cell::CellId::_fwkType();
}
