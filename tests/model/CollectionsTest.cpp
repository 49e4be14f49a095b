// What all eleven collections share, tested on each through its named operations. What is particular to one is
// in EntitiesTest.cpp.
#include <tests/model/Recorder.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>

namespace Hardware::Mdio {
namespace {

using Vek::make;
using Vek::Ptr;
using Number = unsigned char;
using Numbers = std::vector<Number>;

/// Entities that the reference collections and the value map can refer to.
struct Bystanders {
   Bystanders() {
      for (Number n = 0; n < 8; ++n) {
         devices.push_back(make<Device>(nameOf(n), PortAddr(n)));
         masters.push_back(make<Mux>(nameOf(n)));
         buses.push_back(make<Bus>(nameOf(n)));
      }
   }
   static Vek::Name nameOf(Number n) { return Vek::format("name%d", n); }

   std::vector<Ptr<Device>> devices;
   std::vector<Ptr<Master>> masters;
   std::vector<Ptr<Bus>> buses;
};

enum Kind { owning, referring };

/// A weak observer of any object, which hears only of its death.
struct DeathWatcher : Vek::PtrInterface::NotifieeConst {
   void onNotifierDeath() override { atDeath(); }
   std::function<void()> atDeath = [] {};
};

/// Gives a collection's operations the same names as every other's. The tests speak of members 0 to 7: `keyOfN`
/// is the key of member n, and the rest are the arguments that xIs and newX take for it.
#define COLLECTION(OwnerType, x, X, attributeId, collectionKind, keyOfN, ...)                                  \
   struct OwnerType##_##x : Bystanders {                                                                       \
      using Owner = OwnerType;                                                                                 \
      static constexpr char const* name = #x;                                                                  \
      static constexpr Vek::AttributeId id = attributeId;                                                      \
      static constexpr Kind kind = collectionKind;                                                             \
      auto key(Number n) const { return keyOfN; }                                                              \
      auto const& map() const { return owner->x##Map(); }                                                      \
      auto lookUp(Number n) const { return owner->x(key(n)); }                                                 \
      auto xIs(Number n) { return owner->x##Is(__VA_ARGS__); }                                                 \
      auto newX(Number n) { return owner->new##X(__VA_ARGS__); }                                               \
      auto xDel(Number n) { return owner->x##Del(key(n)); }                                                    \
      auto xDelAt(Owner::X##Map::Iterator& at) { return owner->x##Del(at); }                                   \
      void xDelAll() { owner->x##DelAll(); }                                                                   \
      void xNotify(Number n) { owner->x##Notify(key(n)); }                                                     \
      Owner* owner = nullptr;                                                                                  \
   }

COLLECTION(Topology, node, Node, 0x102, owning, Cell::CellId(n), key(n));
COLLECTION(TopologyNode, mdio, Mdio, 0x103, owning, nameOf(n), key(n));
COLLECTION(TopologyNode, mux, Mux, 0x104, owning, nameOf(n), key(n));
COLLECTION(TopologyNode, accelBlock, AccelBlock, 0x105, owning, TirvoAccelId(n), key(n), 0x100);
COLLECTION(TopologyNode, device, Device, 0x106, owning, nameOf(n), key(n), PortAddr(3));
COLLECTION(Bus, device, Device, 0x102, referring, PortAddr(n), devices[n]);
COLLECTION(Bus, mdioId, MdioId, 0x103, referring, masters[n], key(n), BusId(9));
COLLECTION(Bus, connectionEndpoint, ConnectionEndpoint, 0x104, owning, unsigned{n}, key(n));
COLLECTION(Mux, upstreamBus, UpstreamBus, 0x102, referring, MuxBusId(n), key(n), buses[n]);
COLLECTION(Engine, accel, Accel, 0x102, owning, TirvoAccelId(n), key(n), 0x100, nullptr);
COLLECTION(Accelerator, busSpeedBits, BusSpeedBits, 0x107, owning, Units::Megahertz(n + 0.5), key(n), 9);

template <class C>
class Collection : public testing::Test {
 protected:
   using Value = decltype(C().lookUp(0));

   Collection() { c.owner = owner.ptr(); }

   bool holds(Number n) const { return c.lookUp(n) != Value(); }

   Lines linesFor(Numbers const& members) const {
      Lines lines;
      for (Number const n : members)
         lines.push_back(lineFor(C::name, c.key(n)));
      return lines;
   }

   Numbers walk() const {
      Numbers members;
      for (auto at = c.map().begin(); at; ++at)
         for (Number n = 0; n < 8; ++n)
            if (at.key() == c.key(n))
               members.push_back(n);
      return members;
   }

   /// Enters all eight members, and returns them in the collection's order.
   Numbers fill() {
      for (Number n = 0; n < 8; ++n)
         c.newX(n);
      return walk();
   }

   /// Whether the member is as the collection must leave it: an owned one has a parent while it is in there.
   bool hasRightParent(Value const& member, bool inCollection) const {
      if constexpr (C::kind == owning)
         return member->parent() == (inCollection ? c.owner : nullptr) && member->parentAttrId() == C::id;
      else if constexpr (Vek::isPtr<Value>)
         return !member->parent();
      else
         return true;
   }

   /// Fills the collection without its second member, and lets the death of the first, which dies with the
   /// element that the walk removes first, insert the second: at a place still to come. Returns the lines that
   /// the walk is then to give: the second heard inserted, and removed in its turn.
   Lines insertTheSecondAsTheFirstDies() {
      Numbers const order = fill();
      c.xDel(order[1]);
      if constexpr (Vek::isPtr<Value>) // a member, or the entity that an entry refers to
         watcher->notifierIs(c.lookUp(order[0]));
      else // the entity that an entry's key holds
         watcher->notifierIs(c.key(order[0]));
      watcher->isWeakReferenceIs(true);
      watcher->atDeath = [this, second = order[1]] { c.xIs(second); };
      Numbers heard = order;
      heard.insert(heard.begin() + 1, order[1]);
      Lines const lines = linesFor(heard);
      c.devices[order[0]] = nullptr; // the collection alone holds what it refers to
      c.masters[order[0]] = nullptr;
      c.buses[order[0]] = nullptr;
      log.take();
      return lines;
   }

   C c;
   Log log;
   Ptr<typename C::Owner> owner = makeSample<typename C::Owner>();
   Ptr<Recorder<typename C::Owner>> recorder = record(owner, log);
   Ptr<DeathWatcher> watcher = make<DeathWatcher>();
};

using Collections = testing::Types<Topology_node, TopologyNode_mdio, TopologyNode_mux, TopologyNode_accelBlock,
                                   TopologyNode_device, Bus_device, Bus_mdioId, Bus_connectionEndpoint,
                                   Mux_upstreamBus, Engine_accel, Accelerator_busSpeedBits>;
TYPED_TEST_SUITE(Collection, Collections, );

TYPED_TEST(Collection, XIsNotifiesOnceTheMemberIsInPlaceAndOnlyTheFirstTime) {
   auto& c = this->c;
   bool wasInPlace = false;
   this->recorder->then = [&] { wasInPlace = this->holds(5) && this->hasRightParent(c.lookUp(5), true); };
   c.xIs(5);
   EXPECT_TRUE(wasInPlace);
   EXPECT_FALSE(this->holds(1));

   auto const member = c.lookUp(5);
   if constexpr (TypeParam::kind == owning) {
      EXPECT_EQ(c.xIs(5), member);
   } else {
      c.xIs(5);
   }
   EXPECT_EQ(this->log.take(), this->linesFor({5}));
   EXPECT_EQ(c.map().size(), 1u);
   EXPECT_EQ(c.map().version(), 1u);
}

TYPED_TEST(Collection, NewXSilentlyInsertsBehindAnEqualKey) {
   auto& c = this->c;
   auto const first = c.newX(5), second = c.newX(5);
   EXPECT_EQ(this->log.take(), Lines());
   EXPECT_EQ(c.map().find(c.key(5)), first.ptr());
   EXPECT_EQ((++c.map().begin()).ptr(), second.ptr());
   c.xDel(5);
   EXPECT_EQ(c.map().find(c.key(5)), second.ptr());
}

TYPED_TEST(Collection, XDelNotifiesOnceTheMemberIsOutAndReturnsIt) {
   auto& c = this->c;
   c.newX(1);
   c.newX(5);
   auto const member = c.lookUp(5);
   bool wasOut = false;
   this->recorder->then = [&] { wasOut = !this->holds(5) && this->hasRightParent(member, false); };
   EXPECT_EQ(c.xDel(5), member);
   EXPECT_TRUE(wasOut);

   EXPECT_EQ(c.xDel(5), typename TestFixture::Value());
   EXPECT_EQ(this->log.take(), this->linesFor({5}));
   EXPECT_EQ(this->walk(), Numbers{1});
}

TYPED_TEST(Collection, XDelAtAnIteratorRemovesThatVeryElementAndDoesNotMove) {
   auto& c = this->c;
   auto const first = c.newX(5), second = c.newX(5);
   auto at = ++c.map().begin();
   auto const member = at.value();
   EXPECT_EQ(c.xDelAt(at), member);
   EXPECT_EQ(at.ptr(), second.ptr());

   EXPECT_EQ(c.xDelAt(at), typename TestFixture::Value());   // it is out already
   EXPECT_EQ(c.xDelAt(++at), typename TestFixture::Value()); // at the end
   EXPECT_EQ(this->log.take(), this->linesFor({5}));
   EXPECT_EQ(c.map().find(c.key(5)), first.ptr());
}

TYPED_TEST(Collection, XDelAllNotifiesEachKeyInTheCollectionsOrder) {
   Numbers const order = this->fill();
   ASSERT_EQ(order.size(), 8u);
   using Key = decltype(this->c.key(0));
   if (!std::same_as<Key, Vek::Name> && !Vek::isPtr<Key>) { // a number is its own hash
      EXPECT_EQ(order, (Numbers{0, 4, 2, 6, 1, 5, 3, 7}));
   }
   this->c.xDelAll();
   EXPECT_EQ(this->log.take(), this->linesFor(order));
   EXPECT_TRUE(this->c.map().empty());
}

TYPED_TEST(Collection, XDelAllGoesOnFromItsPlaceWhenAnObserverChangesTheCollection) {
   auto& c = this->c;
   Numbers const order = this->fill();
   c.xDel(order[6]);
   this->log.take();
   this->recorder->then = [&] {
      if (this->log.lines.size() != 3)
         return;
      c.newX(order[0]); // in front of the walk
      c.newX(order[2]); // in the place of the member just removed
      c.newX(order[6]); // still to come
      c.xDel(order[3]); // would have been next
   };
   c.xDelAll();
   EXPECT_EQ(this->log.take(), this->linesFor(order));
   EXPECT_EQ(this->walk(), (Numbers{order[0], order[2]}));
}

TYPED_TEST(Collection, XDelAllRemovesAMemberInsertedAtAPlaceStillToComeWhileTheLastRemovedDies) {
   Lines const expected = this->insertTheSecondAsTheFirstDies();
   this->c.xDelAll();
   EXPECT_EQ(this->log.take(), expected);
   EXPECT_TRUE(this->c.map().empty());
}

TYPED_TEST(Collection, ADyingOwnerRemovesAMemberInsertedAtAPlaceStillToComeWhileTheLastRemovedDies) {
   if (TypeParam::kind != owning)
      GTEST_SKIP() << "a dying owner empties it without notification";
   Lines expected = this->insertTheSecondAsTheFirstDies();
   expected.insert(expected.begin(), "zeroReferences");
   this->owner = nullptr;
   EXPECT_EQ(this->log.take(), expected);
}

TYPED_TEST(Collection, XDelAllSurvivesAnObserverThatReleasesTheOwner) {
   this->fill();
   this->recorder->then = [&] { this->owner = nullptr; };
   this->c.xDelAll();
   EXPECT_EQ(this->log.lines.size(), 9u);
   EXPECT_EQ(this->log.lines.back(), "zeroReferences");
}

TYPED_TEST(Collection, XNotifyTakesAnyKeyAndReportsAFailureUnderTheCollectionsId) {
   this->recorder->then = [] { throw std::runtime_error("hostile"); };
   this->c.xNotify(5);
   EXPECT_EQ(this->log.take(), (Lines{this->linesFor({5})[0], lineForException(TypeParam::id)}));
   EXPECT_TRUE(this->c.map().empty());
}

TYPED_TEST(Collection, ADyingOwnerRemovesWhatItOwnsWithNotificationAndTheRestSilently) {
   Lines expected = this->linesFor(this->fill());
   auto const member = this->c.lookUp(5);
   this->owner = nullptr;

   if (TypeParam::kind != owning)
      expected.clear();
   expected.insert(expected.begin(), "zeroReferences");
   EXPECT_EQ(this->log.take(), expected);
   EXPECT_TRUE(this->hasRightParent(member, false));
}

} // namespace
} // namespace Hardware::Mdio
