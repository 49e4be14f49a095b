// Makes an observer and sets it up as a host does:
//
//    auto observer = Test::observe<MyBusObserver>(bus, constructorArguments...);
#pragma once

#include <vek/core/Entity.h>

namespace Test {

template <class Observer, class... Arguments>
Vek::Ptr<Observer> observe(Vek::Ptr<Vek::Entity const> const& entity, Arguments&&... arguments) {
   auto observer = Vek::make<Observer>(std::forward<Arguments>(arguments)...);
   observer->isRegisteredNotifieeIs(true);
   observer->notifierIs(entity);
   return observer;
}

/// The same for an observer that does not keep the entity alive, and so can hear it die.
template <class Observer, class... Arguments>
Vek::Ptr<Observer> observeWeakly(Vek::Ptr<Vek::Entity const> const& entity, Arguments&&... arguments) {
   auto observer = observe<Observer>(entity, std::forward<Arguments>(arguments)...);
   observer->isWeakReferenceIs(true);
   return observer;
}

} // namespace Test
