#include "views/scalar/meascalar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "views/common/rangelists.h"

namespace {

// Every scalar code has its kind, under its own code, with the type's name as its title and a Y range
// list; every other code has none, and the view of a scalar code is the scalar view with that caption.
TEST(MeaScalarKinds, OneKindPerScalarCodeWithTheTypesName) {
  for (int32_t code = -1; code <= kMeaTypeNone + 1; ++code) {
    SCOPED_TRACE(code);
    const structScalarKind* kind = ScalarKindGet(code);
    std::unique_ptr<CUIMeaScalar> view(MeaScalarCreate(code, structMeaViewContext{}, nullptr));
    ASSERT_EQ(kind != nullptr, MeaTypeIsScalar(code));
    ASSERT_EQ(view != nullptr, MeaTypeIsScalar(code));
    if (!kind) continue;
    EXPECT_EQ(kind->code, code);
    EXPECT_GT(ScaleRangeCount(kind->list), 0);
    const std::string caption = std::string("Measurements : \"") + MeaTypeName(code) + "\"";
    EXPECT_EQ(view->title.text ? std::string(view->title.text) : std::string(), caption);
    // Without a series in its context the view has no graph.
    EXPECT_EQ(view->DiagramCountGet(), 0);
  }
}

}  // namespace
