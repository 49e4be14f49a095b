// attributeOp on entities.
#include <tests/reflection/Sample.h>
#include <vek/core/Dir.h>
#include <vek/types/IntrospectionReactor.h>

#include <cmath>
#include <map>

namespace Test {
namespace {

using Operations = Sample;
namespace Flag = Vek::AttrFlag;

TEST_F(Operations, EveryRegisteredAttributeIsFoundByNameAndReadAsItsRegisteredType) {
   phy->upstreamBusIs(bus);
   accel->hamIs(ham);
   auto const directory = Vek::make<Vek::Dir>("dir");
   std::map<Vek::VekType const*, Wrapper> samples;
   for (auto const& entity : entities()) {
      directory->entryIs(entity); // so that each has a parent
      samples[entity->fwkType()] = wrap(entity, true);
   }

   auto const& types = Vek::IntrospectionReactor::global()->types();
   ASSERT_EQ(types.size(), 14u);
   for (auto const& type : types) {
      Wrapper const wrapper =
            type->isValue() ? type->genericIf(static_cast<void const*>(nullptr), true) : samples.at(type.ptr());
      ASSERT_EQ(wrapper->type(), type.ptr());
      ASSERT_FALSE(type->attributeQ().empty());
      for (auto const& attr : type->attributeQ()) {
         SCOPED_TRACE(type->name() + "." + attr->name());
         ASSERT_EQ(wrapper->attributeId(attr->name()), attr->id());
         if (attr->flags().has(Flag::enumerator))
            continue; // a name for a value, and no part of one
         Wrapper index;
         if (attr->keyType() && attr->flags().has(Flag::stored))
            index = wrapper->attributeIteratorConst(attr->id()).key();
         else if (attr->keyType())
            index = attr->keyType()->genericIf("3", false);
         else if (attr->id() >= Vek::AttrId::firstOwn && !attr->flags().has(Flag::stored))
            index = list();
         Wrapper const result = wrapper->attributeOp({attr->id(), Op::get}, index);
         ASSERT_TRUE(result);
         EXPECT_TRUE(result->type()->isKindOf(attr->valueType()));
         EXPECT_TRUE(result->isConst());
      }
   }
}

TEST_F(Operations, WhatEveryEntityHas) {
   auto const directory = Vek::make<Vek::Dir>("dir");
   directory->entryIs(engine);
   expectSteps({
         {wrap(mux), "name", Op::get, none, none, "Name 'mux'"},
         {wrap(mux), "parent", Op::get, none, none, "TopologyNode t/node"},
         {wrap(topology), "parent", Op::get, none, none, "none"},
         {wrap(engine), "parent", Op::get, none, none, "Entity dir"},
         {wrap(endpoint), "parent", Op::get, none, none, "Bus t/node/bus"},
         {wrap(irq), "name", Op::get, none, none, "Name 'irq'"},
         {wrap(mux), "fwkKey", Op::get, none, none, "Name 'mux'"},
         {wrap(accel), "fwkKey", Op::get, none, none, "TirvoAccelId 5"},
         {wrap(node), "fwkKey", Op::get, none, none, "CellId 1"},
         {wrap(block), "vekHasAttrLogInterface", Op::get, none, none, "bool true"},
         {wrap(mux), "isNondestructing", Op::set, none, wrap(true), "none"},
         {wrap(mux), "isNondestructing", Op::get, none, none, "bool true"},
         {wrap(mux), "isNondestructing", Op::set, none, wrap(false), "none"},
   });
   EXPECT_FALSE(mux->isNondestructing());
}

TEST_F(Operations, ScalarsAndFunctions) {
   Wrapper const a = wrap(accel);
   expectSteps({
         {wrap(phy), "portAddr", Op::get, none, wrap(1), "PortAddr 3"},
         {wrap(row), "bitPattern", Op::get, none, none, "U8 6"},
         {a, "offset", Op::get, none, none, "U32 128"},
         {a, "interruptCtrl", Op::get, none, none, "IntCtrl irq"},
         {a, "busSpeed", Op::set, none, wrap(Megahertz(12.5)), "none"},
         {a, "busSpeed", Op::get, none, none, "Megahertz 12.5"},
         {a, "ham", Op::set, none, wrap(ham), "none"},
         {a, "ham", Op::get, none, none, "Ham ham"},
         {a, "ham", Op::set, none, none, "none"},
         {a, "ham", Op::get, none, none, "none"},
         {wrap(engine), "agentId", Op::set, none, wrap(TirvoAgentId(8)), "none"},
         {wrap(phy), "upstreamBus", Op::set, none, wrap(bus), "none"},
         {a, "bitsFromBusSpeed", Op::get, wrap(Megahertz(3)), none, "int 6"},
         {a, "bitsFromBusSpeed", Op::get, wrap(Megahertz(2)), none, "int -1"},
         {wrap(block), "node", Op::get, list(), none, "const TopologyNode t/node"},
         {wrap(Vek::make<AccelBlock>(TirvoAccelId(1), 0)), "node", Op::get, list(), none, "none"},
   });
   EXPECT_EQ(engine->agentId(), TirvoAgentId(8));
   EXPECT_EQ(phy->upstreamBus(), bus);
}

TEST_F(Operations, OwningCollections) {
   Wrapper const n = wrap(node), a = wrap(accel), e = wrap(engine), nan = wrap(Megahertz(NAN));
   Wrapper const five = wrap(TirvoAccelId(5)), six = wrap(TirvoAccelId(6));
   expectSteps({
         {n, "device", Op::set, none, list(name("new"), wrap(PortAddr(4))), "Device t/node/new"},
         {n, "device", Op::set, none, list(name("new"), wrap(PortAddr(4))), "Device t/node/new"},
         {n, "device", Op::count, wrap(true), wrap(true), "U32 2"},
         {n, "device", Op::get, name("new"), none, "Device t/node/new"},
         {n, "device", Op::contains, name("new"), none, "bool true"},
         {n, "device", Op::del, name("new"), none, "Device new"},
         {n, "device", Op::del, name("new"), none, "none"},
         {n, "device", Op::get, name("new"), none, "none"},
         {n, "device", Op::contains, name("new"), none, "bool false"},
         {n, "device", Op::version, wrap(true), none, "U32 3"},
         {wrap(bus), "connectionEndpoint", Op::set, none, list(wrap(10u)),
          "ConnectionEndpoint t/node/bus/connectionEndpoint"},
         {e, "accel", Op::set, none, list(five, wrap(128u), wrap(irq)), "Accelerator e/5"},
         {e, "accel", Op::set, none, list(six, wrap(0u)), "Accelerator e/6"},
         {e, "accel", Op::set, none, list(six, wrap(0u), none), "Accelerator e/6"},
         {a, "busSpeedBits", Op::set, none, list(wrap(Megahertz(2.5)), byte(99)),
          "MdioBusSpeedBits e/5/busSpeedBits"},
         {a, "busSpeedBits", Op::contains, nan, none, "bool false"},
         {a, "busSpeedBits", Op::del, nan, none, "none"},
         {a, "busSpeedBits", Op::count, none, none, "U32 1"},
   });
   EXPECT_TRUE(bus->connectionEndpoint(10));
   EXPECT_FALSE(engine->accel(TirvoAccelId(6))->interruptCtrl());
   EXPECT_EQ(accel->busSpeedBits(Megahertz(2.5)), row);
}

TEST_F(Operations, AnInsertFillsAnEntryThatItsOwnRemovalEmptied) {
   accel->busSpeedBitsMap().find(Megahertz(2.5))->busSpeedBitsDel();
   Wrapper const a = wrap(accel), speed = wrap(Megahertz(2.5));
   expectSteps({
         {a, "busSpeedBits", Op::get, speed, none, "none"},
         {a, "busSpeedBits", Op::set, none, list(speed, byte(7)), "MdioBusSpeedBits e/5/busSpeedBits"},
         {a, "busSpeedBits", Op::count, none, none, "U32 1"},
   });
   EXPECT_EQ(accel->bitsFromBusSpeed(Megahertz(3)), 7);
}

TEST_F(Operations, ReferenceCollectionsAndMaps) {
   Wrapper const b = wrap(bus), m = wrap(mux), three = wrap(PortAddr(3)), one = wrap(MuxBusId(1));
   expectSteps({
         {b, "device", Op::set, none, wrap(node->deviceIs("twin", PortAddr(3))), "none"},
         {b, "device", Op::get, three, none, "Device t/node/twin"},
         {b, "device", Op::del, three, none, "Device t/node/twin"},
         {b, "device", Op::count, none, none, "U32 0"},

         {m, "upstreamBus", Op::set, one, b, "none"},
         {m, "upstreamBus", Op::get, one, none, "Bus t/node/bus"},
         {m, "upstreamBus", Op::set, one, none, "none"},
         {m, "upstreamBus", Op::contains, one, none, "bool false"},
         {m, "upstreamBus", Op::del, wrap(MuxBusId(2)), none, "Bus t/node/bus"},

         {b, "mdioId", Op::get, m, none, "BusId 0"},
         {b, "mdioId", Op::set, m, wrap(BusId(0)), "none"},
         {b, "mdioId", Op::contains, m, none, "bool true"},
         {b, "mdioId", Op::set, none, wrap(BusId(2)), "none"},
         {b, "mdioId", Op::get, none, none, "BusId 2"},
         {b, "mdioId", Op::del, none, none, "BusId 2"},
         {b, "mdioId", Op::del, none, none, "BusId 0"},
         {b, "mdioId", Op::get, wrap(block), none, "BusId 7"},
   });
}

TEST_F(Operations, RefusalsComeInTheirOrderAndChangeNothing) {
   std::vector<Wrapper> watchers;
   for (auto const& entity : entities())
      heard.listenTo(watchers.emplace_back(wrap(entity)));

   std::string const isConst = "const: attempting to modify a const instance",
                     noList = "type: Vek::GenericIf::List_";
   Wrapper const n = wrap(node), b = wrap(bus), m = wrap(mux), a = wrap(accel), e = wrap(engine),
                 k = wrap(block);
   Wrapper const x = name("x"), port = wrap(PortAddr(1)), yes = wrap(true);
   expectSteps({
         // The const gate.
         {wrap(accel, true), "ready", Op::set, yes, none, isConst},
         {wrap(accel, true), "offset", 0xff, none, none, isConst},
         {wrap(mux, true), "isNondestructing", Op::set, none, yes, isConst},
         {wrap(node, true), "device", Op::del, name("phy"), none, isConst},
         {wrap(accel, true), "ready", 0x100, none, none, "unsupported: ready 256"},
         {wrap(accel, true), "ready", 0x7f, none, none, "unsupported: ready 127"},
         // Scalars.
         {a, "ready", Op::count, yes, none, "index: ready"},
         {a, "ready", Op::del, none, none, "unsupported: ready 129"},
         {k, "offset", Op::set, none, wrap(1u), "unsupported: offset 128"},
         {a, "ready", Op::set, none, none, "type: ready"},
         {a, "ready", Op::set, none, wrap(1), "type: int"},
         {a, "ham", Op::set, none, wrap(irq), "type: IntCtrl"},
         {a, "name", Op::set, none, x, "unsupported: name 128"},
         {a, "fwkKey", Op::get, yes, none, "index: fwkKey"},
         {a, "isNondestructing", Op::set, none, none, "type: isNondestructing"},
         {m, "missing", Op::get, none, none, "unknown: missing"},
         // Keys.
         {n, "mdio", 4, none, none, "unsupported: mdio 4"},
         {n, "mdio", -1, none, none, "unsupported: mdio -1"},
         {n, "mdio", Op::get, none, none, "type: name"},
         {n, "mdio", Op::del, port, none, "type: PortAddr"},
         {b, "device", Op::contains, none, none, "type: portAddr"},
         {b, "connectionEndpoint", Op::del, none, none, "type: id"},
         {wrap(topology), "node", Op::get, none, none, "type: cellId"},
         {a, "busSpeedBits", Op::get, none, none, "type: busSpeedBits_BusSpeed"},
         // Entries.
         {b, "device", Op::set, port, x, "index: device"},
         {b, "device", Op::set, none, m, "type: Mux"},
         {b, "device", Op::set, none, none,
          "range: null _device parameter to mutator for Hardware::Mdio::Bus::device not allowed\""},
         {b, "mdioId", Op::set, m, none, "type: mdioId"},
         {b, "mdioId", Op::set, n, none, "type: TopologyNode"},
         {m, "upstreamBus", Op::set, none, x, "type: vek_index"},
         // Argument lists.
         {n, "device", Op::set, x, none, "index: device"},
         {n, "device", Op::set, none, none, noList},
         {n, "device", Op::set, none, x, noList},
         {n, "device", Op::set, none, list(), "type: name"},
         {n, "device", Op::set, none, list(x), "type: portAddr"},
         {n, "device", Op::set, none, list(none, port, x), "type: name"},
         {n, "device", Op::set, none, list(x, yes, x), "type: bool"},
         {n, "device", Op::set, none, list(x, port, none), "surplus: device"},
         {n, "device", Op::set, none, list(name("phy"), port), "name in use"},
         {e, "accel", Op::set, none, list(wrap(TirvoAccelId(1))), "type: offset"},
         {a, "busSpeedBits", Op::set, none, list(), "type: busSpeed"},
         {a, "busSpeedBits", Op::set, none, list(wrap(Megahertz(NAN)), byte(1)),
          "type: busSpeedBits key nan equals no key, not even itself"},
         // Functions.
         {a, "bitsFromBusSpeed", Op::contains, none, none, "unsupported: bitsFromBusSpeed 3"},
         {a, "bitsFromBusSpeed", Op::get, none, none, "type: vek_index"},
         {k, "node", Op::get, none, none, noList},
         {k, "node", Op::get, list(x), none, "surplus: node"},
         // No entity.
         {Mux::_fwkType()->genericIf_(nullptr, false), "upstreamBus", Op::count, none, none, "type: Mux"},
         {Mux::_fwkType()->genericIf_(nullptr, false), "name", Op::get, none, none, "type: Mux"},
   });
   EXPECT_EQ(outcome([&] { return m->attributeOp({0x103, Op::get}); }), "unknown: attribute(259)");
   EXPECT_EQ(outcome([&] { return e->attributeOp({Vek::AttrId::fwkKey, Op::get}); }), "unknown: attribute(0)");
   EXPECT_THAT(heard(), IsEmpty());
   EXPECT_FALSE(mux->isNondestructing());
}

} // namespace
} // namespace Test
