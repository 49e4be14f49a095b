// The number of a cell of the system.
#pragma once

#include <platform/Number.h>

namespace Cell {

class VEK_EXPORT CellId : public Platform::Number<CellId, std::uint16_t> {
 public:
   using Number::Number;

   static constexpr std::string_view fwkTypeName = "Cell::CellId";
   static Vek::VekType* _fwkType();
};

VEK_EXPORT Vek::String8 valueToStrep(CellId const& id);

inline Vek::Ptr<Vek::NboAttrLog::Out> const& operator<<(Vek::Ptr<Vek::NboAttrLog::Out> const& out, CellId id) {
   return out << id.value();
}

} // namespace Cell
