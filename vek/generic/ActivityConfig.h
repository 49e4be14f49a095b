// Deferred delivery: a queue of wrappers whose changes wait until the host has time for them.
//
//    auto activity = Vek::make<Vek::ActivityConfig>();
//    wrapper->activityIs(activity);
//    ...                 // changes
//    activity->run();    // the wrapper's listener hears them now
//
// Waiting changes are merged. One change of a collection is reported with its key, more than one as a change of
// the whole collection. When more than one attribute of an entity has changed, each of its settable scalars is
// reported, changed or not.
//
// An activity, its wrappers and their entities are used from one thread at a time.
#pragma once

#include <vek/core/PtrInterface.h>

#include <list>

namespace Vek {

class ActivitySm;

class VEK_EXPORT ActivityConfig : public PtrInterface {
 public:
   /// Serves the wrappers in the order of their first changes, until none is waiting. While a wrapper is being
   /// served, further changes reach its listener at once. A listener's exception ends the run and passes to the
   /// caller; what had not been delivered waits for the next run.
   void run();

 private:
   friend ActivitySm;

   std::list<ActivitySm*> queue_; // the wrappers hold the activity, not the other way round
};

} // namespace Vek
