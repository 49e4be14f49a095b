// What every entity type X of the two models offers besides its attributes. The bodies are written once, over
// X::Description (model/internal/Description.h).
#pragma once

#include <model/Values.h>
#include <vek/core/Entity.h>

namespace Hardware::Mdio {

namespace AttrLog {
/// The state adapter of an entity type (attrlog/QerlinLog.h). A host that only replicates needs none of it.
template <class X>
class VEK_EXPORT StateAdapter;
} // namespace AttrLog

/// The reflection wrapper of an entity type. Tools reach it through the descriptor; it is not exported.
template <class X>
class EntityWrapper;

/// Base is Vek::Entity, or the model's type that X derives from.
template <class X, class Base = Vek::Entity>
class VEK_EXPORT ModelEntity : public Base {
 public:
   using BaseEntity = Base;
   /// The observer base for a host that changes what it observes; X::NotifieeConst has the callbacks.
   using Notifiee = Vek::Notifiee<X>;
   using VekNboAttrLogSa = AttrLog::StateAdapter<X>;
   using _Type = Descriptor<X>;
   using GenericIf_ = EntityWrapper<X>;

   /// The descriptor, made on first use and never released.
   static Vek::VekType* _fwkType();
   Vek::VekType* fwkType() const override;

   /// The name of one of X's own attributes; any other id is the base's to answer.
   Vek::String8 attributeString(Vek::AttributeId id) const override;
   bool vekHasAttrLogInterface() const override { return true; }
   Vek::ValidPtr<Vek::Entity::VekNboAttrLogSa>
   vekNboAttrLogSaIs(Vek::PtrInterface::NotifieeConst::Vek_BitSet flags, unsigned n,
                     Vek::Ptr<Vek::NboAttrLog::Out> const& out, Vek::PtrInterface* channelEntry) override;

 protected:
   explicit ModelEntity(Vek::Name name) : Base(std::move(name)) {}

   /// The body of X's destructor: removes the owned members with notification, unlinks the observers, and then
   /// lets go of everything else silently.
   void tearDown() noexcept;
};

} // namespace Hardware::Mdio
