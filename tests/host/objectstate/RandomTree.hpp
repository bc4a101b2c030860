// Random object-state trees for round-trip checks: every field kind, objects and lists nested
// in each other, lists of lists, lists of one-field objects, empty containers, awkward texts
// and names. Repeatable from the seed.
#pragma once

#include "GS/ObjectState.hpp"

#include <cmath>
#include <random>
#include <string>

namespace TestTrees {

// Every draw comes from the one mt19937 seeded in the constructor, so the same seed and call order
// yield the same tree.
class RandomTree {
public:
    explicit RandomTree(unsigned seed) : random(seed) {}

    GS::ObjectState Object(int depth)
    {
        GS::ObjectState object;
        // At depth 0 at most 3 fields are drawn, otherwise at most 6. Names carry their index i,
        // so no two collide in one object.
        int fields = Pick(0, depth > 0 ? 6 : 3);
        for (int i = 0; i < fields; ++i)
            object.Add(Name(i), Value(depth));
        return object;
    }

    GS::ObjectState::Value Value(int depth)
    {
        // Kinds 6 and above nest an object or a list and are reachable only while depth is above
        // 0, which bounds the recursion.
        int kind = Pick(0, depth > 0 ? 8 : 5);
        switch (kind) {
            case 0: return GS::ObjectState::Value(Pick(0, 1) == 1);
            // The difference of two draws spans negative and positive values.
            case 1: return GS::ObjectState::Value(static_cast<Int64>(random()) - static_cast<Int64>(random()));
            // Shifting a 32-bit draw left by 20 gives values up to 52 bits, beyond every 32-bit
            // type.
            case 2: return GS::ObjectState::Value(static_cast<UInt64>(random()) << 20);
            case 3: return GS::ObjectState::Value(Real());
            case 4:
            case 5: return GS::ObjectState::Value(Text());
            case 6: return GS::ObjectState::Value(Object(depth - 1));
            default: return GS::ObjectState::Value(List(depth - 1));
        }
    }

    GS::ObjectState::List List(int depth)
    {
        GS::ObjectState::List list;
        int items = Pick(0, 4);
        // One shape is drawn per list, so most lists hold items of one kind; shape 4 mixes kinds.
        int shape = Pick(0, 4);
        for (int i = 0; i < items; ++i) {
            switch (shape) {
                case 0: list.Push(Real()); break;  // typed values
                case 1: {                          // objects of one field each
                    GS::ObjectState one;
                    one.Add("value", Value(0));
                    list.Push(one);
                    break;
                }
                case 2: list.Push(Object(depth)); break;  // objects of any shape
                // Lists of lists are made only while depth remains; at 0 a text is pushed instead,
                // so recursion stops.
                case 3:
                    if (depth > 0)
                        list.Push(List(depth - 1));
                    else
                        list.Push(Text());
                    break;
                default: list.Push(Value(depth)); break;  // anything, mixed
            }
        }
        return list;
    }

    double Real()
    {
        switch (Pick(0, 4)) {
            case 0: return 0.1 * Pick(-1000, 1000);
            // Exponents as low as -1070 give values below the smallest normal double.
            case 1: return std::ldexp(static_cast<double>(random()), Pick(-1070, 1000));
            // Equality tells -0.0 from 0.0, so a round trip must keep the sign.
            case 2: return -0.0;
            case 3: return 1.0 / 3.0;
            default: return static_cast<double>(Pick(-5, 5));
        }
    }

    GS::UniString Text()
    {
        // The pieces mix XML markup characters, whitespace, a character beyond 16 bits, and the
        // texts list_value and ]]>.
        static const char16_t* pieces[] = {u"a",          u"Z",          u" ",   u"&",  u"<", u">", u"\"",
                                           u"'",          u"\n",         u"\t",  u"\r", u"é", u"ő", u"€",
                                           u"\U0001F600", u"list_value", u"]]>", u"0",  u"-"};
        GS::UniString text;
        int length = Pick(0, 8);
        for (int i = 0; i < length; ++i)
            text += GS::UniString(pieces[Pick(0, 18)]);
        return text;
    }

    GS::String Name(int index)
    {
        static const char* names[] = {
            "a", "enableExport", "levelOfDetail", "list_value", "field",    "x.y", "1st", "two words",
            "",  "name",         "type",          "ü",          "xlsValues"};
        // Index-suffixed so that names in one object never collide.
        std::string name = names[Pick(0, 12)];
        return GS::String(name + "_" + std::to_string(index));
    }

private:
    // uniform_int_distribution includes both ends, so Pick(0, 4) returns one of five values.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    std::mt19937 random;
};

}  // namespace TestTrees
