// The two ways in which a host silences a state adapter, and how it takes each back.
#pragma once

#include <vek/log/StreamAdapter.h>

#include <string>

namespace Test {

struct Silencing {
   std::string name;
   void (*off)(Vek::StreamAdapter&);
   /// Also out of the zombie state, which alone leaves the adapter switched off.
   void (*on)(Vek::StreamAdapter&);
};

inline Silencing const silencings[] = {
      {"off", [](Vek::StreamAdapter& adapter) { adapter.hasNotificationActiveIs(false); },
       [](Vek::StreamAdapter& adapter) { adapter.hasNotificationActiveIs(true); }},
      {"zombie", [](Vek::StreamAdapter& adapter) { adapter.vekDoZombieReactors(true); },
       [](Vek::StreamAdapter& adapter) {
          adapter.vekDoZombieReactors(false);
          adapter.hasNotificationActiveIs(true);
       }},
};

} // namespace Test
