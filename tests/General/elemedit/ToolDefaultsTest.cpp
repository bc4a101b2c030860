// A tool's default element held while the add-on changes it, and given back.
#include "UACPlus.hpp"

#include "ACAPI/ElementDefaults.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

using namespace Host;

namespace {

class ToolDefaults : public testing::Test {
protected:
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        Attribute second = p.layers.front();
        second.index = 2;
        second.guid = Guid::Generate();
        second.name = "Layer 2";
        p.layers.push_back(second);
        LibraryPart part;
        part.index = 1;
        part.name = "Chair";
        Parameter height;
        height.name = "height";
        height.number = 0.9;
        part.parameters.push_back(height);
        p.libraryParts.push_back(part);
    }

    // Makes the object tool's default: part 1 on `layer`, its height `height`.
    static void SetObjectDefault(API_AttributeIndex layer, double height)
    {
        API_Element e;
        e.header.type = API_ElemType(API_ObjectID);
        e.header.layer = layer;
        e.object.libInd = 1;
        API_ElementMemo memo;
        memo.params = reinterpret_cast<API_AddParType**>(BMAllocateHandle(sizeof(API_AddParType), ALLOCATE_CLEAR, 0));
        std::strcpy((*memo.params)[0].name, "height");
        (*memo.params)[0].typeID = APIParT_Length;
        (*memo.params)[0].value.real = height;
        ASSERT_EQ(ACAPI_Element_ChangeDefaults(&e, &memo, nullptr), NoError);
        ACAPI_DisposeElemMemoHdls(&memo);
    }

    struct Default {
        API_AttributeIndex layer;
        double height;
    };
    static Default ObjectDefault()
    {
        API_Element e;
        e.header.type = API_ElemType(API_ObjectID);
        API_ElementMemo memo;
        EXPECT_EQ(UACPlus::GetDefaultElement(&e, &memo), NoError);
        Default d{e.header.layer, -1.0};
        if (memo.params != nullptr &&
            BMGetHandleSize(reinterpret_cast<GSHandle>(memo.params)) >= GSSize(sizeof(API_AddParType)))
            d.height = (*memo.params)[0].value.real;
        ACAPI_DisposeElemMemoHdls(&memo);
        return d;
    }
};

TEST_F(ToolDefaults, HeldDefaultComesBackWithItsParameters)
{
    SetObjectDefault(1, 0.9);
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    EXPECT_TRUE(UACPlus::defElemStored);
    EXPECT_EQ(UACPlus::defElem.header.layer, 1);

    SetObjectDefault(2, 1.5);  // the add-on's own settings
    EXPECT_EQ(ObjectDefault().layer, 2);
    UACPlus::RestoreDefaultElem();
    EXPECT_FALSE(UACPlus::defElemStored);
    EXPECT_EQ(UACPlus::defElemMemo.params, nullptr);
    Default back = ObjectDefault();
    EXPECT_EQ(back.layer, 1);
    EXPECT_DOUBLE_EQ(back.height, 0.9);

    // Nothing held: a second restore leaves the tool as it is.
    SetObjectDefault(2, 1.5);
    UACPlus::RestoreDefaultElem();
    EXPECT_EQ(ObjectDefault().layer, 2);

    // Holding again lets the older one go (the sanitizer sees any leaked memo).
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    SetObjectDefault(1, 3.0);
    UACPlus::RestoreDefaultElem();
    EXPECT_EQ(ObjectDefault().layer, 2);
    EXPECT_DOUBLE_EQ(ObjectDefault().height, 1.5);
}

TEST_F(ToolDefaults, AFailedReadHoldsNothing)
{
    SetObjectDefault(2, 1.5);
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    // A type of none: the host refuses, and what was held before is let go as well.
    EXPECT_EQ(UACPlus::StoreDefaultElem(API_ZombieElemID), APIERR_BADPARS);
    EXPECT_FALSE(UACPlus::defElemStored);
    SetObjectDefault(1, 0.9);
    UACPlus::RestoreDefaultElem();
    EXPECT_EQ(ObjectDefault().layer, 1);
}

}  // namespace

// An object default keeps how the user last placed an object; a new one starts as drawn.
TEST_F(ToolDefaults, ObjectDefaultStartsAsItsPartIsDrawn)
{
    API_Element placed;
    placed.header.type = API_ElemType(API_ObjectID);
    placed.object.libInd = 1;
    placed.object.angle = 0.25;
    placed.object.xScale = placed.object.yScale = 2.0;
    placed.object.offsetX = placed.object.offsetY = 0.3;
    placed.object.reflected = true;
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&placed, nullptr, nullptr), NoError);
    API_Element e;
    e.header.type = API_ElemType(API_ObjectID);
    ASSERT_EQ(UACPlus::GetDefaultElement(&e, nullptr), NoError);
    const API_ObjectType& o = e.object;
    EXPECT_TRUE(o.useObjPens && o.useObjLtypes && o.useObjMaterials);
    EXPECT_EQ(o.xScale, 1.0);
    EXPECT_EQ(o.yScale, 1.0);
    EXPECT_EQ(o.offsetX, 0.0);
    EXPECT_EQ(o.offsetY, 0.0);
    EXPECT_FALSE(o.reflected);
    EXPECT_TRUE(o.fixedSize);
    EXPECT_EQ(o.libInd, 1);  // the tool's own choices stay
    EXPECT_EQ(o.angle, 0.25);

    // Other tools' defaults come as the host gives them.
    API_Element lamp = placed;
    lamp.header.type = API_ElemType(API_LampID);
    lamp.lamp = placed.object;
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&lamp, nullptr, nullptr), NoError);
    API_Element l;
    l.header.type = API_ElemType(API_LampID);
    ASSERT_EQ(UACPlus::GetDefaultElement(&l, nullptr), NoError);
    EXPECT_EQ(l.lamp.xScale, 2.0);
    EXPECT_TRUE(l.lamp.reflected);
}
