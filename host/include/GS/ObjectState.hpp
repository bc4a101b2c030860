// GS::ObjectState: the host's structured value tree, the form in which add-ons hand each other
// results. A state is an ordered set of named fields; a field holds a boolean, a signed or
// unsigned 64-bit integer, a real, a text, a nested state or a list. A list holds items of the
// same kinds, lists included, so any JSON-like shape fits.
//
// Fields keep the order in which they were first added; adding a name again replaces the value
// in place. `Enumerate` walks the tree in that order through a `Processor`, which is how
// readers that do not know the shape in advance (converters, copiers) see it. Finding a field
// by name costs the same however many fields the state holds, so a state read from a file of
// a hundred thousand keys builds and reads in time proportional to the file.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/String.hpp"
#include "GS/UniString.hpp"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace GS {

class ObjectState {
public:
    enum class FieldType : UInt8 {
        Undefined = 0,  // no such field
        Bool,
        Int,   // signed 64-bit
        UInt,  // unsigned 64-bit
        Real,
        String,
        Object,
        List
    };

    class Value;
    class Processor;

    // An ordered sequence of items; the content of a list field. Items are pushed and read
    // by type; reading an item of another kind fails (numbers convert where no value is lost).
    class List {
    public:
        List();
        List(const List& other);
        List(List&& other) noexcept;
        List& operator=(const List& other);
        List& operator=(List&& other) noexcept;
        ~List();

        USize GetSize() const;
        bool IsEmpty() const { return GetSize() == 0; }
        FieldType GetItemType(UIndex index) const;  // Undefined past the end
        const Value& GetItem(UIndex index) const;   // throws past the end

        void Push(bool value);
        void Push(Int64 value);
        void Push(UInt64 value);
        void Push(double value);
        void Push(const UniString& value);
        void Push(const char* utf8Text) { Push(UniString(utf8Text)); }
        void Push(const ObjectState& value);
        void Push(const List& value);
        void Push(const Value& value);
        void Push(Value&& value);
        // Pushes an empty object / list and returns it for filling in place.
        ObjectState& PushObject();
        List& PushList();
        template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Push(T value)
        {
            if constexpr (std::is_signed_v<T>)
                Push(static_cast<Int64>(value));
            else
                Push(static_cast<UInt64>(value));
        }
        void Push(float value) { Push(static_cast<double>(value)); }
        template <typename T>
        void Push(const Array<T>& values)
        {
            List inner;
            for (const T& v : values)
                inner.Push(v);
            Push(inner);
        }

        bool GetItem(UIndex index, bool& value) const;
        bool GetItem(UIndex index, Int32& value) const;
        bool GetItem(UIndex index, UInt32& value) const;
        bool GetItem(UIndex index, Int64& value) const;
        bool GetItem(UIndex index, UInt64& value) const;
        bool GetItem(UIndex index, double& value) const;
        bool GetItem(UIndex index, UniString& value) const;
        bool GetItem(UIndex index, ObjectState& value) const;
        bool GetItem(UIndex index, List& value) const;
        template <typename T>
        bool GetItem(UIndex index, Array<T>& values) const
        {
            List inner;
            return GetItem(index, inner) && inner.GetAll(values);
        }
        // All items as one typed array; fails (leaving `values` empty) when one does not fit.
        template <typename T>
        bool GetAll(Array<T>& values) const
        {
            values.Clear();
            for (UIndex i = 0; i < GetSize(); ++i) {
                T item{};
                if (!GetItem(i, item)) {
                    values.Clear();
                    return false;
                }
                values.Push(std::move(item));
            }
            return true;
        }

        // Reports every item to the processor under `name`, the name of the list field:
        // values through the ...Found calls, objects through ObjectFound, lists through ListFound.
        void EnumerateItems(const String& name, Processor& processor) const;

        friend bool operator==(const List& a, const List& b);

    private:
        std::vector<Value> items;
    };

    // The visitor of Enumerate. Values arrive through the ...Found calls. A nested object
    // arrives through ObjectFound, whose default reports ObjectEntered, the object's own
    // fields and ObjectExited; a list arrives through ListFound, whose default reports
    // ListEntered, every item under the list's name and ListExited. A processor that wants
    // a whole object or list at once overrides the ...Found call instead.
    class Processor {
    public:
        virtual ~Processor();
        virtual void BoolFound(const String& name, bool value);
        virtual void IntFound(const String& name, long long value);
        virtual void UIntFound(const String& name, unsigned long long value);
        virtual void RealFound(const String& name, double value);
        virtual void StringFound(const String& name, const UniString& value);
        virtual void ObjectFound(const String& name, const ObjectState& value);
        virtual void ObjectEntered(const String& name);
        virtual void ObjectExited(const String& name);
        virtual void ListFound(const String& name, const List& value);
        virtual void ListEntered(const String& name);
        virtual void ListExited(const String& name);
    };

    ObjectState();
    ObjectState(const ObjectState& other);
    ObjectState(ObjectState&& other) noexcept;
    ObjectState& operator=(const ObjectState& other);
    ObjectState& operator=(ObjectState&& other) noexcept;
    ~ObjectState();

    // Adding. A name already present keeps its position and takes the new value.
    void Add(const String& name, bool value);
    void Add(const String& name, Int64 value);
    void Add(const String& name, UInt64 value);
    void Add(const String& name, double value);
    void Add(const String& name, float value) { Add(name, static_cast<double>(value)); }
    void Add(const String& name, const UniString& value);
    void Add(const String& name, const char* utf8Text) { Add(name, UniString(utf8Text)); }
    void Add(const String& name, const ObjectState& value);
    void Add(const String& name, const List& value);
    void Add(const String& name, const Value& value);
    void Add(const String& name, Value&& value);
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Add(const String& name, T value)
    {
        if constexpr (std::is_signed_v<T>)
            Add(name, static_cast<Int64>(value));
        else
            Add(name, static_cast<UInt64>(value));
    }
    template <typename T>
    void Add(const String& name, const Array<T>& values)
    {
        List list;
        for (const T& v : values)
            list.Push(v);
        Add(name, list);
    }
    // Adds (or replaces with) an empty object / list and returns it for filling in place.
    ObjectState& AddObject(const String& name);
    List& AddList(const String& name);

    // Reading. False (and `value` untouched) when the field is missing or of another kind;
    // integers and reals convert into each other only where no value is lost.
    bool Get(const String& name, bool& value) const;
    bool Get(const String& name, Int32& value) const;
    bool Get(const String& name, UInt32& value) const;
    bool Get(const String& name, Int64& value) const;
    bool Get(const String& name, UInt64& value) const;
    bool Get(const String& name, double& value) const;
    bool Get(const String& name, UniString& value) const;
    bool Get(const String& name, ObjectState& value) const;
    bool Get(const String& name, List& value) const;
    template <typename T>
    bool Get(const String& name, Array<T>& values) const
    {
        const List* list = GetList(name);
        if (list == nullptr)
            return false;
        Array<T> read;
        if (!list->GetAll(read))
            return false;
        values = std::move(read);
        return true;
    }

    // Direct access to nested containers; null when missing or of another kind.
    const ObjectState* GetObject(const String& name) const;
    ObjectState* GetObject(const String& name);
    const List* GetList(const String& name) const;
    List* GetList(const String& name);
    const Value* GetValue(const String& name) const;
    Value* GetValue(const String& name);

    bool Contains(const String& name) const;
    FieldType GetFieldType(const String& name) const;
    USize GetFieldCount() const;
    bool IsEmpty() const { return GetFieldCount() == 0; }
    void GetFieldNames(Array<String>& names) const;  // appended, in field order
    bool Remove(const String& name);
    void Clear();

    // Reports every field, in field order, to the processor.
    void Enumerate(Processor& processor) const;

    // Deep comparison: same fields, in the same order, of the same kinds and values (reals
    // compare bit for bit, so a NaN equals itself and 0.0 differs from -0.0).
    friend bool operator==(const ObjectState& a, const ObjectState& b);

private:
    struct Field;
    Field* Find(const String& name);
    const Field* Find(const String& name) const;
    Value& Put(const String& name);
    void IndexField(UInt32 position);
    void Reindex();

    std::vector<Field> fields;
    // The fields by name, for states with more than a few of them (below that, looking along
    // the fields is quicker than hashing): an open-addressing table of field positions plus
    // one (0 marks a free slot) beside part of the name's hash, at most half full, so a look-up
    // tries a slot or two. Empty while the state is small; rebuilt when a field is removed,
    // since the positions after it move.
    std::vector<UInt64> index;
};

// One value of a field or list item. Used by code that copies values without caring for
// their kind (converters, the copy built by a processor).
class ObjectState::Value {
public:
    Value();
    explicit Value(bool value);
    explicit Value(Int64 value);
    explicit Value(UInt64 value);
    explicit Value(double value);
    explicit Value(const UniString& value);
    explicit Value(const ObjectState& value);
    explicit Value(const List& value);
    explicit Value(ObjectState&& value);
    explicit Value(List&& value);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    FieldType GetType() const { return type; }

    bool Get(bool& value) const;
    bool Get(Int32& value) const;
    bool Get(UInt32& value) const;
    bool Get(Int64& value) const;
    bool Get(UInt64& value) const;
    bool Get(double& value) const;
    bool Get(UniString& value) const;
    bool Get(ObjectState& value) const;
    bool Get(List& value) const;

    const ObjectState* GetObject() const;
    ObjectState* GetObject();
    const List* GetList() const;
    List* GetList();

    // Reports this value to the processor under `name`.
    void Report(const String& name, Processor& processor) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    void Release() noexcept;  // frees the text or container held, leaving the value undefined

    FieldType type;
    // A plain value, or the text or container the value owns on the heap: a list of millions of
    // numbers is two words an item, and a Value can be declared before ObjectState and List are
    // complete.
    union {
        bool boolValue;
        Int64 intValue;
        UInt64 uintValue;
        double realValue;
        UniString* text;
        ObjectState* object;
        List* list;
    };
};
static_assert(sizeof(ObjectState::Value) <= 2 * sizeof(UInt64), "a list item is two words");

struct ObjectState::Field {
    String name;
    Value value;
};

}  // namespace GS
