// An observer for each entity type that writes what it hears into a log, as in "device 3" or "ready".
#pragma once

#include <model/QerlinAccel.h>
#include <tests/support/Observe.h>
#include <tests/support/Sample.h>

#include <functional>
#include <string>
#include <vector>

namespace Hardware::Mdio {

using Test::makeSample;
using Lines = std::vector<std::string>;

/// Several recorders may share a log, which then shows the order in which they were called.
struct Log {
   Lines lines;
   /// What has been heard since the last time.
   Lines take() { return std::exchange(lines, {}); }
};

template <class Key>
std::string lineFor(std::string const& collection, Key const& key) {
   using Vek::valueToStrep;
   return collection + " " + valueToStrep(key).str();
}

inline std::string lineForException(Vek::AttributeId id) {
   return Vek::format("exception %#x", static_cast<unsigned>(id)).str();
}

template <class X>
class RecorderBase : public X::Notifiee {
 public:
   /// The tag begins each of this recorder's lines.
   explicit RecorderBase(Log& log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}

   /// Runs inside each callback, once the line is written. This is where a test makes an observer hostile.
   std::function<void()> then = [] {};
   /// Whether onNotificationException raises the exception again.
   bool passesExceptionsOn = false;

   void onIsNondestructing() override { hear("isNondestructing"); }
   void onZeroReferences() override { hear("zeroReferences"); }
   void onNotificationException(Vek::AttributeId id) override {
      log_.lines.push_back(tag_ + lineForException(id));
      if (passesExceptionsOn)
         throw;
   }

 protected:
   void hear(std::string const& line) {
      log_.lines.push_back(tag_ + line);
      then();
   }

 private:
   Log& log_;
   std::string tag_;
};

/// A collection's three callbacks. No mutator is to call the two without a key.
#define RECORD_COLLECTION(x, X, Key)                                                                           \
   void on##X(Key key) override {                                                                              \
      hear(lineFor(#x, key));                                                                                  \
   }                                                                                                           \
   void on##X##vekImmediate() override {                                                                       \
      hear(#x " immediately");                                                                                 \
   }                                                                                                           \
   void on##X() override {                                                                                     \
      hear(#x " as a whole");                                                                                  \
   }

template <class X>
struct Recorder : RecorderBase<X> {
   using RecorderBase<X>::RecorderBase;
};

template <>
struct Recorder<Device> : RecorderBase<Device> {
   using RecorderBase::RecorderBase;
   void onUpstreamBus() override { hear("upstreamBus"); }
};

template <>
struct Recorder<Bus> : RecorderBase<Bus> {
   using RecorderBase::RecorderBase;
   RECORD_COLLECTION(device, Device, PortAddr)
   RECORD_COLLECTION(mdioId, MdioId, Vek::Ptr<Master> const&)
   RECORD_COLLECTION(connectionEndpoint, ConnectionEndpoint, unsigned)
};

template <>
struct Recorder<Mux> : RecorderBase<Mux> {
   using RecorderBase::RecorderBase;
   RECORD_COLLECTION(upstreamBus, UpstreamBus, MuxBusId)
};

template <>
struct Recorder<TopologyNode> : RecorderBase<TopologyNode> {
   using RecorderBase::RecorderBase;
   RECORD_COLLECTION(mdio, Mdio, Vek::Name)
   RECORD_COLLECTION(mux, Mux, Vek::Name)
   RECORD_COLLECTION(accelBlock, AccelBlock, TirvoAccelId)
   RECORD_COLLECTION(device, Device, Vek::Name)
};

template <>
struct Recorder<Topology> : RecorderBase<Topology> {
   using RecorderBase::RecorderBase;
   RECORD_COLLECTION(node, Node, Cell::CellId)
};

template <>
struct Recorder<Accelerator> : RecorderBase<Accelerator> {
   using RecorderBase::RecorderBase;
   void onHam() override { hear("ham"); }
   void onBusSpeed() override { hear("busSpeed"); }
   RECORD_COLLECTION(busSpeedBits, BusSpeedBits, Units::Megahertz const&)
   void onReady() override { hear("ready"); }
};

template <>
struct Recorder<Engine> : RecorderBase<Engine> {
   using RecorderBase::RecorderBase;
   RECORD_COLLECTION(accel, Accel, TirvoAccelId)
   void onAgentId() override { hear("agentId"); }
   void onReady() override { hear("ready"); }
};

#undef RECORD_COLLECTION

/// A weak recorder, which leaves the entity's lifetime to the test.
template <class X>
Vek::Ptr<Recorder<X>> record(Vek::Ptr<X> const& entity, Log& log, std::string tag = "") {
   return Test::observeWeakly<Recorder<X>>(entity, log, std::move(tag));
}

} // namespace Hardware::Mdio
