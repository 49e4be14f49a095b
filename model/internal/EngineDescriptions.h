// The attributes of the engine model, each described once (see Description.h).
#pragma once

#include <model/QerlinAccel.h>
#include <model/internal/TopologyDescriptions.h>

namespace Hardware::Mdio {

// The name comes first in Constructor but is not in Attributes, which lists only what Accelerator
// itself adds. Constructor follows the order of the real constructor, as Engine's makeElement
// shows: name, id, offset, interruptCtrl. An attribute's id is how attributeString finds its name,
// so the ids 0x102 to 0x109 must stay distinct.
struct Accelerator::Description : EntityDescription {
   struct IdAttr : Parameter<Accelerator, TirvoAccelId, 0x102> {
      static constexpr std::string_view name = "id";
      static constexpr auto get = &Accelerator::id;
   };
   struct OffsetAttr : Parameter<Accelerator, unsigned, 0x103> {
      static constexpr std::string_view name = "offset";
      static constexpr auto get = &Accelerator::offset;
   };
   struct InterruptCtrlAttr : Parameter<Accelerator, Vek::Ptr<Fru::IntCtrl>, 0x104> {
      static constexpr std::string_view name = "interruptCtrl";
      static constexpr auto get = &Accelerator::interruptCtrl;
   };
   // Since the value is a Ptr, tearDown sets ham_ to null and so drops the reference. The scalars
   // busSpeed and ready hold plain values and are left as they are.
   struct HamAttr : Scalar<Accelerator, Vek::Ptr<Fru::Ham>, 0x105> {
      static constexpr std::string_view name = "ham";
      static constexpr auto storage = &Accelerator::ham_;
      static constexpr auto callback = &NotifieeConst::onHam;
   };
   struct BusSpeedAttr : Scalar<Accelerator, Units::Megahertz, 0x106> {
      static constexpr std::string_view name = "busSpeed";
      static constexpr auto storage = &Accelerator::busSpeed_;
      static constexpr auto callback = &NotifieeConst::onBusSpeed;
   };
   // The map holds VekBusSpeedBits entries, and each entry in turn makes the MdioBusSpeedBits row
   // with the pattern. That extra level is why this collection has its own makeElement, fill and
   // entryOwnerIs.
   struct BusSpeedBitsAttr
         : OwningCollection<Accelerator, BusSpeedBitsMap, 0x107, MdioBusSpeedBits::Description::BusSpeedAttr,
                            MdioBusSpeedBits::Description::BitPatternAttr> {
      static constexpr std::string_view name = "busSpeedBits";
      static constexpr auto storage = &Accelerator::busSpeedBits_;
      static constexpr Callback callback = &NotifieeConst::onBusSpeedBits;
      static constexpr auto lastKey = &NotifieeConst::busSpeedBitsLastKey;
      static constexpr auto pendingCount = &NotifieeConst::busSpeedBitsPendingCount;
      static constexpr std::string_view keyName = "busSpeedBits_BusSpeed";
      static constexpr bool refusesOtherArguments = false;
      // The entry is made from the key alone and gets its pattern through fill. Neither call is
      // given the accelerator, so the entry learns its owner only through entryOwnerIs.
      static Vek::Ptr<VekBusSpeedBits> makeElement(Units::Megahertz const& busSpeed, unsigned char bitPattern) {
         auto entry = Vek::make<VekBusSpeedBits>(busSpeed);
         // The returned row is dropped because the collection keeps the entry, not the row.
         fill(*entry, busSpeed, bitPattern);
         return entry;
      }
      static Vek::Ptr<MdioBusSpeedBits> fill(VekBusSpeedBits& entry, Units::Megahertz const& busSpeed,
                                             unsigned char bitPattern) {
         return entry.busSpeedBitsIs(busSpeed, bitPattern);
      }
      /// So that a row that the entry makes later has the accelerator as its parent too.
      static void entryOwnerIs(VekBusSpeedBits& entry, Accelerator* owner) { entry.owner_ = owner; }
   };
   // The argument makes this count as keyed by Units::Megahertz although nothing is stored. For
   // that reason introspectionOf answers none for it, not computed.
   struct BitsFromBusSpeedAttr : Function<Accelerator, int, 0x108, Units::Megahertz> {
      static constexpr std::string_view name = "bitsFromBusSpeed";
      static constexpr auto call = &Accelerator::bitsFromBusSpeed;
   };
   struct ReadyAttr : Scalar<Accelerator, bool, 0x109> {
      static constexpr std::string_view name = "ready";
      static constexpr auto storage = &Accelerator::ready_;
      static constexpr auto callback = &NotifieeConst::onReady;
   };
   using Constructor = TypeList<NameAttr, IdAttr, OffsetAttr, InterruptCtrlAttr>;
   using Attributes = TypeList<IdAttr, OffsetAttr, InterruptCtrlAttr, HamAttr, BusSpeedAttr, BusSpeedBitsAttr,
                               BitsFromBusSpeedAttr, ReadyAttr>;
   using KeyParameter = IdAttr;
};

struct Engine::Description : EntityDescription {
   // An accelerator is made from three arguments, described by Accelerator's own attributes so
   // that names and types agree on both sides. Accelerator::Description must therefore be complete
   // before this point.
   struct AccelAttr
         : OwningCollection<Engine, AccelMap, 0x102, Accelerator::Description::IdAttr,
                            Accelerator::Description::OffsetAttr, Accelerator::Description::InterruptCtrlAttr> {
      static constexpr std::string_view name = "accel";
      static constexpr auto storage = &Engine::accel_;
      static constexpr Callback callback = &NotifieeConst::onAccel;
      static constexpr auto lastKey = &NotifieeConst::accelLastKey;
      static constexpr auto pendingCount = &NotifieeConst::accelPendingCount;
      // The constructor also wants a name, which is not among the collection's arguments, so it is
      // derived from the id here.
      static Vek::Ptr<Accelerator> makeElement(TirvoAccelId accelId, unsigned offset,
                                               Vek::Ptr<Fru::IntCtrl> const& interruptCtrl) {
         return Vek::make<Accelerator>(Hardware::valueToStrep(accelId), accelId, offset, interruptCtrl);
      }
   };
   struct AgentIdAttr : Scalar<Engine, TirvoAgentId, 0x103> {
      static constexpr std::string_view name = "agentId";
      static constexpr auto storage = &Engine::agentId_;
      static constexpr auto callback = &NotifieeConst::onAgentId;
   };
   // Ids count per type: 0x104 is ready here but interruptCtrl on an Accelerator.
   struct ReadyAttr : Scalar<Engine, bool, 0x104> {
      static constexpr std::string_view name = "ready";
      static constexpr auto storage = &Engine::ready_;
      static constexpr auto callback = &NotifieeConst::onReady;
   };
   using Constructor = TypeList<NameAttr>;
   using Attributes = TypeList<AccelAttr, AgentIdAttr, ReadyAttr>;
   // Makes isRootType true, so newEntity constructs an Engine from its name alone and ignores the
   // directory. A constructor that takes just a name has to exist.
   static constexpr bool isRoot = true;
};

/// The model's types in the order of registration.
using EngineTypes = ModelTypes<Accelerator, Engine>;

} // namespace Hardware::Mdio
