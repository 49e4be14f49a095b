// The life of a state adapter, the same for every entity type.
#include <tests/attrlog/Source.h>
#include <tests/support/Observe.h>
#include <tests/support/Sample.h>

#include <algorithm>

namespace Test {
namespace {

using Vek::NboAttrLog::FlowOut;
using Flags = Vek::StreamAdapter::Vek_BitSet;

// One entity and one source connection, made afresh for each test. Nothing is published here: a
// test that needs the adapter to have an entity id calls vekOnInit or publish itself.
template <class X>
class AdapterLife : public testing::Test {
 protected:
   // Asks the entity for its adapter on the connection, and narrows it to the entity's own adapter
   // class. Asking again for the same connection gives the same adapter with the new flags.
   Ptr<typename X::VekNboAttrLogSa> adapterOn(Demuxer const& connection, std::uint32_t flags = 0) {
      return Vek::narrow<typename X::VekNboAttrLogSa>(
            entity->vekNboAttrLogSaIs(flags, 1, connection.out(), nullptr));
   }
   // Null when nothing observes the entity.
   Vek::Entity::NotifieeConst* head() const { return entity->notifieeList().head(); }

   Ptr<X> entity = makeSample<X>();
   Ptr<Demuxer> source = Demuxer::source("peer");
};

using EntityTypes = testing::Types<Master, Device, AccelBlock, Bus, Mux, TopologyNode, Topology,
                                   MdioBusSpeedBits, Accelerator, Engine>;
// The trailing comma passes an empty last argument, since some compilers warn in pedantic mode
// when a macro's variadic part is left out.
TYPED_TEST_SUITE(AdapterLife, EntityTypes, );

// The adapters are made after the host's observer and still come before it, the newest first:
// second, first, host. The lookup must find an adapter by its output and give null for an output
// that has none.
TYPED_TEST(AdapterLife, IsOnePerOutputAndObservesAheadOfHosts) {
   auto const& entity = this->entity;
   auto const other = Demuxer::source("other");
   auto const host = observe<typename TypeParam::Notifiee>(entity);
   EXPECT_TRUE(entity->vekHasAttrLogInterface());
   EXPECT_FALSE(entity->vekNboAttrLogSa(other->out()));
   EXPECT_RAISES(entity->vekNboAttrLogSaIs(0, 1, nullptr, nullptr), Vek::RangeException, "null ValidPtr");

   auto const first = this->adapterOn(*this->source, Flag::weak | Flag::muted);
   auto const second = this->adapterOn(*other);
   EXPECT_EQ(entity->references(), 3u) << "the test, the host's observer, and the adapter that is not weak";
   ASSERT_EQ(entity->notifieeList().count(), 3u);
   EXPECT_EQ(this->head(), second->vekNboAttrLogSaAdapter().ptr());
   EXPECT_EQ(this->head()->nextNotifiee(), first->vekNboAttrLogSaAdapter().ptr());
   EXPECT_EQ(std::as_const(*entity).vekNboAttrLogSa(this->source->out()), first);

   // The second request makes no new adapter but changes the flags of the first. The set is
   // compared as a whole: of the two flags passed here, only defers shows up in it.
   EXPECT_EQ(this->adapterOn(*this->source, Flag::defers | Flag::inScheduledFlowOut), first);
   EXPECT_EQ(first->vek_bitSet(), Flag::defers | Flag::enabled | Flag::noFlowOut);

   // vekOnInit enters the adapter in the connection's reactor map. Deleting it takes it out of the
   // map again, but the adapter is still held here and still in the entity's list, which is where
   // the lookup finds it.
   first->vekOnInit();
   EXPECT_EQ(entity->vekNboAttrLogSaDel(this->source->out()), first);
   EXPECT_TRUE(this->source->reactorMap().empty());
   EXPECT_EQ(entity->vekNboAttrLogSa(this->source->out()), first) << "it still observes";
}

// An adapter and its notifiee are two objects that must be switched as one, whichever of them is
// told. The state string shows both at once, so that a half-done switch is seen.
TYPED_TEST(AdapterLife, SwitchesTogetherWithItsNotifiee) {
   auto adapter = this->adapterOn(*this->source);
   auto const notifiee = adapter->vekNboAttrLogSaAdapter();
   // "A" active, "Z" marked: first the adapter, then the notifiee; then the number of observers in the list.
   auto const state = [&] {
      auto const letters = [](Vek::PtrInterface const& each) {
         return std::string{each.hasNotificationActive() ? 'A' : '-', each.vekMarkedForDeletion() ? 'Z' : '-',
                            ' '};
      };
      return letters(*adapter) + letters(*notifiee) + std::to_string(this->entity->notifieeList().count());
   };
   EXPECT_EQ(state(), "A- A- 1");
   adapter->hasNotificationActiveIs(false);
   EXPECT_EQ(state(), "-- -- 0");
   // Leaving the list sets this flag, and it is what tells a later switch-on to register the
   // notifiee again.
   EXPECT_TRUE(notifiee->hasFlag(Flags::wasRegistered));
   notifiee->hasNotificationActiveIs(true);
   EXPECT_EQ(state(), "A- A- 1");
   adapter->vekDoZombieReactors(true);
   EXPECT_EQ(state(), "-Z -Z 0");
   adapter->vekDoZombieReactors(false);
   // Coming back from the zombie state is not symmetric: the notifiee is active and listed again,
   // while the adapter stays inactive. The next step therefore has to switch the adapter on before
   // it can go on.
   EXPECT_EQ(state(), "-- A- 1");

   adapter->hasNotificationActiveIs(true);
   // Here the notifiee leaves the list by itself before the switch-off. Switching on must not
   // register what was not registered, so the count stays 0 although both are active.
   notifiee->isRegisteredNotifieeIs(false);
   adapter->hasNotificationActiveIs(false);
   adapter->hasNotificationActiveIs(true);
   EXPECT_EQ(state(), "A- A- 0") << "it was not registered when it was switched off";
}

TYPED_TEST(AdapterLife, FollowsItsNotifierAndLeavesNothingBehind) {
   auto adapter = this->adapterOn(*this->source);
   auto const notifiee = adapter->vekNboAttrLogSaAdapter();
   auto const next = makeSample<TypeParam>();
   // Moving the adapter takes its notifiee along: the old entity's list is empty afterwards and
   // the new one's has a single entry.
   adapter->notifierIs(next);
   EXPECT_EQ(adapter->notifier(), next);
   EXPECT_EQ(this->head(), nullptr);
   EXPECT_EQ(next->notifieeList().count(), 1u);

   // The test still holds the notifiee, so the adapter's end alone must take it out of the list
   // and give up the reference to the entity. The one reference left is the test's own.
   adapter = nullptr;
   EXPECT_EQ(next->notifieeList().count(), 0u);
   EXPECT_EQ(next->references(), 1u);
   // A notifiee that outlives its adapter can still be called. It has no reactor then, and must
   // write nothing.
   notifiee->onIsNondestructing();
   EXPECT_FALSE(notifiee->vekReactor());
   EXPECT_TRUE(this->source->pending().empty());
}

// The letters stand for what is let go: the adapter, the connection and the entity. The string
// starts sorted, so next_permutation goes through all six orders before it reports that none is
// left.
TYPED_TEST(AdapterLife, EndsInAnyOrderWithItsEntityAndItsConnection) {
   std::string order = "ace";
   do {
      SCOPED_TRACE(order);
      auto entity = makeSample<TypeParam>();
      auto source = Demuxer::source("peer", 1);
      source->publish(entity);
      auto adapter = adapterOf(entity, *source);
      Watch const watch(entity);
      for (char const next : order) {
         // The casts to void give the three branches one common type, as the assignments are to
         // pointers of different types.
         next == 'a' ? void(adapter = nullptr) : next == 'c' ? void(source = nullptr) : void(entity = nullptr);
         // The entity must die at the moment the test drops its pointer, neither sooner nor later:
         // so neither the adapter nor the connection may hold it.
         EXPECT_EQ(watch.entity(), entity.ptr());
         // The test can still hold an adapter whose entity or connection is gone. Calls to it must
         // do no harm and write nothing. The size is compared with the one just before, because
         // the records of the announcement or a release may still be pending.
         if (adapter && !(entity && source)) {
            auto const before = source ? source->pending().size() : 0;
            adapter->onIsNondestructing();
            adapter->doSerializeOrphan();
            adapter->vekInstantiateSerialize();
            adapter->handleAttrFlowOut(6);
            EXPECT_EQ(source ? source->pending().size() : 0, before);
         }
         // The release is due when the entity dies while the connection lives, whether or not the
         // test has dropped the adapter before. It is the last record written, with the id 3 that
         // the first entity published on a connection gets, and the map no longer holds the
         // adapter.
         if (source && next == 'e') {
            EXPECT_EQ(drained(*source).back(), release(3));
            EXPECT_TRUE(source->reactorMap().empty());
         }
      }
   } while (std::ranges::next_permutation(order).found);
}

// An adapter that is switched off or a zombie has left the entity's list, yet the replica still
// has a copy that must be released. Without that record the copy would stay there.
TYPED_TEST(AdapterLife, IsReleasedWhenItsEntityDiesWhileSwitchedOffOrAZombie) {
   auto const replica = Demuxer::replica("source");
   for (bool const zombie : {false, true}) {
      SCOPED_TRACE(zombie ? "a zombie" : "switched off");
      auto entity = makeSample<TypeParam>();
      this->source->publish(entity);
      pump(*this->source, *replica);
      ASSERT_EQ(replica->reactorMap().size(), 1u);
      // The connection serves both rounds, so the second entity has another id than the first. The
      // expected release takes its id from the adapter, which is held here so that it can be asked
      // after the entity is gone.
      auto const adapter = adapterOf(entity, *this->source);
      zombie ? adapter->vekDoZombieReactors(true) : adapter->hasNotificationActiveIs(false);
      entity = nullptr;

      Records const written = drained(*this->source);
      EXPECT_EQ(written, Records{release(adapter->entityId().value())});
      EXPECT_TRUE(this->source->reactorMap().empty());
      // Draining has already taken the bytes from the source, so they are handed to the replica
      // directly instead of being pumped.
      replica->receive(bytesOf(written));
      EXPECT_TRUE(replica->reactorMap().empty()) << "the replica lets its copy go";
   }
}

// The adapter is made weak and its notifiee is then made strong by itself. Once the test drops its
// pointer, the notifiee's reference is the only one, and the entity lives exactly as long as the
// adapter does.
TYPED_TEST(AdapterLife, IsDroppedWhereItsStrongNotifieeIsTheLastToHoldTheEntity) {
   auto adapter = this->adapterOn(*this->source, Flag::weak);
   adapter->vekNboAttrLogSaAdapter()->isWeakReferenceIs(false);
   Watch const watch(this->entity);
   this->entity = nullptr;
   ASSERT_TRUE(watch.entity()) << "the notifiee holds it";
   adapter = nullptr; // the entity dies as the adapter is taken apart, and must not retire it
   EXPECT_FALSE(watch.entity());
   // The adapter never had an id on this connection, so there is nothing that a replica would have
   // to release.
   EXPECT_TRUE(this->source->flush());
   EXPECT_TRUE(this->source->pending().empty());
}

// The setup above, with a host's observer of the entity that asks for its adapter as the entity dies. The
// adapter that is being taken apart stands for nothing any more: the observer finds none, or one that it makes
// itself.
TYPED_TEST(AdapterLife, IsFoundByNoObserverWhileItIsTakenApart) {
   // Runs its function when the entity's last reference goes. It must observe weakly: a strong
   // observer would hold the entity itself, and the moment would not come.
   struct Looker : TypeParam::Notifiee {
      void onZeroReferences() override { look(*this->notifier()); }
      std::function<void(TypeParam&)> look;
   };
   auto const replica = Demuxer::replica("source");
   using Look = void (*)(TypeParam&, Demuxer&, Ptr<Vek::Entity::VekNboAttrLogSa>&);
   // The looks are lambdas without captures, so that they convert to plain function pointers. What
   // they need is therefore passed in: the dying entity, the connection, and a place to keep an
   // adapter.
   std::pair<char const*, Look> const looks[] = {
         {"keeps what it finds",
          [](TypeParam& entity, Demuxer& source, Ptr<Vek::Entity::VekNboAttrLogSa>& found) {
             found = entity.vekNboAttrLogSa(source.out());
          }},
         {"calls what it finds",
          [](TypeParam& entity, Demuxer& source, Ptr<Vek::Entity::VekNboAttrLogSa>&) {
             // Finding nothing passes. An adapter that is found is used at once, as a host would,
             // so that a half-destroyed one would be touched.
             if (auto const adapter = entity.vekNboAttrLogSa(source.out())) {
                adapter->vekOnInit();
                adapter->doSerializeOrphan();
             }
          }},
         {"publishes the entity",
          [](TypeParam& entity, Demuxer& source, Ptr<Vek::Entity::VekNboAttrLogSa>&) {
             // The lookup comes before publish, because publish gives the entity a new adapter.
             // The first result must be null and the one after publish must not.
             Ptr<Vek::Entity::VekNboAttrLogSa> const before = entity.vekNboAttrLogSa(source.out());
             source.publish(&entity);
             EXPECT_NE(entity.vekNboAttrLogSa(source.out()), nullptr);
             EXPECT_EQ(before, nullptr);
          }},
   };
   for (auto const& [name, look] : looks) {
      SCOPED_TRACE(name);
      auto entity = makeSample<TypeParam>();
      Ptr<Vek::Entity::VekNboAttrLogSa> adapter =
            entity->vekNboAttrLogSaIs(Flag::weak, 1, this->source->out(), nullptr);
      Vek::narrow<typename TypeParam::VekNboAttrLogSa>(adapter.ptr())
            ->vekNboAttrLogSaAdapter()
            ->isWeakReferenceIs(false);
      Ptr<Vek::Entity::VekNboAttrLogSa> found;
      auto const looker = observeWeakly<Looker>(entity);
      // The source and the place to keep the adapter are captured by reference and must outlive
      // the call, which comes when the adapter is dropped below.
      looker->look = [&, look](TypeParam& dying) { look(dying, *this->source, found); };
      Watch const watch(entity);
      entity = nullptr;
      ASSERT_TRUE(watch.entity()) << "the notifiee holds it";
      adapter = nullptr;
      EXPECT_FALSE(watch.entity());
      // Only the first look can set this pointer. For it, this is the real check; the other two
      // leave it null.
      EXPECT_EQ(found, nullptr);
      // After the third look the source has records to send for an entity that is already dead.
      // The replica must be able to take them all and end up with no copy.
      EXPECT_NO_THROW(pump(*this->source, *replica));
      EXPECT_TRUE(this->source->reactorMap().empty());
      EXPECT_TRUE(replica->reactorMap().empty()) << "the replica lets go of what it was told of";
   }
}

// One adapter per entity on each connection, by every road: the public constructor too.
TYPED_TEST(AdapterLife, IsTheEntitysOnlyOneOnItsConnectionThoughAHostMakesAnother) {
   // The first adapter is tried both without an id, when the connection's map does not list it,
   // and after publish, when it does. The second must be refused in both cases.
   for (bool const published : {false, true}) {
      SCOPED_TRACE(published ? "with an id" : "without an id");
      auto const source = Demuxer::source("peer");
      auto const replica = Demuxer::replica("source");
      auto const entity = makeSample<TypeParam>();
      auto const out = source->out();
      Ptr<Vek::Entity::VekNboAttrLogSa> const first = entity->vekNboAttrLogSaIs(Flag::weak, 1, out, nullptr);
      if (published)
         source->publish(entity);
      // What a refused constructor could leave changed: a reference to the entity, an observer in
      // its list, an entry in the connection's map, or bytes to send.
      auto const state = [&] {
         return std::tuple(entity->references(), entity->notifieeList().count(), source->reactorMap().size(),
                           source->pending().size());
      };
      auto const before = state();
      EXPECT_RAISES((Vek::make<typename TypeParam::VekNboAttrLogSa>(Flag::weak, entity, 1, out, nullptr)),
                    Vek::AttrLogEntityException,
                    entity->fullName() + " has an adapter on the connection to peer already");
      EXPECT_EQ(state(), before);
      EXPECT_EQ(entity->vekNboAttrLogSa(out), first);
      // In the first round this announces the entity for the first time; in the second it is
      // published already and must not be announced again. Either way one entry is left on both
      // sides.
      source->publish(entity);
      pump(*source, *replica);
      EXPECT_EQ(source->reactorMap().size(), 1u);
      EXPECT_EQ(replica->reactorMap().size(), 1u) << "one copy on the replica";
      closeAndUntangle(*replica);
   }
}

// Goes through 24 cases: two ways to ask for a move, four states of the adapter and three targets.
// With an id, the replica knows the adapter as this entity's, so each move to another entity must
// be refused and leave nothing changed.
TYPED_TEST(AdapterLife, KeepsItsEntityOnceItHasAnIdWhateverItsState) {
   auto const out = this->source->out();
   auto const sibling = makeSample<TypeParam>();
   Ptr<Vek::Entity::VekNboAttrLogSa> const siblings = sibling->vekNboAttrLogSaIs(Flag::weak, 1, out, nullptr);
   // The sibling's adapter gets an id on the same connection, so that one target is already taken
   // there.
   siblings->vekOnInit();
   using State = std::pair<char const*, void (*)(typename TypeParam::VekNboAttrLogSa&)>;
   // Each function brings a fresh adapter into its state after vekOnInit. The last three take the
   // notifiee out of the entity's list, where a check that searches only the list would miss it.
   State const states[] = {
         {"on", [](auto&) {}},
         {"switched off", [](auto& adapter) { adapter.hasNotificationActiveIs(false); }},
         {"a zombie", [](auto& adapter) { adapter.vekDoZombieReactors(true); }},
         {"unregistered",
          [](auto& adapter) { adapter.vekNboAttrLogSaAdapter()->isRegisteredNotifieeIs(false); }},
   };
   // Null counts as another entity here: an adapter with an id may not let go of its entity
   // either.
   std::pair<char const*, Ptr<TypeParam>> const nexts[] = {
         {"alone", makeSample<TypeParam>()}, {"with an adapter", sibling}, {"null", nullptr}};
   using Road = Vek::PtrInterface::NotifieeConst& (*)(typename TypeParam::VekNboAttrLogSa&);
   // Both roads end in the same base class, so that one call to notifierIs serves for the adapter
   // and for its notifiee.
   std::pair<char const*, Road> const roads[] = {
         {"by the adapter", [](auto& adapter) -> Vek::PtrInterface::NotifieeConst& { return adapter; }},
         {"by its notifiee",
          [](auto& adapter) -> Vek::PtrInterface::NotifieeConst& { return *adapter.vekNboAttrLogSaAdapter(); }},
   };
   for (auto const& [roadName, road] : roads)
      for (auto const& [stateName, enter] : states)
         for (auto const& [nextName, next] : nexts) {
            SCOPED_TRACE(std::string(roadName) + ", " + stateName + ", " + nextName);
            auto const entity = makeSample<TypeParam>();
            auto const adapter = Vek::narrow<typename TypeParam::VekNboAttrLogSa>(
                  entity->vekNboAttrLogSaIs(Flag::weak, 1, out, nullptr));
            adapter->vekOnInit();
            enter(*adapter);
            auto const notifiee = adapter->vekNboAttrLogSaAdapter();
            // The words are compared whole, so that a flag changed on the way to the exception is
            // noticed as well as a reference.
            auto const before = std::pair(adapter->referenceWord(), notifiee->referenceWord());
            auto const listed = entity->notifieeList().count();
            EXPECT_RAISES(road(*adapter).notifierIs(next), Vek::AttrLogEntityException,
                          "the adapter of entity " + std::to_string(adapter->entityId().value()) +
                                " on the connection to peer follows " + entity->fullName() +
                                " and no other entity");
            EXPECT_EQ(adapter->notifier(), entity);
            EXPECT_EQ(notifiee->rawNotifier(), entity.ptr());
            EXPECT_EQ(std::pair(adapter->referenceWord(), notifiee->referenceWord()), before)
                  << "in the same state";
            EXPECT_EQ(entity->notifieeList().count(), listed);
            EXPECT_EQ(entity->vekNboAttrLogSa(out), adapter);
            if (next) {
               // The target must not have gained the adapter: the fresh one still has none, and
               // the sibling still has its own.
               EXPECT_EQ(next->vekNboAttrLogSa(out), next == sibling ? siblings : nullptr);
            }
            EXPECT_NO_THROW(road(*adapter).notifierIs(entity)) << "its own entity is no other";
         }
}

// The opposite of the test above: as long as the adapter has no id, or once its connection is
// closed, it may follow another entity.
TYPED_TEST(AdapterLife, FollowsAnotherEntityBeforeItHasAnIdAndAfterItStops) {
   auto const out = this->source->out();
   auto const next = makeSample<TypeParam>();
   auto adapter = this->adapterOn(*this->source, Flag::weak);
   // Being switched off must not stand in the way, and the lookup must follow the move: the new
   // entity finds the adapter and the old one does not.
   adapter->hasNotificationActiveIs(false);
   adapter->notifierIs(next);
   EXPECT_EQ(adapter->notifier(), next);
   EXPECT_EQ(next->vekNboAttrLogSa(out), adapter);
   EXPECT_FALSE(this->entity->vekNboAttrLogSa(out)) << "an adapter is only the entity's that it follows";

   auto const taken = makeSample<TypeParam>();
   auto const takens = taken->vekNboAttrLogSaIs(Flag::weak, 1, out, nullptr);
   // Having no id does not allow a second adapter for one entity on a connection. The refused move
   // leaves the adapter with the entity it followed before.
   EXPECT_RAISES(adapter->notifierIs(taken), Vek::AttrLogEntityException,
                 taken->fullName() + " has an adapter on the connection to peer already");
   EXPECT_EQ(adapter->notifier(), next);
   EXPECT_EQ(taken->vekNboAttrLogSa(out), takens);
   // The notifiee is moved alone and then back, so that adapter and notifiee agree again before
   // the next move.
   adapter->vekNboAttrLogSaAdapter()->notifierIs(taken);
   EXPECT_EQ(taken->vekNboAttrLogSa(out), takens) << "a notifiee moved alone takes no adapter along";
   adapter->vekNboAttrLogSaAdapter()->notifierIs(next);

   adapter->notifierIs(this->entity);
   // Now the adapter gets an id, which would forbid the move below, and closing the connection
   // takes the id away again.
   adapter->vekOnInit();
   this->source->close();
   EXPECT_NO_THROW(adapter->notifierIs(next)) << "a closed connection has no id for it";
   EXPECT_EQ(adapter->notifier(), next);
   EXPECT_FALSE(this->entity->vekNboAttrLogSa(out));
}

// The record that announces a root carries the constructor's arguments, listed here by type. They
// must match what makeSample passes, for example the name "x"; the last argument of the
// accelerator is a null reference, written as id 0.
TYPED_TEST(AdapterLife, AnnouncesItsEntityAsARootThatAReplicaMakesAgain) {
   auto const name = fields.text("x");
   std::map<std::string_view, Record> const arguments = {
         {"Master", name},
         {"Device", name.u8(2)},
         {"AccelBlock", fields.u8(5).u32(0x1000)},
         {"Bus", name},
         {"Mux", name},
         {"TopologyNode", fields.u16(0x102)},
         {"Topology", name},
         {"MdioBusSpeedBits", fields.f64(2.5).u8(0x3c)},
         {"Accelerator", name.u8(5).u32(0x1000).id(0)},
         {"Engine", name},
   };
   auto const type = this->entity->fwkType()->name().str();
   auto const qualified = "Hardware::Mdio::" + type;
   std::vector<std::string_view> types{qualified};
   // These two are announced with Master as a second type name after their own.
   if (type == "Mux" || type == "AccelBlock")
      types.push_back("Hardware::Mdio::Master");
   Records const expected{newRoot(types, arguments.at(type), 3)};
   // The second publish must add nothing: a single record with id 3 is expected.
   this->source->publish(this->entity);
   this->source->publish(this->entity);
   EXPECT_EQ(taken(*this->source), expected);

   auto const replica = Demuxer::replica("source");
   auto const relay = Demuxer::source("next");
   // The replica is fed the expected bytes, and its copy is published on another connection.
   // Getting the same record again shows that the copy was built with all of its arguments.
   replica->receive(bytesOf(expected));
   relay->publish(replica->root<TypeParam>(this->entity->name()));
   EXPECT_EQ(taken(*relay), expected);
}

/// The dirty word of a flow-out made from each start, and whether the flow-out owes anything.
template <class X>
void expectFlowOutWords(std::vector<std::tuple<Vek::AttributeId, unsigned, bool>> const& cases) {
   auto const source = Demuxer::source("peer");
   auto const adapter = make<typename X::VekNboAttrLogSa>(0, makeSample<X>(), 1, source->out(), nullptr);
   for (auto const& [start, word, owes] : cases) {
      SCOPED_TRACE(std::string(X::fwkTypeName) + " from " + std::to_string(start));
      auto const flowOut = Vek::narrow<typename X::VekNboAttrLogSa::FlowOut>(
            adapter->flowOutIs(source->out(), {}, false, start));
      unsigned found = flowOut->vekDirtyBitSet0();
      // Mux alone has a second set of bits. It is put above the first eight, so that 0x100 means
      // the lowest bit of the second set.
      if constexpr (std::same_as<X, Mux>)
         found |= flowOut->vekDirtyBitSet1() << 8;
      EXPECT_EQ(found, word);
      EXPECT_EQ(flowOut->hasDirtyAttributes(), owes);
   }
}

// Some bits mark an attribute as owed and others mark a collection as done, so a word of 0 can
// still owe something. For Bus, bits 0 and 2 are owed and bits 1 and 3 are done: start 0 gives
// 0101, 0x103 gives 0110, and 0x104 gives 0010, which owes because bit 3 is missing. Only 1010
// owes nothing.
TEST(FlowOut, OwesTheAttributesFromItsStartUpward) {
   // A start above all the attribute ids used here, so that nothing is left to send.
   constexpr int none = 0x7fffffff;
   expectFlowOutWords<Master>({{6, 1, true}, {7, 0, false}});
   expectFlowOutWords<AccelBlock>({{0, 1, true}, {none, 0, false}});
   expectFlowOutWords<MdioBusSpeedBits>({{0, 1, true}, {-1, 0, false}});
   expectFlowOutWords<Device>({{0, 0b11, true}, {0x103, 0b10, true}, {0x104, 0, false}});
   expectFlowOutWords<Bus>(
         {{0, 0b0101, true}, {0x103, 0b0110, true}, {0x104, 0b0010, true}, {none, 0b1010, false}});
   expectFlowOutWords<Mux>({{0, 0x001, true}, {0x102, 0x000, true}, {0x103, 0x100, false}});
   expectFlowOutWords<TopologyNode>({{0, 1, true}, {0x105, 0b00110, true}, {-1, 0b11110, false}});
   expectFlowOutWords<Topology>({{0, 0b01, true}, {none, 0b10, false}});
   expectFlowOutWords<Engine>({{0, 0b1101, true}, {0x103, 0b1110, true}, {none, 0b0010, false}});
   expectFlowOutWords<Accelerator>({{0, 0b10111, true}, {0x107, 0b10000, true}, {none, 0b01000, false}});
}

TEST(FlowOut, HasItsBitsAndKeysUnderTheAttributesNames) {
   // Made without an adapter or an output, as only its bits and keys are used. It starts with
   // nothing owed, so what hasDirtyAttributes reports comes from the keys added below.
   Bus::VekNboAttrLogSa::FlowOut flowOut(nullptr, nullptr, {}, false, FlowOut::oweNothing);
   flowOut.vekIsDeviceDirtyIs(PortAddr(1), true);
   // The same key marked twice is kept once: the first removal finds it and the second does not.
   flowOut.vekIsDeviceDirtyIs(PortAddr(1), true);
   EXPECT_TRUE(flowOut.hasDirtyAttributes());
   EXPECT_TRUE(flowOut.vekIsDeviceDirtyDel(PortAddr(1)));
   EXPECT_FALSE(flowOut.vekIsDeviceDirtyDel(PortAddr(1)));
   Ptr<Bus::VekNboAttrLogSa::FlowOut::VekVekIsConnectionEndpointDirty> const entry =
         flowOut.newVekIsConnectionEndpointDirty(7, true);
   // The keys can also be reached through the attribute's description, and the iterator found
   // there can be used to remove the entry.
   auto at = flowOut.dirtyKeys<Bus::Description::ConnectionEndpointAttr>().begin();
   EXPECT_EQ(at.ptr(), entry.ptr());
   EXPECT_TRUE(flowOut.vekIsConnectionEndpointDirtyDel(at));
   EXPECT_FALSE(flowOut.hasDirtyAttributes());

   // Starting from 1010, marking the id sets bit 2 and clearing the device's synced bit clears bit
   // 1, which gives 1100.
   flowOut.vekDirtyBitSet0().vekIsMdioIdDirtyIs(true);
   flowOut.vekDirtyBitSet0().vekDeviceHasSyncedIs(false);
   EXPECT_EQ(flowOut.vekDirtyBitSet0(), 0b1100u);
}

TEST(AdapterLookup, ByMessageChannelAndWithoutAnOutput) {
   using Channel = Vek::MsgChannel::Constrainer::VekEntry;
   auto const bus = make<Bus>("b");
   auto const channel = make<Channel>();
   // Keeps the connections alive for the whole test, in the order in which the adapters are made:
   // one, two, alone.
   std::vector<Ptr<Demuxer>> connections;
   auto const adapterIn = [&](Ptr<Channel> const& entry) {
      connections.push_back(Demuxer::source("peer"));
      // Only an adapter whose connection has this flag can be found by channel, as the last check
      // shows by taking it away.
      connections.back()->out()->reverseLog()->inputFlagIs(true);
      auto adapter = bus->vekNboAttrLogSaIs(Flag::weak, 1, connections.back()->out(), entry.ptr());
      adapter->vekOnInit();
      return adapter;
   };
   auto const one = adapterIn(channel), two = adapterIn(channel), alone = adapterIn(nullptr);

   // One and two share a channel and alone has none. The lookup gives another adapter on the same
   // channel, so one finds two, and alone finds nothing at first.
   EXPECT_EQ(bus->vekNboAttrLogSaForMsgChannel(one), two);
   EXPECT_FALSE(bus->vekNboAttrLogSaForMsgChannel(alone));
   EXPECT_FALSE(bus->vekNboAttrLogSa(nullptr));
   // An adapter with this flag is found without a common channel, and also when no output is
   // named.
   one->hasUnifiedEntityIdIs(true);
   EXPECT_EQ(bus->vekNboAttrLogSaForMsgChannel(alone), one);
   EXPECT_EQ(bus->vekNboAttrLogSa(nullptr), one);
   // This is the connection of two. One still meets the conditions itself, but an adapter is not
   // an answer to its own question, so nothing is found.
   connections[1]->out()->reverseLog()->inputFlagIs(false);
   EXPECT_FALSE(bus->vekNboAttrLogSaForMsgChannel(one));
}

TEST(AdapterLookup, TakesAnAdapterOfAnotherClassOutOfTheTable) {
   auto const source = Demuxer::source("peer");
   auto const mux = make<Mux>("m");
   // The public constructor lets a host give a multiplexer an adapter of its base class, which
   // would send only what Master knows. It gets an id, so that it is in the connection's map.
   auto const foreign = make<Master::VekNboAttrLogSa>(0, mux, 1, source->out(), nullptr);
   foreign->vekOnInit();
   auto const own = mux->vekNboAttrLogSaIs(0, 1, source->out(), nullptr);
   EXPECT_TRUE(Vek::narrow<Mux::VekNboAttrLogSa>(own.ptr()));
   // The new adapter has not been through vekOnInit and has no entry yet, so an empty map means
   // that the foreign one's entry is gone.
   EXPECT_TRUE(source->reactorMap().empty());
   EXPECT_EQ(mux->vekNboAttrLogSa(source->out()), own) << "the one that took over stands for the multiplexer";
}

// The same for a member that its owner's adapter announces: it gets an adapter of its own class, and the
// owner's whole state reaches the replica.
TEST(AdapterLookup, AnnouncesAMemberWhoseAdapterIsOfAnotherClassWithOneOfItsOwn) {
   auto const source = Demuxer::source("peer");
   auto const replica = Demuxer::replica("source");
   auto const topology = topologyFactory("system");
   auto const node = topology->nodeIs(Cell::CellId(1));
   auto const mux = node->muxIs("m");
   node->deviceIs("d", PortAddr(2));
   // This one has no id, and the test does not publish the multiplexer itself: the replacement has
   // to happen while the node's state is being written.
   auto const foreign = make<Master::VekNboAttrLogSa>(0, mux, 1, source->out(), nullptr);
   source->publish(topology);
   EXPECT_NO_THROW(pump(*source, *replica));
   EXPECT_TRUE(Vek::narrow<Mux::VekNboAttrLogSa>(mux->vekNboAttrLogSa(source->out()).ptr()));
   auto const copy = replica->root<Topology>("system");
   ASSERT_TRUE(copy);
   EXPECT_TRUE(copy->node(Cell::CellId(1))->mux("m"));
   // The device shows that the node's other members arrived too, and that the writing did not stop
   // at the multiplexer.
   EXPECT_TRUE(copy->node(Cell::CellId(1))->device("d"));
   closeAndUntangle(*replica);
}

} // namespace
} // namespace Test
