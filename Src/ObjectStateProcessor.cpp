/*
 * Builds a copy of an object state while the source reports its fields one callback at a time.
 * Entering an object or list pushes a parent record and an empty container. Each leaf found, and
 * each container on its exit, is swapped for a registered replacement when one matches, then
 * placed into whichever container is now innermost. The parents stack, openObjects and openLists
 * grow and shrink together and stay in step through the source's enter/exit pairing, while copy
 * gathers the finished root.
 */
#include "ObjectStateProcessor.hpp"

namespace Extensions::Utilities {

ObjectStateProcessor::ObjectStateProcessor() = default;
ObjectStateProcessor::~ObjectStateProcessor() = default;

bool ObjectStateProcessor::Register(const GS::String& valueName, const GS::String& parentName)
{
    if (valueName.IsEmpty() || parentName.IsEmpty())
        return false;
    // registeredPairs is shared by all seven replacement tables, so a pair already taken by one
    // type refuses every other type, and the caller's Put then never runs.
    if (!registeredPairs.Add(NamePair(valueName, parentName)))
        return false;
    // replacedNames lets FindReplacement skip the per-parent lookups for any field name never
    // registered.
    replacedNames.Add(valueName);
    return true;
}

template <typename T>
const T* ObjectStateProcessor::FindReplacement(const GS::String& name, const GS::HashTable<NamePair, T>& table) const
{
    // With no open parent a field lies below nothing, so root-level fields are never replaced.
    if (parents.IsEmpty() || !replacedNames.Contains(name))
        return nullptr;
    // Outermost first: a replacement registered for an outer parent wins over an inner one.
    for (const LastParent& parent : parents)
        if (const T* found = table.GetPtr(NamePair(name, parent.name)))
            return found;
    return nullptr;
}

// A finished item goes where the source had it: into the innermost open container, which is
// the open list when the innermost parent is a list (items of a list stay items, whatever
// their kind), else the innermost open object, else the root of the copy.
void ObjectStateProcessor::Place(const GS::String& name, GS::ObjectState::Value&& value)
{
    // Example: inside object A, a list L of objects; an object exiting from L sees L as the last
    // parent (a list), so it is pushed into L rather than added to A by name.
    if (!parents.IsEmpty() && !parents.GetLast().isObject && !openLists.IsEmpty())
        openLists.GetLast().Push(std::move(value));
    else if (!openObjects.IsEmpty())
        openObjects.GetLast().Add(name, std::move(value));
    else
        copy.Add(name, std::move(value));
}

void ObjectStateProcessor::BoolFound(const GS::String& name, bool value)
{
    if (const bool* replacement = FindReplacement(name, boolReplacements))
        value = *replacement;
    Place(name, GS::ObjectState::Value(value));
}

void ObjectStateProcessor::IntFound(const GS::String& name, long long value)
{
    if (const long long* replacement = FindReplacement(name, intReplacements))
        value = *replacement;
    Place(name, GS::ObjectState::Value(static_cast<Int64>(value)));
}

void ObjectStateProcessor::UIntFound(const GS::String& name, unsigned long long value)
{
    if (const unsigned long long* replacement = FindReplacement(name, uintReplacements))
        value = *replacement;
    Place(name, GS::ObjectState::Value(static_cast<UInt64>(value)));
}

void ObjectStateProcessor::RealFound(const GS::String& name, double value)
{
    if (const double* replacement = FindReplacement(name, realReplacements))
        value = *replacement;
    Place(name, GS::ObjectState::Value(value));
}

void ObjectStateProcessor::StringFound(const GS::String& name, const GS::UniString& value)
{
    const GS::UniString* replacement = FindReplacement(name, stringReplacements);
    Place(name, GS::ObjectState::Value(replacement != nullptr ? *replacement : value));
}

void ObjectStateProcessor::ObjectEntered(const GS::String& name)
{
    parents.Push(LastParent{true, name});
    openObjects.Push(GS::ObjectState());
}

void ObjectStateProcessor::ObjectExited(const GS::String& name)
{
    // An exit without its entry (a misbehaving source) has nothing to close.
    if (parents.IsEmpty() || !parents.GetLast().isObject || openObjects.IsEmpty())
        return;
    // The parent is popped before the lookup, so the object's own name is not among the parents
    // searched; only its enclosing parents are.
    parents.Pop();
    GS::ObjectState object = openObjects.Pop();
    if (const GS::ObjectState* replacement = FindReplacement(name, objectReplacements))
        object = *replacement;
    Place(name, GS::ObjectState::Value(std::move(object)));
}

void ObjectStateProcessor::ListEntered(const GS::String& name)
{
    parents.Push(LastParent{false, name});
    openLists.Push(GS::ObjectState::List());
}

void ObjectStateProcessor::ListExited(const GS::String& name)
{
    if (parents.IsEmpty() || parents.GetLast().isObject || openLists.IsEmpty())
        return;
    parents.Pop();
    GS::ObjectState::List list = openLists.Pop();
    // The replacement list is rebuilt item by item into a fresh List, so the copy holds objects
    // there whatever the source list held.
    if (const GS::Array<GS::ObjectState>* replacement = FindReplacement(name, listReplacements)) {
        list = GS::ObjectState::List();
        for (const GS::ObjectState& item : *replacement)
            list.Push(item);
    }
    Place(name, GS::ObjectState::Value(std::move(list)));
}

}  // namespace Extensions::Utilities
