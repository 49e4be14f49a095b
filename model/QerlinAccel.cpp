// The engine model's named operations. Each forwards to the mechanism that all attributes of its kind share.
#include <model/internal/EngineDescriptions.h>

#include <model/internal/EntityOperations.h>

namespace Hardware::Mdio {

using Vek::Name;
using Vek::Ptr;

// The returned row is discarded, which drops the entry's reference. A row that somebody else still
// holds lives on, but without a parent.
Accelerator::VekBusSpeedBits::~VekBusSpeedBits() {
   busSpeedBitsDel();
}

Ptr<MdioBusSpeedBits> Accelerator::VekBusSpeedBits::newBusSpeedBits(Units::Megahertz const& busSpeed,
                                                                    unsigned char bitPattern) {
   return Vek::make<MdioBusSpeedBits>(busSpeed, bitPattern);
}

Ptr<MdioBusSpeedBits> Accelerator::VekBusSpeedBits::busSpeedBitsIs(Units::Megahertz const& busSpeed,
                                                                   unsigned char bitPattern) {
   // Must stay first, so that a wrong speed raises before the old row is detached.
   requireEntryKey<Description::BusSpeedBitsAttr>(key_, busSpeed);
   if (!row_ || row_->bitPattern() != bitPattern || row_->busSpeed() != busSpeed) {
      // Holds the old row until the block ends, so that even a last reference is dropped only
      // after the new row is in place.
      Ptr<MdioBusSpeedBits> const replaced = busSpeedBitsDel();
      row_ = newBusSpeedBits(key_, bitPattern);
      // An entry outside a table has no owner, and its row then gets no parent.
      if (owner_) {
         row_->parentAttrIdIs(Description::BusSpeedBitsAttr::id);
         row_->parentIs(owner_);
      }
   }
   return row_;
}

// The parent is cleared before the move, because row_ is null afterwards. An empty entry returns
// null. owner_ stays as it is, so a later busSpeedBitsIs() can parent a new row.
Ptr<MdioBusSpeedBits> Accelerator::VekBusSpeedBits::busSpeedBitsDel() {
   if (row_)
      row_->parentIs(nullptr);
   return std::move(row_);
}

Accelerator::Accelerator(Name name, TirvoAccelId id, unsigned offset, Ptr<Fru::IntCtrl> const& interruptCtrl)
      : ModelEntity(std::move(name)), id_(id), offset_(offset), interruptCtrl_(interruptCtrl) {}

Accelerator::~Accelerator() {
   // Has to run in this destructor: by the time the base class's runs, the table and the other
   // members are gone.
   tearDown();
}

void Accelerator::hamIs(Ptr<Fru::Ham> const& ham) {
   setScalar<Description::HamAttr>(*this, ham);
}

void Accelerator::busSpeedIs(Units::Megahertz const& busSpeed) {
   setScalar<Description::BusSpeedAttr>(*this, busSpeed);
}

Ptr<MdioBusSpeedBits> Accelerator::busSpeedBits(Units::Megahertz const& busSpeed) const {
   return lookUp<Description::BusSpeedBitsAttr>(*this, busSpeed);
}
// With 2.5 listed as 0x01, a call with 2.5 and 0x02 still returns the 0x01 row. The entry's own
// busSpeedBitsIs() is what replaces a pattern.
Ptr<MdioBusSpeedBits> Accelerator::busSpeedBitsIs(Units::Megahertz const& busSpeed, unsigned char bitPattern) {
   return findOrCreate<Description::BusSpeedBitsAttr>(*this, busSpeed, bitPattern);
}
// Returns the table entry, not its row, unlike busSpeedBitsIs().
Ptr<Accelerator::VekBusSpeedBits> Accelerator::newBusSpeedBits(Units::Megahertz const& busSpeed,
                                                               unsigned char bitPattern) {
   return insertNew<Description::BusSpeedBitsAttr>(*this, busSpeed, bitPattern);
}
Ptr<MdioBusSpeedBits> Accelerator::busSpeedBitsDel(Units::Megahertz const& busSpeed) {
   return removeKey<Description::BusSpeedBitsAttr>(*this, busSpeed);
}
Ptr<MdioBusSpeedBits> Accelerator::busSpeedBitsDel(BusSpeedBitsMap::Iterator& at) {
   return removeAt<Description::BusSpeedBitsAttr>(*this, at);
}
void Accelerator::busSpeedBitsDelAll() {
   removeAll<Description::BusSpeedBitsAttr>(*this);
}
void Accelerator::busSpeedBitsNotify(Units::Megahertz const& busSpeed) {
   notifyKey<Description::BusSpeedBitsAttr>(*this, busSpeed);
}

// Scans the whole table, so the result does not depend on its order. With 2.5 as 0x01, 10 as 0x02
// and 20 as 0x03, a speed of 12 gives 0x02 and a speed of 1 gives -1. Patterns are unsigned char,
// so -1 cannot be mistaken for one.
int Accelerator::bitsFromBusSpeed(Units::Megahertz const& speed) const {
   Units::Megahertz best(-1.0);
   int bits = -1;
   for (VekBusSpeedBits const& entry : busSpeedBits_) {
      // An emptied entry may still be in the table, and its null row must not be read below.
      if (entry.value() && entry.fwkKey() > best && entry.fwkKey() <= speed) {
         best = entry.fwkKey();
         bits = entry.value()->bitPattern();
      }
   }
   return bits;
}

void Accelerator::readyIs(bool ready) {
   setScalar<Description::ReadyAttr>(*this, ready);
}

Engine::Engine(Name name) : ModelEntity(std::move(name)) {}

Engine::~Engine() {
   tearDown();
}

Ptr<Accelerator> Engine::accel(TirvoAccelId id) const {
   return lookUp<Description::AccelAttr>(*this, id);
}
Ptr<Accelerator> Engine::accelIs(TirvoAccelId id, unsigned offset, Ptr<Fru::IntCtrl> const& interruptCtrl) {
   return findOrCreate<Description::AccelAttr>(*this, id, offset, interruptCtrl);
}
// Observers hear nothing of this insertion until accelNotify() is called with the id.
Ptr<Accelerator> Engine::newAccel(TirvoAccelId id, unsigned offset, Ptr<Fru::IntCtrl> const& interruptCtrl) {
   return insertNew<Description::AccelAttr>(*this, id, offset, interruptCtrl);
}
Ptr<Accelerator> Engine::accelDel(TirvoAccelId id) {
   return removeKey<Description::AccelAttr>(*this, id);
}
Ptr<Accelerator> Engine::accelDel(AccelMap::Iterator& at) {
   return removeAt<Description::AccelAttr>(*this, at);
}
void Engine::accelDelAll() {
   removeAll<Description::AccelAttr>(*this);
}
void Engine::accelNotify(TirvoAccelId id) {
   notifyKey<Description::AccelAttr>(*this, id);
}

void Engine::agentIdIs(TirvoAgentId agentId) {
   setScalar<Description::AgentIdAttr>(*this, agentId);
}

void Engine::readyIs(bool ready) {
   setScalar<Description::ReadyAttr>(*this, ready);
}

Ptr<Engine> engineFactory(Name name) {
   return Vek::make<Engine>(std::move(name));
}

// An explicit instantiation may be defined only once in a program, so no other source file may
// repeat these two.
template class ModelEntity<Accelerator>;
template class ModelEntity<Engine>;

} // namespace Hardware::Mdio
