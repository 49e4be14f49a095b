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
   /// Whether a change is to be pending: while the wrapper defers, and, without an activity, while it still
   /// owes changes (a listener's exception cut its last delivery short). Those then come with this one.
   bool takes() const {
      return defers() || (!activity_ && !beingServed_ && wrapper_.hasNotificationActive() &&
                          wrapper_.pendingAttrId() != GenericIf::Pending::none);
   }
   /// A change has been taken: it waits for the activity, or without one is delivered now with the rest.
   void taken();
   /// Whether the wrapper may deliver what it has pending: it is switched on and, during a delivery, has not
   /// been switched off since the delivery began.
   bool mayDeliver() const {
      return wrapper_.hasNotificationActive() && (!beingServed_ || wrapper_.switchOffs_ == servedSince_);
   }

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
   /// The wrapper's switch-off count when the delivery under way began.
   std::uint32_t servedSince_ = 0;
};

} // namespace Vek
