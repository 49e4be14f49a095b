// A frequency. It compares as a double: a NaN equals nothing, and 0.0 equals -0.0.
#pragma once

#include <platform/Number.h>
#include <vek/core/HashMap.h>

#include <cmath>

namespace Units {

class VEK_EXPORT Megahertz : public Platform::Number<Megahertz, double> {
 public:
   using Number::Number;

   /// The low 32 bits of the value truncated to a signed 64-bit integer; 0 for a value that does not fit one.
   constexpr std::uint32_t hash() const {
      bool const fits = value() >= -0x1p63 && value() < 0x1p63;
      return fits ? static_cast<std::uint32_t>(static_cast<std::int64_t>(value())) : 0;
   }

   static constexpr std::string_view fwkTypeName = "Units::Megahertz";
   static Vek::VekType* _fwkType();
};

VEK_EXPORT Vek::String8 valueToStrep(Megahertz const& speed);

inline Vek::Ptr<Vek::NboAttrLog::Out> const& operator<<(Vek::Ptr<Vek::NboAttrLog::Out> const& out,
                                                        Megahertz const& speed) {
   return out << speed.value();
}

} // namespace Units

/// As a key, a NaN sorts after the numbers of its hash.
template <>
struct Vek::KeyTraits<Units::Megahertz> {
   static std::uint32_t hash(Units::Megahertz key) { return key.hash(); }
   static bool less(Units::Megahertz a, Units::Megahertz b) {
      return a < b || (!std::isnan(a.value()) && std::isnan(b.value()));
   }
};
