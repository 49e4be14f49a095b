// The entities of the field-replaceable units that the models refer to or own. Each is made from one argument
// and has no attributes that change.
#pragma once

#include <vek/core/Entity.h>
#include <vek/core/HashMap.h>

namespace Fru {

/// The state adapter of a unit (platform/FruLog.h).
template <class X>
class VEK_EXPORT UnitAdapter;

/// What the three share. Argument is the type of X's constructor argument.
template <class X, class Argument>
class VEK_EXPORT Unit : public Vek::Entity {
 public:
   using ConstructorArgument = Argument;
   class NotifieeConst : public Vek::NotifieeOf<X> {
    protected:
      NotifieeConst() {}
   };
   using VekNboAttrLogSa = UnitAdapter<X>;

   /// What the unit was made from: its name, unless X says otherwise.
   Vek::Name constructorArgument() const { return name(); }

   static Vek::VekType* _fwkType();
   Vek::VekType* fwkType() const override { return _fwkType(); }
   bool vekHasAttrLogInterface() const override { return true; }
   Vek::ValidPtr<Vek::Entity::VekNboAttrLogSa>
   vekNboAttrLogSaIs(Vek::PtrInterface::NotifieeConst::Vek_BitSet flags, unsigned n,
                     Vek::Ptr<Vek::NboAttrLog::Out> const& out, Vek::PtrInterface* channelEntry) override;

 protected:
   using Entity::Entity;
};

/// An interrupt controller.
class VEK_EXPORT IntCtrl : public Unit<IntCtrl, Vek::Name> {
 public:
   static constexpr std::string_view fwkTypeName = "Fru::IntCtrl";
   explicit IntCtrl(Vek::Name name);
};

/// A way to reach a unit's registers.
class VEK_EXPORT Ham : public Unit<Ham, Vek::Name> {
 public:
   static constexpr std::string_view fwkTypeName = "Fru::Ham";
   explicit Ham(Vek::Name name);
};

/// One end of a connection. It has no name and is known by its id.
class VEK_EXPORT ConnectionEndpoint : public Unit<ConnectionEndpoint, unsigned>,
                                      public Vek::HashMapLink<ConnectionEndpoint> {
 public:
   static constexpr std::string_view fwkTypeName = "Fru::ConnectionEndpoint";
   explicit ConnectionEndpoint(unsigned id);

   unsigned id() const { return id_; }
   unsigned constructorArgument() const { return id_; }
   unsigned fwkKey() const { return id_; }

 private:
   unsigned id_;
};

} // namespace Fru
