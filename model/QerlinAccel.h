// The engine model: an MDIO accelerator engine and its accelerators.
//
//    auto engine = engineFactory("engine");
//    auto accel = engine->accelIs(Hardware::TirvoAccelId(1), 0x4000, nullptr);
//    accel->busSpeedBitsIs(Units::Megahertz(2.5), 0x01);
//    int bits = accel->bitsFromBusSpeed(Units::Megahertz(5));   // 0x01
//
// The operations of a collection, the observers and the threading rule are as model/Qerlin.h tells them.
#pragma once

#include <model/Qerlin.h>

#include <limits>

namespace Hardware::Mdio {

/// An accelerator's bus speed until one is set.
inline constexpr Units::Megahertz noBusSpeed(-std::numeric_limits<double>::infinity());

/// One accelerator of an engine.
class VEK_EXPORT Accelerator : public ModelEntity<Accelerator>, public Vek::HashMapLink<Accelerator> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Accelerator";
   struct Description;
   class NotifieeConst;

   /// An entry of `busSpeedBits`: it owns one row. It keeps the key that it was made with, and its row always
   /// has that key as its speed. While the entry is in an accelerator's table, its row has that accelerator as
   /// its parent. None of its operations notifies.
   class VekBusSpeedBits : public Vek::PtrInterface, public Vek::HashMapLink<VekBusSpeedBits> {
    public:
      explicit VekBusSpeedBits(Units::Megahertz const& key = {}) : key_(key) {}
      ~VekBusSpeedBits() override;

      Units::Megahertz const& fwkKey() const { return key_; }
      /// Null while the entry is empty.
      Vek::Ptr<MdioBusSpeedBits> const& value() const { return row_; }

      /// A new row, which is not stored.
      Vek::Ptr<MdioBusSpeedBits> newBusSpeedBits(Units::Megahertz const& busSpeed, unsigned char bitPattern);
      /// The entry's row, made or replaced unless it has these values, and parented like the one it replaces.
      /// A speed other than the key's raises the range exception and changes nothing.
      Vek::Ptr<MdioBusSpeedBits> busSpeedBitsIs(Units::Megahertz const& busSpeed, unsigned char bitPattern);
      /// Empties the entry and returns its row, without a parent. An emptied entry stays in its table until
      /// the accelerator's busSpeedBitsIs fills it again, or its busSpeedBitsNotify of the key takes it out.
      Vek::Ptr<MdioBusSpeedBits> busSpeedBitsDel();

    private:
      friend Description;
      Units::Megahertz key_;
      Vek::Ptr<MdioBusSpeedBits> row_;
      Accelerator* owner_ = nullptr; // uncounted: the accelerator whose table holds the entry, while one does
   };

   using BusSpeedBitsMap = Vek::HashMap<VekBusSpeedBits, Units::Megahertz, MdioBusSpeedBits>;

   Accelerator(Vek::Name name, TirvoAccelId id, unsigned offset, Vek::Ptr<Fru::IntCtrl> const& interruptCtrl);
   ~Accelerator() override;

   TirvoAccelId fwkKey() const { return id_; }
   TirvoAccelId id() const { return id_; }
   unsigned offset() const { return offset_; }
   Vek::Ptr<Fru::IntCtrl> const& interruptCtrl() const { return interruptCtrl_; }

   Vek::Ptr<Fru::Ham> const& ham() const { return ham_; }
   void hamIs(Vek::Ptr<Fru::Ham> const& ham);

   Units::Megahertz busSpeed() const { return busSpeed_; }
   /// Takes any value. A NaN always counts as a change; -0.0 for 0.0 does not.
   void busSpeedIs(Units::Megahertz const& busSpeed);

   /// The table of bus speeds, whose rows the accelerator owns.
   BusSpeedBitsMap const& busSpeedBitsMap() const { return busSpeedBits_; }
   Vek::Ptr<MdioBusSpeedBits> busSpeedBits(Units::Megahertz const& busSpeed) const;
   /// An existing row is returned as it is, whatever its pattern. An entry that its own busSpeedBitsDel() has
   /// emptied is given a new row, and notified like a new one. A NaN matches no row, so each call adds one that
   /// only an iterator reaches and that is not replicated.
   Vek::Ptr<MdioBusSpeedBits> busSpeedBitsIs(Units::Megahertz const& busSpeed, unsigned char bitPattern);
   Vek::Ptr<VekBusSpeedBits> newBusSpeedBits(Units::Megahertz const& busSpeed, unsigned char bitPattern);
   Vek::Ptr<MdioBusSpeedBits> busSpeedBitsDel(Units::Megahertz const& busSpeed);
   Vek::Ptr<MdioBusSpeedBits> busSpeedBitsDel(BusSpeedBitsMap::Iterator& at);
   void busSpeedBitsDelAll();
   /// An entry of the key that its own busSpeedBitsDel() has emptied leaves the table first, so that the
   /// observers hear of its removal; a replica drops the key too.
   void busSpeedBitsNotify(Units::Megahertz const& busSpeed);

   /// The pattern of the largest listed speed above -1.0 and not above `speed`, or -1 when there is none.
   int bitsFromBusSpeed(Units::Megahertz const& speed) const;

   bool ready() const { return ready_; }
   void readyIs(bool ready);

 private:
   TirvoAccelId id_;
   unsigned offset_;
   Vek::Ptr<Fru::IntCtrl> interruptCtrl_;
   Vek::Ptr<Fru::Ham> ham_;
   Units::Megahertz busSpeed_ = noBusSpeed;
   BusSpeedBitsMap busSpeedBits_;
   bool ready_ = false;
};

/// The root of the engine model.
class VEK_EXPORT Engine : public ModelEntity<Engine> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Engine";
   struct Description;
   class NotifieeConst;

   using AccelMap = Vek::HashMap<Accelerator, TirvoAccelId, Accelerator>;

   explicit Engine(Vek::Name name);
   ~Engine() override;

   /// The accelerators, which the engine owns and names after their ids.
   AccelMap const& accelMap() const { return accel_; }
   Vek::Ptr<Accelerator> accel(TirvoAccelId id) const;
   /// Raises the name-in-use exception when the accelerator exists with another offset or controller.
   Vek::Ptr<Accelerator> accelIs(TirvoAccelId id, unsigned offset, Vek::Ptr<Fru::IntCtrl> const& interruptCtrl);
   Vek::Ptr<Accelerator> newAccel(TirvoAccelId id, unsigned offset,
                                  Vek::Ptr<Fru::IntCtrl> const& interruptCtrl);
   Vek::Ptr<Accelerator> accelDel(TirvoAccelId id);
   Vek::Ptr<Accelerator> accelDel(AccelMap::Iterator& at);
   void accelDelAll();
   void accelNotify(TirvoAccelId id);

   TirvoAgentId agentId() const { return agentId_; }
   void agentIdIs(TirvoAgentId agentId);

   bool ready() const { return ready_; }
   void readyIs(bool ready);

 private:
   AccelMap accel_;
   TirvoAgentId agentId_;
   bool ready_ = false;
};

/// A new root, without a parent and entered nowhere. Every call makes another, whatever the name.
VEK_EXPORT Vek::Ptr<Engine> engineFactory(Vek::Name name);

class VEK_EXPORT Accelerator::NotifieeConst : public Vek::NotifieeOf<Accelerator> {
 public:
   virtual void onHam() {}
   virtual void onBusSpeed() {}
   virtual void onBusSpeedBits(Units::Megahertz const&) {}
   virtual void onBusSpeedBitsvekImmediate() {}
   virtual void onBusSpeedBits() {}
   virtual void onReady() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   Units::Megahertz busSpeedBitsLastKey = noBusSpeed;
   std::uint8_t busSpeedBitsPendingCount = 0;
};

class VEK_EXPORT Engine::NotifieeConst : public Vek::NotifieeOf<Engine> {
 public:
   virtual void onAccel(TirvoAccelId) {}
   virtual void onAccelvekImmediate() {}
   virtual void onAccel() {}
   virtual void onAgentId() {}
   virtual void onReady() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   TirvoAccelId accelLastKey;
   std::uint8_t accelPendingCount = 0;
};

} // namespace Hardware::Mdio
