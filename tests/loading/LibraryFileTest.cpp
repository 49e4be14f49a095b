// What the built libraries show to the loader and to tools. ElfW picks the 32-bit or the 64-bit layout, as this
// program itself was built.
#include <gmock/gmock.h>

#include <link.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using Strings = std::vector<std::string>;

class ElfFile {
 public:
   using Section = ElfW(Shdr);

   explicit ElfFile(char const* path)
         : bytes_((std::ostringstream() << std::ifstream(path, std::ios::binary).rdbuf()).str()),
           header_(read<ElfW(Ehdr)>(0, sizeof header_).at(0)),
           sections_(read<Section>(header_.e_shoff, header_.e_shnum * sizeof(Section))) {}

   Section const& section(std::string const& name) const {
      for (Section const& each : sections_)
         if (text(header_.e_shstrndx, each.sh_name) == name)
            return each;
      throw std::runtime_error("no section " + name);
   }

   std::string contents(Section const& section) const {
      return bytes_.substr(section.sh_offset, section.sh_size);
   }

   /// The number in the dynamic entry with this tag, or 0.
   std::size_t dynamicValue(int tag) const {
      for (auto const& entry : entries<ElfW(Dyn)>(section(".dynamic")))
         if (entry.d_tag == tag)
            return entry.d_un.d_val;
      return 0;
   }

   std::string soname() const { return text(section(".dynamic").sh_link, dynamicValue(DT_SONAME)); }

   /// The types of the relocations that the loader applies.
   std::vector<unsigned> dynamicRelocations() const {
      std::vector<unsigned> types;
      auto const typeOf = [](auto info) {
         return static_cast<unsigned>(sizeof info == 8 ? ELF64_R_TYPE(info) : ELF32_R_TYPE(info));
      };
      for (Section const& each : sections_) {
         if (each.sh_type == SHT_RELA)
            for (auto const& relocation : entries<ElfW(Rela)>(each))
               types.push_back(typeOf(relocation.r_info));
         if (each.sh_type == SHT_REL)
            for (auto const& relocation : entries<ElfW(Rel)>(each))
               types.push_back(typeOf(relocation.r_info));
      }
      return types;
   }

   /// The mangled names of the symbols that the library offers.
   Strings exports() const {
      Strings names;
      Section const& symbols = section(".dynsym");
      for (auto const& symbol : entries<ElfW(Sym)>(symbols))
         if (symbol.st_shndx != SHN_UNDEF)
            names.push_back(text(symbols.sh_link, symbol.st_name));
      return names;
   }

 private:
   template <class T>
   std::vector<T> read(std::size_t offset, std::size_t size) const {
      std::vector<T> items(size / sizeof(T));
      bytes_.copy(reinterpret_cast<char*>(items.data()), items.size() * sizeof(T), offset);
      return items;
   }
   template <class T>
   std::vector<T> entries(Section const& section) const {
      return read<T>(section.sh_offset, section.sh_size);
   }
   std::string text(std::size_t stringSection, std::size_t offset) const {
      return &bytes_.at(sections_.at(stringSection).sh_offset + offset);
   }

   std::string bytes_;
   ElfW(Ehdr) header_;
   std::vector<Section> sections_;
};

TEST(LibraryFile, ListsTheModelsTypesInASectionOfItsOwn) {
   std::string expected;
   for (std::string const name :
        {"MdioBusSpeedBits", "Topology", "TopologyNode", "Mux", "Bus", "AccelBlock", "Device", "Master",
         "MuxBusId", "PortAddr", "BusId", "Clause", "Engine", "Accelerator"})
      expected += "Hardware::Mdio::" + name + '\0';

   ElfFile const library(QERLIN_FILE);
   auto const& section = library.section(".vek.type");
   EXPECT_EQ(library.contents(section), expected);
   EXPECT_EQ(section.sh_size, 346u);
   EXPECT_EQ(section.sh_addralign, 32u);
   EXPECT_EQ(section.sh_flags, unsigned{SHF_ALLOC | SHF_WRITE});
}

TEST(LibraryFile, EachHasItsSonameIsNeverUnloadedAndNeedsNeitherStaticTlsNorTlsDescriptors) {
#ifdef __x86_64__
   constexpr unsigned tlsDescriptor = R_X86_64_TLSDESC;
#else
   constexpr unsigned tlsDescriptor = R_386_TLS_DESC;
#endif
   std::pair<char const*, char const*> const libraries[] = {
         {VEK_FILE, "libvek.so.0"}, {PLATFORM_FILE, "libvekplatform.so.0"}, {QERLIN_FILE, "libQerlin.so.0"}};
   for (auto const& [path, soname] : libraries) {
      ElfFile const library(path);
      EXPECT_EQ(library.soname(), soname);
      EXPECT_TRUE(library.dynamicValue(DT_FLAGS_1) & DF_1_NODELETE) << soname;
      // Such a library fails to load into a process whose reserve of static TLS is spent.
      EXPECT_FALSE(library.dynamicValue(DT_FLAGS) & DF_STATIC_TLS) << soname;
      // Where such a library lies outside that reserve, the loader's routine behind a descriptor loses the
      // vector registers, which the compiler takes to be kept.
      EXPECT_THAT(library.dynamicRelocations(), Not(Contains(tlsDescriptor))) << soname;
   }
}

TEST(LibraryFile, ExportsTheFactoriesButNeitherRegistrationNorTheDescriptorClasses) {
   Strings const exports = ElfFile(QERLIN_FILE).exports();
   EXPECT_THAT(exports, Contains(HasSubstr("topologyFactory")));
   EXPECT_THAT(exports, Contains(HasSubstr("engineFactory")));
   for (std::string const& name : exports) {
      EXPECT_THAT(name, Not(HasSubstr("vekInitQerlin")));
      EXPECT_THAT(name, Not(HasSubstr("Descriptor")));
   }
}

} // namespace
