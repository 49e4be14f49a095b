// The framework's own descriptors, and the attribute tables.
#include <vek/types/Builtin.h>

#include <gtest/gtest.h>

namespace {

using Vek::make;
using Vek::VekAttr;
using Vek::VekType;

TEST(Types, TheFrameworksOwnAreFoundByName) {
   // Holds functions, not descriptors: calling typeOf while filling the table would ask for each
   // type before the lookup by name had been tried.
   std::pair<char const*, VekType* (*)()> const types[] = {
         {"bool", Vek::typeOf<bool>},           {"int", Vek::typeOf<int>},
         {"U8", Vek::typeOf<unsigned char>},    {"U32", Vek::typeOf<unsigned>},
         {"Vek::Name", Vek::typeOf<Vek::Name>}, {"Vek::Entity", Vek::typeOf<Vek::Entity>}};
   for (auto const& [name, descriptor] : types) {
      VekType const* const found = VekType::typeNode(name); // before the descriptor is asked for
      EXPECT_EQ(found, descriptor()) << name;
   }
   // The name has to be qualified: the same type is found above as "Vek::Entity".
   EXPECT_EQ(VekType::typeNode("Entity"), nullptr);
}

TEST(Types, AnEntityHasANameAndAParent) {
   VekType const* const type = make<Vek::Entity>("any")->fwkType();
   ASSERT_EQ(type->attributeQ().size(), 2u);
   // The ids are those of AttrId::name and AttrId::parent.
   EXPECT_EQ(type->type_Attr()->attr("name")->id(), 1);
   EXPECT_EQ(type->type_Attr()->attr("parent")->id(), 2);
   // A parent is itself an entity, so the attribute's type leads back to the descriptor it belongs
   // to.
   EXPECT_EQ(type->type_Attr()->attr("parent")->valueType(), type);
}

TEST(Types, ALaterAttributeReplacesItsNamesakeInTheTableButNotInTheQueue) {
   auto const type = make<VekType>("Sample", nullptr, nullptr, VekType::VekTypeFlags());
   auto const earlier = make<VekAttr>(type.ptr(), "speed", Vek::typeOf<int>(), VekAttr::AttrFlags(), 10);
   auto const later = make<VekAttr>(type.ptr(), "speed", Vek::typeOf<int>(), VekAttr::AttrFlags(), 11);
   type->attributeQEnq(earlier);
   type->attributeQEnq(later);
   // The queue keeps both attributes in the order they were added.
   EXPECT_EQ(type->attributeQ(), (std::vector{earlier, later}));
   EXPECT_EQ(type->type_Attr()->attrDel("speed"), later);
   // Deleting the later one must not bring back the earlier, which is still in the queue under
   // that name.
   EXPECT_EQ(type->type_Attr()->attr("speed"), nullptr);
}

} // namespace
