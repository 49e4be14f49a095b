// The value types of the topology model: the MDIO clause and three one-byte identifiers.
#pragma once

#include <vek/core/Text.h>
#include <vek/log/Record.h>
#include <vek/types/Builtin.h>

#include <compare>
#include <iosfwd>

namespace Hardware::Mdio {

/// The descriptor class of a type of either model (model/internal/Descriptor.h).
template <class X>
class Descriptor;
/// The reflection wrapper of a value type. Tools reach it through the descriptor; it is not exported.
template <class V>
class ValueWrapper;

/// Which clause of IEEE 802.3 a bus or device speaks.
enum Clause : std::int32_t { clause22 = 0, clause45 = 1 };

using Clause__Type = Descriptor<Clause>;
using Clause_GenericIf_ = ValueWrapper<Clause>;
VEK_EXPORT Vek::VekType* _fwkType_Clause();

/// "clause22", "clause45", or "Clause(7)" for a value that is neither.
VEK_EXPORT Vek::String8 stringValue(Clause clause);
/// The same between single quotes.
VEK_EXPORT Vek::String8 valueToStrep(Clause const& clause);
VEK_EXPORT std::ostream& operator<<(std::ostream& stream, Clause const& clause);
/// These raise the range exception "Clause" for anything but an enumerator's number or its exact name.
VEK_EXPORT Clause ClauseInstance(unsigned number);
VEK_EXPORT Clause ClauseInstance(Vek::String8 name);
VEK_EXPORT Clause sequenceToValue(Vek::String8::IteratorConst& it, Vek::String8::IteratorConst const& end,
                                  Clause*);

/// What the identifier V shares with the others: one unsigned byte, by which it is compared, ordered and
/// hashed.
template <class V>
class VEK_EXPORT ByteId {
 public:
   using _Type = Descriptor<V>;
   using GenericIf_ = ValueWrapper<V>;

   constexpr ByteId() = default;
   constexpr explicit ByteId(unsigned char number) : value(number) {}
   /// Reads a number from text and keeps its low 8 bits.
   ByteId(Vek::String8::IteratorConst& it, Vek::String8::IteratorConst const& end)
         : value(Vek::deserializeAttr<unsigned char>("value", it, end)) {}
   /// Reads the byte from the attribute log; attrlog/Codec.h has the writer.
   ByteId(Vek::NboAttrLog::In* in, Vek::StreamBogon);

   friend constexpr bool operator==(V a, V b) { return a.value == b.value; }
   friend constexpr std::strong_ordering operator<=>(V a, V b) { return a.value <=> b.value; }
   constexpr unsigned char hash() const { return value; }

   static Vek::VekType* _fwkType();
   Vek::VekType* fwkType() const { return _fwkType(); }

   unsigned char value = 0;
};

/// An identifier that can be masked.
template <class V>
class VEK_EXPORT MaskableByteId : public ByteId<V> {
 public:
   using ByteId<V>::ByteId;

   constexpr V& operator&=(V mask) {
      this->value &= mask.value;
      return static_cast<V&>(*this);
   }
   constexpr V operator&(V mask) const { return V(this->value) &= mask; }
};

/// The number under which a master reaches a bus.
class VEK_EXPORT BusId : public MaskableByteId<BusId> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::BusId";
   using MaskableByteId::MaskableByteId;
};

/// A device's address on its bus.
class VEK_EXPORT PortAddr : public MaskableByteId<PortAddr> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::PortAddr";
   using MaskableByteId::MaskableByteId;
};

/// A downstream bus number of a multiplexer.
class VEK_EXPORT MuxBusId : public ByteId<MuxBusId> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::MuxBusId";
   using ByteId::ByteId;
};

/// The number in decimal.
template <class V>
Vek::String8 valueToStrep(ByteId<V> const& id) {
   return Vek::valueToStrep(id.value);
}

/// Writes exactly the text of valueToStrep: no width or fill applies.
template <class V>
std::ostream& operator<<(std::ostream& stream, ByteId<V> const& id) {
   return stream << valueToStrep(id);
}

} // namespace Hardware::Mdio

template <>
struct Vek::TypeSource<Hardware::Mdio::Clause> {
   using type = TypeSource;
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Clause";
   static VekType* _fwkType() { return Hardware::Mdio::_fwkType_Clause(); }
};
