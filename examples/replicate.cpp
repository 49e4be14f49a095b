// Two processes and a socket between them. One builds and changes a topology and an engine; the other follows,
// and prints its replica after each step.
#include <model/QerlinAccel.h>
#include <vek/log/Demuxer.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <iostream>
#include <system_error>

using namespace Hardware::Mdio;
using Vek::NboAttrLog::Demuxer;

namespace {

std::size_t checked(ssize_t result, char const* call) {
   if (result < 0)
      throw std::system_error(errno, std::generic_category(), call);
   return static_cast<std::size_t>(result);
}

/// The library does no I/O: the host moves what is pending, and asks for more until nothing is owed.
void sendAll(Demuxer& source, int socket) {
   while (!source.flush() || !source.pending().empty())
      source.consume(checked(write(socket, source.pending().data(), source.pending().size()), "write"));
}

void lead(int socket) {
   auto topology = topologyFactory("system");
   auto engine = engineFactory("engine");
   // With so small a buffer, most changes are remembered and written by a later flush().
   auto const source = Demuxer::source("follower", /*bufferLimit=*/100);
   source->publish(topology);
   source->publish(engine);

   // The log has no notion of a step, so this host uses the engine's agentId to tell the follower of one.
   unsigned char step = 0;
   auto const endStep = [&] {
      sendAll(*source, socket);
      engine->agentIdIs(Hardware::TirvoAgentId(++step));
      sendAll(*source, socket);
   };

   auto const node = topology->nodeIs(Cell::CellId(1));
   auto const front = node->mdioIs("front");
   for (unsigned char port = 0; port < 2; ++port) {
      auto const phy = node->deviceIs("phy" + std::to_string(port), PortAddr(port));
      front->deviceIs(phy);
      phy->upstreamBusIs(front);
   }
   auto const accel = engine->accelIs(Hardware::TirvoAccelId(4), 0x4000, Vek::make<Fru::IntCtrl>("irq0"));
   endStep();

   // A bus and a device that refer to each other keep each other alive, so take the devices off the bus.
   front->deviceDelAll();
   node->deviceDel("phy0");
   node->device("phy1")->upstreamBusIs(node->mdioIs("rear"));
   accel->busSpeedIs(Units::Megahertz(2.5));
   accel->readyIs(true);
   endStep();
}

void print(Topology const& topology, Engine const& engine) {
   for (TopologyNode const& node : topology.nodeMap()) {
      std::cout << "  cell " << node.cellId().value() << "\n";
      for (Bus const& bus : node.mdioMap())
         std::cout << "    bus " << bus.name() << " with " << bus.deviceMap().size() << " devices\n";
      for (Device const& device : node.deviceMap())
         std::cout << "    device " << device.name() << " at port " << device.portAddr() << " on "
                   << Vek::valueToStrep(device.upstreamBus()) << "\n";
   }
   for (Accelerator const& accel : engine.accelMap())
      std::cout << "  accelerator " << accel.name() << " on " << Vek::valueToStrep(accel.interruptCtrl())
                << ", " << accel.busSpeed().value() << " MHz, " << (accel.ready() ? "ready" : "not ready")
                << "\n";
}

/// A replica is observed like any other entity.
class StepPrinter : public Engine::NotifieeConst {
 public:
   explicit StepPrinter(Demuxer const& replica) : replica_(replica) { isRegisteredNotifieeIs(true); }

   void onAgentId() override {
      std::cout << "The replica after step " << Hardware::valueToStrep(notifier()->agentId()) << ":\n";
      print(*replica_.root<Topology>("system"), *notifier());
   }

 private:
   Demuxer const& replica_;
};

void follow(int socket) {
   auto const replica = Demuxer::replica("leader");
   auto const printer = Vek::make<StepPrinter>(*replica);
   std::array<std::byte, 64> buffer; // any split will do
   while (std::size_t const count = checked(read(socket, buffer.data(), buffer.size()), "read")) {
      replica->receive(std::span(buffer).first(count));
      printer->notifierIs(replica->root<Engine>("engine")); // null until it has been announced
   }
}

} // namespace

int main() {
   int sockets[2];
   checked(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), "socketpair");
   bool const isFollower = checked(fork(), "fork") == 0;
   close(sockets[isFollower ? 0 : 1]);
   if (isFollower) {
      follow(sockets[1]);
      return 0;
   }
   lead(sockets[0]);
   close(sockets[0]);
   int status = 0;
   checked(wait(&status), "wait");
   return status == 0 ? 0 : 1;
}
