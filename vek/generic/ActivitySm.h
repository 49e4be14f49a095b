// A wrapper's standing with its activity: idle, queued, or being served. For the framework's own use.
#pragma once

#include <vek/generic/ActivityConfig.h>
#include <vek/generic/GenericIf.h>

namespace Vek {

class ActivitySm {
 public:
   explicit ActivitySm(GenericIf& wrapper) : wrapper_(wrapper) {}
   ActivitySm(ActivitySm const&) = delete;
   ActivitySm& operator=(ActivitySm const&) = delete;
   ~ActivitySm() { leaveQueue(); }

   void activityIs(Ptr<ActivityConfig> const& activity);
   bool defers() const { return activity_ && !beingServed_; }
   bool mayDeliver() const { return wrapper_.hasNotificationActive(); }

   /// The wrapper belongs in the queue exactly while it defers, is switched on and has something pending.
   void updateQueue() noexcept;
   /// Has the wrapper deliver what is pending.
   void serve();

 private:
   bool queued() const { return parked_.empty(); }
   void leaveQueue() noexcept;

   GenericIf& wrapper_;
   Ptr<ActivityConfig> activity_;
   // One list node moves between here and the activity's queue, so that queueing can't fail.
   std::list<ActivitySm*> parked_{this};
   std::list<ActivitySm*>::iterator const node_ = parked_.begin();
   bool beingServed_ = false;
};

} // namespace Vek
