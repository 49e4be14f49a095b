// What the registry and the type tree hold once the library has loaded.
#include <model/internal/StartUp.h>
#include <tests/model/Recorder.h>
#include <tests/support/Raises.h>
#include <vek/core/Dir.h>
#include <vek/types/IntrospectionReactor.h>

#include <algorithm>

namespace Hardware::Mdio {
namespace {

using Vek::format;
using Vek::VekAttr;
using Vek::VekType;

// Tools and peers rely on every name and number here. The types are in the order of registration:
//
//    kind name(constructor parameters) : base
//       id, name, low/high flag word, introspection flags, value type[key type]      of each own attribute
//          collection flags/owned flags, key attribute, (member arguments)           where it has a key
//          attribute
char const* const registered = R"(
enumeration Clause()
   0x000 clause22               0020001/40200400 0 Clause
   0x001 clause45               0020001/40200400 0 Clause
value BusId(value: U8)
   0x002 value                  022010f/00000400 2 U8
value PortAddr(value: U8)
   0x002 value                  022010f/00000400 2 U8
   0x003 hash                   0220007/00000400 0 U8
value MuxBusId(value: U8)
   0x002 value                  0220109/40000400 2 U8
   0x003 hash                   0220001/40000400 0 U8
entity Master(name: Vek::Name) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
entity Device(name: Vek::Name, portAddr: Hardware::Mdio::PortAddr) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 portAddr               0220109/40000400 2 PortAddr
   0x103 upstreamBus            8220143/01000400 2 Bus
   0x000 fwkKey                 0200001/00000400 0 Name
entity AccelBlock(id: Hardware::TirvoAccelId, offset: U32) : Master
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 id                     0220109/40000400 2 TirvoAccelId
   0x103 offset                 0220109/40000400 2 U32
   0x104 node                   8020001/00000400 8 TopologyNode
   0x000 fwkKey                 0200001/00000400 0 TirvoAccelId
entity Bus(name: Vek::Name) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 device                 9a20143/01000400 0 Device[PortAddr]
      0x22/0 by portAddr ()
   0x103 mdioId                 1a20143/01000400 2 BusId[Master]
   0x104 connectionEndpoint     9a20143/11000400 0 ConnectionEndpoint[U32]
      0x22/0 by id (id: U32)
   0x000 fwkKey                 0200001/00000400 0 Name
entity Mux(name: Vek::Name) : Master
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 upstreamBus            9a20143/01000400 2 Bus[MuxBusId]
   0x000 fwkKey                 0200001/00000400 0 Name
entity TopologyNode(cellId: Cell::CellId) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 cellId                 0220109/40000400 2 CellId
   0x103 mdio                   9a20143/11000400 0 Bus[Name]
      0x22/0 by name (name: Vek::Name)
   0x104 mux                    9a20143/11000400 0 Mux[Name]
      0x22/0 by name (name: Vek::Name)
   0x105 accelBlock             9a20143/11000400 0 AccelBlock[TirvoAccelId]
      0x22/0 by id (id: Hardware::TirvoAccelId, offset: U32)
   0x106 device                 9a20143/11000400 0 Device[Name]
      0x22/0 by name (name: Vek::Name, portAddr: Hardware::Mdio::PortAddr)
   0x000 fwkKey                 0200001/00000400 0 CellId
entity Topology(name: Vek::Name) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 node                   9a20143/11000400 0 TopologyNode[CellId]
      0x22/0 by cellId (cellId: Cell::CellId)
entity MdioBusSpeedBits(busSpeed: Units::Megahertz, bitPattern: U8) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 busSpeed               0220109/40000400 2 Megahertz
   0x103 bitPattern             0220109/40000400 2 U8
entity Accelerator(name: Vek::Name, id: Hardware::TirvoAccelId, offset: U32, interruptCtrl: Fru::IntCtrl) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 id                     0220109/40000400 2 TirvoAccelId
   0x103 offset                 0220109/40000400 2 U32
   0x104 interruptCtrl          8220109/40000400 2 IntCtrl
   0x105 ham                    8220143/01000400 2 Ham
   0x106 busSpeed               0220143/01000400 2 Megahertz
   0x107 busSpeedBits           9a20143/11000400 0 MdioBusSpeedBits[Megahertz]
      0x22/0 by busSpeed (busSpeed: Units::Megahertz, bitPattern: U8)
   0x108 bitsFromBusSpeed       1820001/00000400 0 int[Megahertz]
   0x109 ready                  0220143/01000400 2 bool
   0x000 fwkKey                 0200001/00000400 0 TirvoAccelId
entity Engine(name: Vek::Name) : Entity
   0x006 isNondestructing       0002043/01000000 0 bool
   0x09a vekHasAttrLogInterface 0022001/00000400 8 bool
   0x102 accel                  9a20143/11000400 0 Accelerator[TirvoAccelId]
      0x22/0 by id (id: Hardware::TirvoAccelId, offset: U32, interruptCtrl: Fru::IntCtrl)
   0x103 agentId                0220143/01000400 2 TirvoAgentId
   0x104 ready                  0220143/01000400 2 bool
)";

// The types come in the order of their registration, which the expected text relies on.
auto const& registeredTypes() {
   return Vek::IntrospectionReactor::global()->types();
}

// Takes the name without its namespace, as in "Bus", and looks it up in the type tree.
VekType const* modelType(Vek::Name const& name) {
   return VekType::typeNode("Hardware::Mdio::" + name);
}

// A type's attribute list begins with copies of those of its base, so this count is also the index
// of the type's first own attribute. Without a base it is 0, and the whole list is the type's own.
std::size_t inheritedCount(VekType const& type) {
   return type.baseType() ? type.baseType()->attributeQ().size() : 0;
}

std::string parameters(std::vector<Vek::Name> const& names, std::vector<Vek::Name> const& types) {
   // A difference in length is recorded as a failure but doesn't stop the function. If there are
   // too few types, types.at() below throws instead of reading past the end.
   EXPECT_EQ(names.size(), types.size());
   std::string text;
   // The names n and types n belong together. One pair gives "(id: U32)", and empty lists give
   // "()".
   for (std::size_t n = 0; n < names.size(); ++n)
      text += (n ? ", " : "") + names[n].str() + ": " + types.at(n).str();
   return "(" + text + ")";
}

std::string rowOf(VekAttr const& attr) {
   // The name is padded to 22 characters and the flag words to 7 and 8 digits, so a change of
   // width here breaks every row of the expected text.
   Vek::String8 row = format("   0x%03x %-22s %07x/%08x %d %s", static_cast<unsigned>(attr.id()),
                             attr.name().c_str(), attr.flags().low, attr.flags().high,
                             static_cast<int>(attr.introspectionFlags()), attr.valueType()->name().c_str());
   // Present only for collections and functions with a key, as in Device[PortAddr].
   if (attr.keyType())
      row = row + "[" + attr.keyType()->name() + "]";
   // The second line depends on the collection flags and the key attribute, not on the key type.
   // Bus.mdioId has the key type Master but neither of the two, so it gets one line.
   if (attr.collectionFlags() || !attr.keyAttrName().empty())
      row = row +
            format("\n      %#x/%d by %s ", static_cast<unsigned>(attr.collectionFlags()), attr.ownedFlags(),
                   attr.keyAttrName().c_str()) +
            parameters(attr.memberArgNameQ(), attr.memberArgTypeQ());
   return row.str() + "\n";
}

std::string rowsOf(VekType const& type) {
   // A type must be exactly one of the two; being both or neither fails.
   EXPECT_NE(type.isEntity(), type.isValue());
   // The type flags are asked first, because otherwise an enumeration would be written as one of
   // the other two kinds.
   std::string rows = type.typeFlags().first == 0x10 ? "enumeration " : type.isValue() ? "value " : "entity ";
   rows += type.name().str() + parameters(type.constructorArgNameQ(), type.constructorArgTypeQ());
   rows += type.baseType() ? " : " + type.baseType()->name().str() + "\n" : "\n";
   // Starts behind the inherited attributes, which have a test of their own, so that each
   // attribute appears once, under the type that registers it.
   for (std::size_t n = inheritedCount(type); n < type.attributeQ().size(); ++n)
      rows += rowOf(*type.attributeQ()[n]);
   return rows;
}

TEST(Registration, DescribesEveryTypeAndAttribute) {
   // The expected raw string begins with the line break after its opening parenthesis, so this
   // text must as well.
   std::string rows = "\n";
   for (auto const& type : registeredTypes())
      rows += rowsOf(*type);
   // The whole text is compared at once, so an added, missing or reordered type or attribute fails
   // just as a changed number does.
   EXPECT_EQ(rows, registered);
}

TEST(Registration, CopiesTheBasesAttributesInFrontOfATypesOwn) {
   for (auto const& type : registeredTypes()) {
      for (std::size_t n = 0; n < inheritedCount(*type); ++n) {
         // The copy is expected at the same index as in the base, and at() throws if the derived
         // type's list is too short for that.
         VekAttr const& copy = *type->attributeQ().at(n);
         EXPECT_EQ(rowOf(copy), rowOf(*type->baseType()->attributeQ()[n]));
         // The rows are equal but the objects are not the same: the copy names the derived type as
         // its owner.
         EXPECT_EQ(copy.owner(), type.ptr());
      }
   }
   EXPECT_EQ(inheritedCount(*modelType("Mux")), 4u); // name, parent, and Master's two
}

TEST(Registration, LooksUpKeyAndValueAttributesInTheOwnersTable) {
   // Looks an attribute up by name in the type's own table. The plain pointer allows comparison by
   // identity, so an equal copy from another type doesn't pass.
   auto const attr = [](char const* type, char const* name) {
      return modelType(type)->type_Attr()->attr(name).ptr();
   };
   // The key attribute is found by name in the type that has the collection, not in the member's
   // type. The result is therefore Accelerator's own busSpeed, although the key comes from the
   // row's attribute of that name.
   EXPECT_EQ(attr("Accelerator", "busSpeedBits")->keyAttr(), attr("Accelerator", "busSpeed"));
   EXPECT_EQ(attr("TopologyNode", "mdio")->keyAttr(), attr("TopologyNode", "name"));
   // Bus names portAddr as the key of its devices but has no attribute with that name itself, so
   // the lookup yields null.
   EXPECT_EQ(attr("Bus", "device")->keyAttr(), nullptr);
   EXPECT_EQ(modelType("PortAddr")->valAttr()->name(), "value");
   // Clause has only its enumerators and no attribute called value, unlike the three value types.
   EXPECT_EQ(modelType("Clause")->valAttr(), nullptr);
}

TEST(StartUp, TakesAHandleOfEveryAttributeThatAnEntityTypeRegistersItself) {
   for (auto const& type : registeredTypes()) {
      // Inherited attributes are left out, since a handle is kept only under the type that
      // registers the attribute.
      for (std::size_t n = inheritedCount(*type); n < type->attributeQ().size(); ++n) {
         VekAttr const* const attr = type->attributeQ()[n].ptr();
         // The table by name and the list by position must lead to the same object.
         EXPECT_EQ(type->type_Attr()->attr(attr->name()), attr);
         // Handles exist for entity types alone, so the same question about a value type or an
         // enumeration must give null.
         EXPECT_EQ(attributeHandle(type.ptr(), attr->name().view()), type->isEntity() ? attr : nullptr)
               << type->name() << "." << attr->name();
      }
   }
   // Mux has isNondestructing only as a copy from Master, so asking for it under Mux gives null
   // even though the attribute exists there.
   EXPECT_EQ(attributeHandle(Mux::_fwkType(), "isNondestructing"), nullptr);
}

// Checks a C++ type against its descriptor in the type tree, starting from the bare name that the
// tree should know it by.
template <class X>
void expectDescriptor(char const* name) {
   // Adds the type's name to each failure, as otherwise the fourteen calls would all fail on the
   // same lines.
   SCOPED_TRACE(name);
   VekType const* const type = modelType(name);
   // ASSERT leaves the function if the descriptor is missing or is another type's, before the
   // pointer is used below.
   ASSERT_EQ(type, Vek::typeOf<X>());
   EXPECT_EQ(type->name(), name);
   EXPECT_EQ(type->scope(), "Hardware::Mdio");
   // The registered size has to follow the class: a new member changes sizeof, and the descriptor
   // must change with it.
   EXPECT_EQ(type->size(), sizeof(X));
   EXPECT_TRUE(type->isNondestructing() && type->hasGenericIfSupport());
   // The branch must be discarded at compile time, since for a value type the conversion to
   // Ptr<Entity> wouldn't compile.
   if constexpr (std::derived_from<X, Vek::Entity>) {
      // The type is asked for through a pointer to the base class, so the answer must come from
      // the object and not from the static type.
      EXPECT_EQ(Vek::Ptr<Vek::Entity>(makeSample<X>())->fwkType(), type);
      // Exactly one entry is expected: none would mean that the base doesn't know the type, and
      // two that it was linked twice.
      EXPECT_EQ(std::ranges::count_if(type->baseType()->derivedTypeQ(),
                                      [&](auto const& each) { return each == type; }),
                1);
   }
}

// The sizes are checked when the test is compiled, so a wider underlying type or an added member
// stops the build.
static_assert(sizeof(Clause) == 4 && sizeof(BusId) == 1 && sizeof(PortAddr) == 1 && sizeof(MuxBusId) == 1);

TEST(Descriptors, AreInTheTypeTreeAndListedByTheirBases) {
   expectDescriptor<Clause>("Clause");
   expectDescriptor<BusId>("BusId");
   expectDescriptor<PortAddr>("PortAddr");
   expectDescriptor<MuxBusId>("MuxBusId");
   expectDescriptor<Master>("Master");
   expectDescriptor<Device>("Device");
   expectDescriptor<AccelBlock>("AccelBlock");
   expectDescriptor<Bus>("Bus");
   expectDescriptor<Mux>("Mux");
   expectDescriptor<TopologyNode>("TopologyNode");
   expectDescriptor<Topology>("Topology");
   expectDescriptor<MdioBusSpeedBits>("MdioBusSpeedBits");
   expectDescriptor<Accelerator>("Accelerator");
   expectDescriptor<Engine>("Engine");
}

TEST(Descriptors, MakeOnlyTheTwoRootsByNameAndEnterThemNowhere) {
   auto const directory = Vek::make<Vek::Dir>("directory");
   for (char const* const name : {"Topology", "Engine"}) {
      // The directory is passed along, but the new entity isn't entered in it: the full name is
      // "root" and not "directory/root", and the caller's reference is the only one.
      auto const root = modelType(name)->newEntity("root", directory.ptr());
      EXPECT_EQ(root->fwkType(), modelType(name));
      EXPECT_EQ(root->fullName(), "root");
      EXPECT_EQ(root->references(), 1u);
   }
   // Bus stands for the types that can't be made from a name alone. The request raises an
   // exception and doesn't return null.
   EXPECT_RAISES(modelType("Bus")->newEntity("bus", nullptr), Vek::RangeException,
                 "an instance of Bus can't be made by name");
}

} // namespace
} // namespace Hardware::Mdio
