// What the platform's value types share: one number, compared as such.
#pragma once

#include <vek/core/Text.h>
#include <vek/log/Out.h>

#include <compare>

namespace Platform {

template <class Self, class Representation>
class VEK_EXPORT Number {
 public:
   constexpr Number() = default;
   constexpr explicit Number(Representation value) : value_(value) {}
   /// Reads the number from the attribute log.
   Number(Vek::NboAttrLog::In* in, Vek::StreamBogon) : value_(in->next<Representation>()) {}

   constexpr Representation value() const { return value_; }
   constexpr std::uint32_t hash() const requires std::integral<Representation> { return value_; }
   friend constexpr bool operator==(Self a, Self b) { return a.value() == b.value(); }
   friend constexpr auto operator<=>(Self a, Self b) { return a.value() <=> b.value(); }

   /// Reads the number from text; one that the type can't hold raises the range exception.
   friend Self sequenceToValue(Vek::TextIterator& it, Vek::TextIterator const& end, Self*) {
      return Self(Vek::readValue<Representation>(it, end));
   }

 private:
   Representation value_ = 0;
};

} // namespace Platform
