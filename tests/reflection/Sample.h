// One entity of every type with a member in every collection, and short ways to ask a wrapper.
#pragma once

#include <model/QerlinAccel.h>
#include <vek/generic/AttributeIterator.h>
#include <vek/generic/List.h>

#include <gmock/gmock.h>

namespace Test {

using namespace Hardware::Mdio;
using Cell::CellId;
using Hardware::TirvoAccelId;
using Hardware::TirvoAgentId;
using testing::ElementsAre;
using testing::IsEmpty;
using Units::Megahertz;
using Vek::GenericIf;
using Vek::Name;
using Vek::Ptr;
using Vek::unwrap;
using Vek::wrap;
using Op = GenericIf::AttributeOp;
using Wrapper = Ptr<GenericIf>;

inline Wrapper const none;

inline Wrapper name(char const* text) {
   return wrap(Name(text));
}

inline Wrapper byte(unsigned char value) {
   return wrap(value);
}

template <class... Arguments>
Wrapper list(Arguments const&... arguments) {
   return wrap(GenericIf::List{arguments...});
}

inline Wrapper ask(Wrapper const& wrapper, Name const& attribute, int op = Op::get, Wrapper const& index = none,
                   Wrapper const& value = none) {
   return wrapper->attributeOp({wrapper->attributeId(attribute), Op::OpId(op)}, index, value);
}

inline GenericIf::AttributeIteratorConst walk(Wrapper const& wrapper, Name const& collection) {
   return wrapper->attributeIteratorConst(wrapper->attributeId(collection));
}

/// As in "const PortAddr 3"; "none" for a null wrapper.
inline std::string describe(Ptr<GenericIf const> const& wrapper) {
   if (!wrapper)
      return "none";
   return (wrapper->isConst() ? "const " : "") + wrapper->type()->name().str() + " " + wrapper->strRep().str();
}

/// The description of what `action` returns, or else of what it raises, as in "type: portAddr".
template <class Action>
std::string outcome(Action action) {
   auto const raised = [](char const* kind, std::exception const& error) {
      return kind + std::string(error.what());
   };
   try {
      return describe(action());
   } catch (Vek::TypeException const& error) {
      return raised("type: ", error);
   } catch (Vek::ConstException const& error) {
      return raised("const: ", error);
   } catch (Vek::BadIndexAttrException const& error) {
      return raised("index: ", error);
   } catch (Vek::OpNotSupportedException const& error) {
      return raised("unsupported: ", error) + " " +
             (error.iterating() ? "iterating" : std::to_string(error.op()));
   } catch (Vek::UnknownArgException const& error) {
      return raised("surplus: ", error);
   } catch (Vek::UnknownAttrException const& error) {
      return raised("unknown: ", error);
   } catch (Vek::RangeException const& error) {
      return raised("range: ", error);
   } catch (Vek::NameInUseException const&) {
      return "name in use";
   }
}

/// A row of a table: an operation and its outcome.
struct Step {
   Wrapper wrapper;
   char const* attribute;
   int op;
   Wrapper index;
   Wrapper value;
   std::string expected;
};

inline void expectSteps(std::vector<Step> const& steps) {
   for (Step const& step : steps)
      EXPECT_EQ(outcome([&] { return ask(step.wrapper, step.attribute, step.op, step.index, step.value); }),
                step.expected)
            << "row " << &step - steps.data() << ": " << describe(step.wrapper) << ", " << step.attribute;
}

/// Notes what a wrapper reports, as "ready" or "device[const PortAddr 3]".
class Heard {
 public:
   void listenTo(Wrapper const& wrapper) {
      wrapper->listenerIs([this, &wrapper = *wrapper](Vek::AttributeId id, Ptr<GenericIf const> const& key) {
         changes_.push_back(wrapper.attributeString(id).str() + (key ? "[" + describe(key) + "]" : ""));
         if (then)
            std::exchange(then, nullptr)();
      });
   }
   /// What was heard since the last call.
   std::vector<std::string> operator()() { return std::exchange(changes_, {}); }

   /// Runs once, inside the next callback.
   std::function<void()> then;

 private:
   std::vector<std::string> changes_;
};

class Sample : public testing::Test {
 protected:
   Sample() {
      bus->deviceIs(phy);
      bus->mdioIdIs(block, BusId(7));
      mux->upstreamBusIs(MuxBusId(2), bus);
   }
   ~Sample() override {
      bus->deviceDelAll();
      bus->mdioIdDelAll();
   }

   std::vector<Ptr<Vek::Entity>> entities() const {
      return {master, phy, block, bus, mux, node, topology, row, accel, engine};
   }

   Ptr<Topology> topology = topologyFactory("t");
   Ptr<TopologyNode> node = topology->nodeIs(CellId(1));
   Ptr<Bus> bus = node->mdioIs("bus");
   Ptr<Mux> mux = node->muxIs("mux");
   Ptr<AccelBlock> block = node->accelBlockIs(TirvoAccelId(4), 64);
   Ptr<Device> phy = node->deviceIs("phy", PortAddr(3));
   Ptr<Fru::ConnectionEndpoint> endpoint = bus->connectionEndpointIs(9);
   Ptr<Master> master = Vek::make<Master>("master");
   Ptr<Fru::IntCtrl> irq = Vek::make<Fru::IntCtrl>("irq");
   Ptr<Fru::Ham> ham = Vek::make<Fru::Ham>("ham");
   Ptr<Engine> engine = engineFactory("e");
   Ptr<Accelerator> accel = engine->accelIs(TirvoAccelId(5), 128, irq);
   Ptr<MdioBusSpeedBits> row = accel->busSpeedBitsIs(Megahertz(2.5), 6);
   Heard heard;
};

} // namespace Test
