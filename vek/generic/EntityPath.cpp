/*
 * Follows a path down from the root directory, one name at a time, and checks the type of the
 * entity it reaches.
 */
#include <vek/generic/EntityPath.h>

#include <vek/core/Dir.h>

#include <algorithm>

namespace Vek {
namespace {

Ptr<Entity> entityAt(String8 const& path) {
   Ptr<Entity> entity = Dir::root();
   // Each round starts with `slash` on a '/', the first of which the caller has checked for, so
   // `start` can't pass the end.
   for (TextIterator slash = path.begin(); entity && slash != path.end();) {
      TextIterator const start = slash + 1;
      slash = std::find(start, path.end(), '/');
      // Empty names are skipped: "//a/" leads where "/a" does, and "/" is the root itself.
      if (start == slash)
         continue;
      Ptr<Dir> const directory = narrow<Dir>(entity);
      auto const entry = directory ? directory->entry(std::string_view(start, slash)) : nullptr;
      entity = entry ? entry->entity() : nullptr;
   }
   return entity;
}

} // namespace

void cannotConvert(String8 const& path, VekType const* type) {
   throw ConversionException("cannot convert " + path + " to " + type->name());
}

Ptr<Entity> sequenceToValueOfPtr(TextIterator& it, TextIterator const& end, VekType const* type) {
   String8 const path = readValue<String8>(it, end);
   if (path == "null")
      return nullptr;
   if (!path.view().starts_with('/'))
      throwRangeException("not an entity path: " + valueToStrep(path));
   Ptr<Entity> entity = entityAt(path);
   if (entity && !entity->fwkType()->isKindOf(type))
      cannotConvert(path, type);
   return entity;
}

} // namespace Vek
