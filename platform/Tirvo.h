// The identifiers of the accelerator bus.
#pragma once

#include <platform/Number.h>

namespace Hardware {

/// An accelerator's number on the bus, 0 to 0x7f.
class VEK_EXPORT TirvoAccelId : public Platform::Number<TirvoAccelId, unsigned char> {
 public:
   constexpr TirvoAccelId() = default;
   /// Raises the range exception above 0x7f.
   constexpr explicit TirvoAccelId(unsigned char value) : Number(value) {
      if (value > 0x7f)
         Vek::throwRangeException("TirvoAccelId::value > 0x7f not allowed");
   }
   TirvoAccelId(Vek::NboAttrLog::In* in, Vek::StreamBogon) : TirvoAccelId(in->nextU8()) {}

   static constexpr std::string_view fwkTypeName = "Hardware::TirvoAccelId";
   static Vek::VekType* _fwkType();
};

/// The agent that drives an engine.
class VEK_EXPORT TirvoAgentId : public Platform::Number<TirvoAgentId, unsigned char> {
 public:
   using Number::Number;

   static constexpr std::string_view fwkTypeName = "Hardware::TirvoAgentId";
   static Vek::VekType* _fwkType();
};

/// In decimal.
VEK_EXPORT Vek::String8 valueToStrep(TirvoAccelId const& id);
VEK_EXPORT Vek::String8 valueToStrep(TirvoAgentId const& id);

inline Vek::Ptr<Vek::NboAttrLog::Out> const& operator<<(Vek::Ptr<Vek::NboAttrLog::Out> const& out,
                                                        TirvoAccelId id) {
   return out << id.value();
}
inline Vek::Ptr<Vek::NboAttrLog::Out> const& operator<<(Vek::Ptr<Vek::NboAttrLog::Out> const& out,
                                                        TirvoAgentId id) {
   return out << id.value();
}

} // namespace Hardware
