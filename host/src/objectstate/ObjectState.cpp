/*
 * Stores a tree of named fields whose values are booleans, integers, reals, strings, nested
 * objects or lists. Value is a tagged union that keeps any string, object or list it owns on the
 * heap, and List is a sequence of Values. ObjectState keeps its fields in insertion order and,
 * from nine fields on, adds an open-addressing hash index of their positions. Processor walks a
 * state depth first through Enumerate and the Found callbacks, and integer reads convert between
 * the stored number kinds only when the value fits exactly.
 */
#include "GS/ObjectState.hpp"

#include "GS/Exceptions.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace GS {

namespace {

// Reals convert to integers only when they hold an integral value in range, so that reading
// a count never silently truncates 2.5 to 2.
template <typename Int>
bool RealToInt(double real, Int& value)
{
    // 2.5, the infinities and NaN are refused before any cast.
    if (!std::isfinite(real) || std::trunc(real) != real)
        return false;
    // The bounds are exact powers of two, so the comparisons are exact too.
    const double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    // highest is one past the largest value: for Int32, digits is 31, so 2147483647.0 passes and
    // 2147483648.0 fails; for UInt32, lowest is 0, so -1.0 fails.
    const double highest = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    if (real < lowest || real >= highest)
        return false;
    value = static_cast<Int>(real);
    return true;
}

template <typename Int, typename From>
bool IntToInt(From from, Int& value)
{
    // std::in_range compares across signedness without converting, so a UInt64 of 4294967296 is
    // refused for Int32 and an Int64 of -1 is refused for UInt32.
    if (!std::in_range<Int>(from))
        return false;
    value = static_cast<Int>(from);
    return true;
}

template <typename Int>
bool ReadInteger(const ObjectState::Value& v, Int& value)
{
    Int64 i = 0;
    UInt64 u = 0;
    double r = 0.0;
    // Bool, String, Object, List and Undefined values do not read as integers.
    switch (v.GetType()) {
        case ObjectState::FieldType::Int: v.Get(i); return IntToInt(i, value);
        case ObjectState::FieldType::UInt: v.Get(u); return IntToInt(u, value);
        case ObjectState::FieldType::Real: v.Get(r); return RealToInt(r, value);
        default: return false;
    }
}

bool SameBits(double a, double b)
{
    // Compares bit patterns, so a NaN equals an identical NaN while 0.0 and -0.0 differ.
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

}  // namespace

// ---- Value ---------------------------------------------------------------------------------

ObjectState::Value::Value() : type(FieldType::Undefined), uintValue(0) {}
// The whole 64-bit payload is zeroed before the bool is set, so copies and moves that carry
// uintValue carry defined bits.
ObjectState::Value::Value(bool value) : type(FieldType::Bool), uintValue(0)
{
    boolValue = value;
}
ObjectState::Value::Value(Int64 value) : type(FieldType::Int), intValue(value) {}
ObjectState::Value::Value(UInt64 value) : type(FieldType::UInt), uintValue(value) {}
ObjectState::Value::Value(double value) : type(FieldType::Real), realValue(value) {}
ObjectState::Value::Value(const UniString& value) : type(FieldType::String), text(new UniString(value)) {}
ObjectState::Value::Value(const ObjectState& value) : type(FieldType::Object), object(new ObjectState(value)) {}
ObjectState::Value::Value(const List& value) : type(FieldType::List), list(new List(value)) {}
ObjectState::Value::Value(ObjectState&& value) : type(FieldType::Object), object(new ObjectState(std::move(value))) {}
ObjectState::Value::Value(List&& value) : type(FieldType::List), list(new List(std::move(value))) {}

// Copies the payload first, then gives a String, Object or List its own heap copy, so the two
// Values do not share one.
ObjectState::Value::Value(const Value& other) : type(other.type), uintValue(other.uintValue)
{
    switch (type) {
        case FieldType::String: text = new UniString(*other.text); break;
        case FieldType::Object: object = new ObjectState(*other.object); break;
        case FieldType::List: list = new List(*other.list); break;
        default: break;
    }
}

// `other` is left Undefined with a zero payload, so its destructor frees nothing this Value took
// over.
ObjectState::Value::Value(Value&& other) noexcept : type(other.type), uintValue(other.uintValue)
{
    other.type = FieldType::Undefined;
    other.uintValue = 0;
}

ObjectState::Value& ObjectState::Value::operator=(const Value& other)
{
    if (this != &other) {
        // Copying first means a failed allocation leaves this Value unchanged, and it still works
        // when `other` sits inside what this holds.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ObjectState::Value& ObjectState::Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // Taken before what this holds is freed: `other` may live inside it.
        const FieldType takenType = other.type;
        const UInt64 taken = other.uintValue;
        other.type = FieldType::Undefined;
        other.uintValue = 0;
        Release();
        type = takenType;
        uintValue = taken;
    }
    return *this;
}

ObjectState::Value::~Value()
{
    Release();
}

void ObjectState::Value::Release() noexcept
{
    switch (type) {
        case FieldType::String: delete text; break;
        case FieldType::Object: delete object; break;
        case FieldType::List: delete list; break;
        default: break;
    }
    // Reset so that a second Release, or the destructor after one, deletes nothing.
    type = FieldType::Undefined;
    uintValue = 0;
}

bool ObjectState::Value::Get(bool& value) const
{
    if (type != FieldType::Bool)
        return false;
    value = boolValue;
    return true;
}

bool ObjectState::Value::Get(Int32& value) const
{
    return ReadInteger(*this, value);
}
bool ObjectState::Value::Get(UInt32& value) const
{
    return ReadInteger(*this, value);
}

bool ObjectState::Value::Get(Int64& value) const
{
    // An Int is read directly; a UInt above the Int64 range and non-integral reals are refused by
    // ReadInteger.
    if (type == FieldType::Int) {
        value = intValue;
        return true;
    }
    return ReadInteger(*this, value);
}

bool ObjectState::Value::Get(UInt64& value) const
{
    if (type == FieldType::UInt) {
        value = uintValue;
        return true;
    }
    return ReadInteger(*this, value);
}

bool ObjectState::Value::Get(double& value) const
{
    switch (type) {
        case FieldType::Real: value = realValue; return true;
        // Large integers may round: a UInt of 2^53 + 1 reads as 2^53.
        case FieldType::Int: value = static_cast<double>(intValue); return true;
        case FieldType::UInt: value = static_cast<double>(uintValue); return true;
        default: return false;
    }
}

bool ObjectState::Value::Get(UniString& value) const
{
    if (type != FieldType::String)
        return false;
    // The string, object or list is copied out, so later changes to `value` do not reach the
    // stored one.
    value = *text;
    return true;
}

bool ObjectState::Value::Get(ObjectState& value) const
{
    if (type != FieldType::Object)
        return false;
    value = *object;
    return true;
}

bool ObjectState::Value::Get(List& value) const
{
    if (type != FieldType::List)
        return false;
    value = *list;
    return true;
}

// Returns the held object, or null for any other type; the pointer lasts until this Value is
// released, reassigned or destroyed.
const ObjectState* ObjectState::Value::GetObject() const
{
    return type == FieldType::Object ? object : nullptr;
}
ObjectState* ObjectState::Value::GetObject()
{
    return type == FieldType::Object ? object : nullptr;
}
const ObjectState::List* ObjectState::Value::GetList() const
{
    return type == FieldType::List ? list : nullptr;
}
ObjectState::List* ObjectState::Value::GetList()
{
    return type == FieldType::List ? list : nullptr;
}

// Undefined values reach no callback; Object and List go through the Processor's own handlers,
// which by default descend into them.
void ObjectState::Value::Report(const String& name, Processor& processor) const
{
    switch (type) {
        case FieldType::Bool: processor.BoolFound(name, boolValue); break;
        case FieldType::Int: processor.IntFound(name, intValue); break;
        case FieldType::UInt: processor.UIntFound(name, uintValue); break;
        case FieldType::Real: processor.RealFound(name, realValue); break;
        case FieldType::String: processor.StringFound(name, *text); break;
        case FieldType::Object: processor.ObjectFound(name, *object); break;
        case FieldType::List: processor.ListFound(name, *list); break;
        case FieldType::Undefined: break;
    }
}

// Values of different types are unequal even when numerically the same, so Int 1 and UInt 1
// differ.
bool operator==(const ObjectState::Value& a, const ObjectState::Value& b)
{
    using FieldType = ObjectState::FieldType;
    if (a.type != b.type)
        return false;
    switch (a.type) {
        case FieldType::Undefined: return true;
        case FieldType::Bool: return a.boolValue == b.boolValue;
        case FieldType::Int: return a.intValue == b.intValue;
        case FieldType::UInt: return a.uintValue == b.uintValue;
        case FieldType::Real: return SameBits(a.realValue, b.realValue);
        case FieldType::String: return *a.text == *b.text;
        case FieldType::Object: return *a.object == *b.object;
        case FieldType::List: return *a.list == *b.list;
    }
    return false;
}

// ---- List ----------------------------------------------------------------------------------

ObjectState::List::List() = default;
ObjectState::List::List(const List& other) = default;
ObjectState::List::List(List&& other) noexcept = default;
ObjectState::List& ObjectState::List::operator=(const List& other) = default;
ObjectState::List& ObjectState::List::operator=(List&& other) noexcept = default;
ObjectState::List::~List() = default;

USize ObjectState::List::GetSize() const
{
    return static_cast<USize>(items.size());
}

ObjectState::FieldType ObjectState::List::GetItemType(UIndex index) const
{
    // Out-of-range indexes read as Undefined instead of throwing, unlike GetItem below.
    return index < items.size() ? items[index].GetType() : FieldType::Undefined;
}

const ObjectState::Value& ObjectState::List::GetItem(UIndex index) const
{
    if (index >= items.size())
        throw IndexOutOfRangeException("GS::ObjectState::List::GetItem: index past the end");
    return items[index];
}

void ObjectState::List::Push(bool value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(Int64 value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(UInt64 value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(double value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(const UniString& value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(const ObjectState& value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(const List& value)
{
    items.emplace_back(value);
}
void ObjectState::List::Push(const Value& value)
{
    items.push_back(value);
}
void ObjectState::List::Push(Value&& value)
{
    items.push_back(std::move(value));
}

ObjectState& ObjectState::List::PushObject()
{
    // The new item holds an Object, so GetObject cannot return null here.
    return *items.emplace_back(ObjectState()).GetObject();
}

ObjectState::List& ObjectState::List::PushList()
{
    return *items.emplace_back(List()).GetList();
}

bool ObjectState::List::GetItem(UIndex index, bool& value) const
{
    // A missing index and a type that will not convert both give false, and `value` is left
    // unchanged.
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, Int32& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, UInt32& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, Int64& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, UInt64& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, double& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, UniString& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, ObjectState& value) const
{
    return index < items.size() && items[index].Get(value);
}
bool ObjectState::List::GetItem(UIndex index, List& value) const
{
    return index < items.size() && items[index].Get(value);
}

void ObjectState::List::EnumerateItems(const String& name, Processor& processor) const
{
    // Every item is reported under the list's own name.
    for (const Value& item : items)
        item.Report(name, processor);
}

bool operator==(const ObjectState::List& a, const ObjectState::List& b)
{
    return a.items == b.items;
}

// ---- Processor -----------------------------------------------------------------------------

ObjectState::Processor::~Processor() = default;
void ObjectState::Processor::BoolFound(const String&, bool) {}
void ObjectState::Processor::IntFound(const String&, long long) {}
void ObjectState::Processor::UIntFound(const String&, unsigned long long) {}
void ObjectState::Processor::RealFound(const String&, double) {}
void ObjectState::Processor::StringFound(const String&, const UniString&) {}

// By default an object is bracketed by ObjectEntered and ObjectExited, with its fields reported in
// between; a subclass that overrides ObjectFound stops this descent unless it calls the base.
void ObjectState::Processor::ObjectFound(const String& name, const ObjectState& value)
{
    ObjectEntered(name);
    value.Enumerate(*this);
    ObjectExited(name);
}

void ObjectState::Processor::ObjectEntered(const String&) {}
void ObjectState::Processor::ObjectExited(const String&) {}

// Each item is reported under the list's name between ListEntered and ListExited.
void ObjectState::Processor::ListFound(const String& name, const List& value)
{
    ListEntered(name);
    value.EnumerateItems(name, *this);
    ListExited(name);
}

void ObjectState::Processor::ListEntered(const String&) {}
void ObjectState::Processor::ListExited(const String&) {}

// ---- ObjectState ---------------------------------------------------------------------------

ObjectState::ObjectState() = default;
ObjectState::ObjectState(const ObjectState& other) = default;
ObjectState::ObjectState(ObjectState&& other) noexcept = default;
ObjectState& ObjectState::operator=(const ObjectState& other) = default;
ObjectState& ObjectState::operator=(ObjectState&& other) noexcept = default;
ObjectState::~ObjectState() = default;

namespace {

// Up to this many fields a state is searched along its fields; beyond, through its index.
constexpr std::size_t IndexedFrom = 9;

std::size_t NameHash(const String& name)
{
    return std::hash<String>{}(name);
}

// A slot of the index: the field's position plus one in the low half (0: a free slot), the high
// half of its name's hash in the other, which settles most comparisons without a look at the
// field, wherever it lies in memory.
constexpr UInt64 PositionBits = 0xFFFFFFFFu;

// Keeps the high 32 bits of the hash; the low 32 are left for the position.
UInt64 HashBits(std::size_t hash)
{
    return static_cast<UInt64>(hash) & ~PositionBits;
}

}  // namespace

const ObjectState::Field* ObjectState::Find(const String& name) const
{
    // With no index, which is the case below nine fields, a plain scan finds the first field with
    // the name.
    if (index.empty()) {
        for (const Field& field : fields)
            if (field.name == name)
                return &field;
        return nullptr;
    }
    const std::size_t hash = NameHash(name);
    const std::size_t mask = index.size() - 1;
    // Linear probing from hash & mask; Put and Reindex keep the table at most half full, so a free
    // slot, which ends the search, is always reached.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (index[slot] == 0)
            return nullptr;
        // Slots whose stored hash half differs are skipped without touching the field.
        if ((index[slot] & ~PositionBits) != HashBits(hash))
            continue;
        // The low half holds the position plus one, so subtracting one gives the field's index.
        const Field& field = fields[(index[slot] & PositionBits) - 1];
        if (field.name == name)
            return &field;
    }
}

ObjectState::Field* ObjectState::Find(const String& name)
{
    // Shares the const search and drops const from the result, which points into this non-const
    // state's fields.
    return const_cast<Field*>(std::as_const(*this).Find(name));
}

void ObjectState::IndexField(UInt32 position)
{
    const std::size_t hash = NameHash(fields[position].name);
    const std::size_t mask = index.size() - 1;
    std::size_t slot = hash & mask;
    // The caller must have sized the index so that a free slot exists; the entry goes into the
    // first free slot along the probe path that Find follows.
    while (index[slot] != 0)
        slot = (slot + 1) & mask;
    index[slot] = HashBits(hash) | (static_cast<UInt64>(position) + 1);
}

void ObjectState::Reindex()
{
    // Below nine fields the index stays empty and Find goes back to scanning.
    index.clear();
    if (fields.size() < IndexedFrom)
        return;
    std::size_t slots = 16;
    // The table is a power of two at least twice the field count: 9 fields give 32 slots, and 17
    // give 64.
    while (slots < 2 * fields.size())
        slots *= 2;
    index.assign(slots, 0);
    for (std::size_t i = 0; i < fields.size(); ++i)
        IndexField(static_cast<UInt32>(i));
}

ObjectState::Value& ObjectState::Put(const String& name)
{
    // An existing name is reused, so adding a field twice replaces its value and keeps its first
    // position.
    if (Field* field = Find(name))
        return field->value;
    fields.push_back(Field{name, Value()});
    // Doubling the table when it would be over half full keeps both the probes short and the
    // rebuilding to a constant share of the additions.
    if (fields.size() >= IndexedFrom) {
        // The ninth field on an empty index, or the seventeenth on 32 slots, triggers a full
        // rebuild; otherwise only the new field is entered.
        if (2 * fields.size() > index.size())
            Reindex();
        else
            IndexField(static_cast<UInt32>(fields.size() - 1));
    }
    // The reference points into fields and may be invalidated by the next field added or removed.
    return fields.back().value;
}

void ObjectState::Add(const String& name, bool value)
{
    Put(name) = Value(value);
}
void ObjectState::Add(const String& name, Int64 value)
{
    Put(name) = Value(value);
}
void ObjectState::Add(const String& name, UInt64 value)
{
    Put(name) = Value(value);
}
void ObjectState::Add(const String& name, double value)
{
    Put(name) = Value(value);
}
void ObjectState::Add(const String& name, const UniString& value)
{
    Put(name) = Value(value);
}

void ObjectState::Add(const String& name, const ObjectState& value)
{
    // Copy first: `value` may be this object or live inside it.
    Value copy(value);
    Put(name) = std::move(copy);
}

void ObjectState::Add(const String& name, const List& value)
{
    // Copied before Put changes this state, as with the object overload above.
    Value copy(value);
    Put(name) = std::move(copy);
}

void ObjectState::Add(const String& name, const Value& value)
{
    Value copy(value);
    Put(name) = std::move(copy);
}

void ObjectState::Add(const String& name, Value&& value)
{
    // Moved first, for the same reason as the copies above.
    Value moved(std::move(value));
    Put(name) = std::move(moved);
}

ObjectState& ObjectState::AddObject(const String& name)
{
    Value& slot = Put(name);
    // Any earlier value of the field is replaced by an empty object, and the reference returned is
    // to that new object.
    slot = Value(ObjectState());
    return *slot.GetObject();
}

ObjectState::List& ObjectState::AddList(const String& name)
{
    Value& slot = Put(name);
    slot = Value(List());
    return *slot.GetList();
}

template <typename T>
static bool GetField(const ObjectState::Value* value, T& out)
{
    if (value == nullptr)
        return false;
    // Reads into a temporary so that on failure `out` keeps its previous value: an Int32 read of a
    // field holding 2.5 returns false and leaves `out` as it was.
    T read{};
    if (!value->Get(read))
        return false;
    out = std::move(read);
    return true;
}

bool ObjectState::Get(const String& name, bool& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, Int32& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, UInt32& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, Int64& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, UInt64& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, double& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, UniString& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, ObjectState& value) const
{
    return GetField(GetValue(name), value);
}
bool ObjectState::Get(const String& name, List& value) const
{
    return GetField(GetValue(name), value);
}

const ObjectState* ObjectState::GetObject(const String& name) const
{
    const Field* field = Find(name);
    // Null both when the field is missing and when it holds another type.
    return field != nullptr ? field->value.GetObject() : nullptr;
}

ObjectState* ObjectState::GetObject(const String& name)
{
    Field* field = Find(name);
    return field != nullptr ? field->value.GetObject() : nullptr;
}

const ObjectState::List* ObjectState::GetList(const String& name) const
{
    const Field* field = Find(name);
    return field != nullptr ? field->value.GetList() : nullptr;
}

ObjectState::List* ObjectState::GetList(const String& name)
{
    Field* field = Find(name);
    return field != nullptr ? field->value.GetList() : nullptr;
}

const ObjectState::Value* ObjectState::GetValue(const String& name) const
{
    const Field* field = Find(name);
    return field != nullptr ? &field->value : nullptr;
}

ObjectState::Value* ObjectState::GetValue(const String& name)
{
    Field* field = Find(name);
    return field != nullptr ? &field->value : nullptr;
}

bool ObjectState::Contains(const String& name) const
{
    return Find(name) != nullptr;
}

ObjectState::FieldType ObjectState::GetFieldType(const String& name) const
{
    const Field* field = Find(name);
    return field != nullptr ? field->value.GetType() : FieldType::Undefined;
}

USize ObjectState::GetFieldCount() const
{
    return static_cast<USize>(fields.size());
}

void ObjectState::GetFieldNames(Array<String>& names) const
{
    // Appends in insertion order without clearing `names` first.
    for (const Field& field : fields)
        names.Push(field.name);
}

bool ObjectState::Remove(const String& name)
{
    const Field* field = Find(name);
    if (field == nullptr)
        return false;
    // Erasing shifts every later field down one place, which makes the stored positions stale, so
    // the whole index is rebuilt at a cost in proportion to the field count.
    fields.erase(fields.begin() + (field - fields.data()));
    Reindex();
    return true;
}

void ObjectState::Clear()
{
    // The index goes too, so the next additions start from a plain scan.
    fields.clear();
    index.clear();
}

void ObjectState::Enumerate(Processor& processor) const
{
    for (const Field& field : fields)
        field.value.Report(field.name, processor);
}

bool operator==(const ObjectState& a, const ObjectState& b)
{
    // Fields are compared in order, so two states with the same fields added in different orders
    // are unequal.
    if (a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (!(a.fields[i].name == b.fields[i].name) || !(a.fields[i].value == b.fields[i].value))
            return false;
    return true;
}

}  // namespace GS
