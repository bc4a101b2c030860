/*
 * Tests ObjectStateProcessor as a copier: it is passed to Enumerate on a source state, and
 * afterwards GetCopiedObjectState returns the copy it built. Unregistered copies must equal their
 * source, both for random trees and for list shapes that are easy to confuse. Replacements are
 * registered with AddValueToModify as a value name, a parent name and a new value before the walk
 * starts. Each case is then checked at one spot in the copy of a fixed schema.
 */
#include "ObjectStateProcessor.hpp"
#include "RandomTree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>
#include <vector>

namespace {

using Extensions::Utilities::ObjectStateProcessor;

// The copy is complete only once Enumerate has walked the whole source, so GetCopiedObjectState
// must come after it. The processor passed in may already hold registrations.
GS::ObjectState Copy(const GS::ObjectState& source, ObjectStateProcessor& processor)
{
    source.Enumerate(processor);
    return processor.GetCopiedObjectState();
}

// A new processor is made for each call, so nothing registered or copied earlier carries over.
GS::ObjectState Copy(const GS::ObjectState& source)
{
    ObjectStateProcessor processor;
    return Copy(source, processor);
}

TEST(ObjectStateCopier, RandomNestedTreesCopyEqualToTheOriginal)
{
    // The 500 fixed seeds make any failure repeatable, and the failing seed is printed with the
    // mismatch.
    for (unsigned seed = 1; seed <= 500; ++seed) {
        TestTrees::RandomTree random(seed);
        GS::ObjectState original = random.Object(5);
        ASSERT_EQ(Copy(original), original) << "seed " << seed;
    }
}

TEST(ObjectStateCopier, KeepsTheShapeOfListsWhateverTheirItems)
{
    GS::ObjectState oneField;
    oneField.Add("value", 1.5);
    GS::ObjectState a, b;
    a.Add("x", 1);
    b.Add("y", 1);

    struct Case {
        const char* what;
        std::function<void(GS::ObjectState&)> build;
    };
    // Each case builds a list whose shape could be mistaken for another: single objects versus
    // lists of one, nested lists, empty lists, mixed items and repeated names.
    const Case cases[] = {
        {"objects of one field each stay objects",
         [&](GS::ObjectState& s) {
             s.Add("list", GS::Array<GS::ObjectState>{oneField, oneField, oneField});
         }},
        {"a single one-field object stays an object",
         [&](GS::ObjectState& s) { s.Add("list", GS::Array<GS::ObjectState>{oneField}); }},
        {"three numbers in a list in a list",
         [&](GS::ObjectState& s) {
             s.Add("outer", GS::Array<GS::Array<double>>{{1.0, 2.0, 3.0}});
         }},
        {"objects of different fields",
         [&](GS::ObjectState& s) {
             s.Add("list", GS::Array<GS::ObjectState>{a, b});
         }},
        {"empty lists, alone and nested",
         [&](GS::ObjectState& s) {
             s.AddList("empty");
             s.Add("nested", GS::Array<GS::Array<bool>>{{}, {}});
         }},
        {"empty objects in a list",
         [&](GS::ObjectState& s) {
             s.Add("list", GS::Array<GS::ObjectState>{GS::ObjectState(), GS::ObjectState()});
         }},
        {"values and objects mixed",
         [&](GS::ObjectState& s) {
             // A single list mixes an integer, an object and a text.
             auto& l = s.AddList("mixed");
             l.Push(1);
             l.Push(oneField);
             l.Push("t");
         }},
        {"lists of the same name one inside the other",
         [&](GS::ObjectState& s) {
             // The inner objects hold a list with the same name l as the outer list, so telling
             // the two lists apart by name alone would fail.
             auto& l = s.AddList("l");
             GS::ObjectState inner;
             inner.Add("l", GS::Array<Int64>{1});
             l.Push(inner);
             l.Push(inner);
         }},
    };
    for (const Case& c : cases) {
        GS::ObjectState source;
        c.build(source);
        EXPECT_EQ(Copy(source), source) << c.what;
    }
}

// A schema shaped like the energy-evaluation module's: result lists holding the two control
// fields, nested objects and lists below them.
GS::ObjectState Schema()
{
    GS::ObjectState schema;
    // Each of the four parents gets both control fields, plus a details object with its own flag
    // and an items list holding one flagged object. This gives every depth at which a replacement
    // may or may not apply.
    for (const char* listName : {"projectKeyValuesData", "energySourcesFactor", "xlsValues", "otherResults"}) {
        GS::ObjectState& list = schema.AddObject(listName);
        list.Add("enableExport", false);
        list.Add("levelOfDetail", GS::UniString("Monthly"));
        GS::ObjectState& nested = list.AddObject("details");
        nested.Add("enableExport", false);
        GS::ObjectState item;
        item.Add("enableExport", false);
        nested.Add("items", GS::Array<GS::ObjectState>{item});
    }
    schema.Add("enableExport", false);  // at the root: no parent, never replaced
    return schema;
}

// FlagAt follows every step except the last as an object name through GetObject, then reads the
// last step as a bool. It returns false when an object on the path is missing. For example,
// {"xlsValues", "details", "enableExport"} follows two objects and then reads the flag.
bool FlagAt(const GS::ObjectState& state, std::initializer_list<const char*> path)
{
    const GS::ObjectState* object = &state;
    const char* last = nullptr;
    for (const char* step : path) {
        if (last != nullptr)
            object = object->GetObject(last);
        if (object == nullptr)
            return false;
        last = step;
    }
    bool value = false;
    object->Get(last, value);
    return value;
}

// Each case registers on a fresh processor, copies Schema() and checks one spot in the copy.
TEST(ObjectStateCopier, ReplacementRules)
{
    struct Registration {
        const char* value;
        const char* parent;
        std::variant<bool, GS::UniString, Int64> replacement;
    };
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        std::function<bool(const GS::ObjectState&)> check;
    };
    const Case cases[] = {
        {"directly in the parent",
         {{"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             return FlagAt(c, {"xlsValues", "enableExport"});
         }},
        {"in an object nested in the parent",
         {{"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             return FlagAt(c, {"xlsValues", "details", "enableExport"});
         }},
        {"in an object inside a list nested in the parent",
         {{"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             GS::Array<GS::ObjectState> items;
             c.GetObject("xlsValues")->GetObject("details")->Get("items", items);
             bool v = false;
             return items.GetSize() == 1 && items[0].Get("enableExport", v) && v;
         }},
        {"under another parent unchanged",
         {{"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             return !FlagAt(c, {"otherResults", "enableExport"});
         }},
        {"at the root unchanged",
         {{"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) { return !FlagAt(c, {"enableExport"}); }},
        {"first registration wins",
         {{"enableExport", "xlsValues", true}, {"enableExport", "xlsValues", false}},
         [](const GS::ObjectState& c) {
             // The later registration with false is not used, so the flag stays true.
             return FlagAt(c, {"xlsValues", "enableExport"});
         }},
        {"first registration wins across types",
         {{"enableExport", "xlsValues", GS::UniString("yes")}, {"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             // The first registration is a text, which does not match the bool flag, so nothing is
             // replaced. The later bool registration is not used either, so the flag stays false.
             return !FlagAt(c, {"xlsValues", "enableExport"});
         }},
        {"empty parent name ignored",
         {{"enableExport", "", true}},
         [](const GS::ObjectState& c) {
             // An empty parent name matches nothing, so the flag under xlsValues keeps its schema
             // value.
             return !FlagAt(c, {"xlsValues", "enableExport"});
         }},
        {"empty value name ignored", {{"", "xlsValues", true}}, [](const GS::ObjectState& c) { return c == Schema(); }},
        {"outer parent wins over inner",
         {{"enableExport", "details", false}, {"enableExport", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             // details lies inside xlsValues, and the xlsValues registration decides the value
             // even though the details registration was made first.
             return FlagAt(c, {"xlsValues", "details", "enableExport"});
         }},
        {"a value of another type is not replaced",
         {{"levelOfDetail", "xlsValues", true}},
         [](const GS::ObjectState& c) {
             GS::UniString s;
             c.GetObject("xlsValues")->Get("levelOfDetail", s);
             // A bool registered for a text field leaves the text at "Monthly".
             return s == "Monthly";
         }},
        {"text replacement",
         {{"levelOfDetail", "xlsValues", GS::UniString("Yearly")}},
         [](const GS::ObjectState& c) {
             GS::UniString x, p;
             c.GetObject("xlsValues")->Get("levelOfDetail", x);
             c.GetObject("projectKeyValuesData")->Get("levelOfDetail", p);
             // The text is replaced only under the registered parent, while projectKeyValuesData
             // keeps "Monthly".
             return x == "Yearly" && p == "Monthly";
         }},
    };
    for (const Case& c : cases) {
        ObjectStateProcessor processor;
        for (const Registration& r : c.registrations)
            std::visit([&](const auto& v) { processor.AddValueToModify(r.value, r.parent, v); }, r.replacement);
        GS::ObjectState copy = Copy(Schema(), processor);
        EXPECT_TRUE(c.check(copy)) << c.what;
    }
}

TEST(ObjectStateCopier, ObjectsAndListsCanBeReplacedWhole)
{
    GS::ObjectState replacementObject;
    replacementObject.Add("replaced", true);
    GS::ObjectState item;
    item.Add("n", 7);
    ObjectStateProcessor processor;
    // A whole object replaces details, so the copy holds only the replacement's single field. The
    // original flag and items list under it are gone, as the equality check shows.
    processor.AddValueToModify("details", "energySourcesFactor", replacementObject);
    processor.AddValueToModify("items", "xlsValues", GS::Array<GS::ObjectState>{item, item});
    GS::ObjectState copy = Copy(Schema(), processor);

    EXPECT_EQ(*copy.GetObject("energySourcesFactor")->GetObject("details"), replacementObject);
    GS::Array<GS::ObjectState> items;
    ASSERT_TRUE(copy.GetObject("xlsValues")->GetObject("details")->Get("items", items));
    EXPECT_EQ(items, (GS::Array<GS::ObjectState>{item, item}));
    // A parent with no registration copies unchanged.
    EXPECT_EQ(*copy.GetObject("projectKeyValuesData"), *Schema().GetObject("projectKeyValuesData"));
}

}  // namespace
