// The registries the game fills with its looks and pictures, and the grid layout a mesh keeps
// for looks that read its colours as a texture.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/geometry/Mesh.h"
#include "engine/render/Looks.h"
#include "engine/render/SpriteSheet.h"

namespace {

// Makes a look with just a name and a fragment text, so a test can spoil one property at a time.
engine::Look look(const char* name, const char* fragment = "void main() {}") {
    engine::Look l;
    l.name = name;
    l.fragment = fragment;
    return l;
}

TEST(Looks, OnlyAChangedLookMakesTheRendererBuildAgain) {
    engine::Engine e;
    engine::Looks& looks = engine::Looks::of(e);
    EXPECT_EQ(&looks, &engine::Looks::of(e));
    looks.add(look("ground"));
    const auto first = looks.version();
    looks.add(look("ground"));
    EXPECT_EQ(looks.version(), first) << "the same look again";
    // Differs from the first text by a single space, which is enough to count as a change.
    looks.add(look("ground", "void main() { }"));
    EXPECT_GT(looks.version(), first);
    ASSERT_EQ(looks.all().size(), 1u) << "a look of the same name replaces the old one";
    EXPECT_EQ(looks.find("ground")->fragment, "void main() { }");
    EXPECT_EQ(looks.find("ore"), nullptr);
}

TEST(Looks, ALookThatCannotBeBuiltIsRefusedWithItsName) {
    engine::Look noName = look("");
    engine::Look noBody = look("glow", "");
    // Each of these has one flaw: no name, no fragment text, a texture of size 8, or a texture
    // without a name.
    engine::Look smallTexture = look("earth");
    smallTexture.textures.push_back({"uEarth", 8, "void main() {}"});
    engine::Look unnamedTexture = look("earth");
    unnamedTexture.textures.push_back({"", 64, "void main() {}"});
    engine::Engine e;
    for (const engine::Look& bad : {noName, noBody, smallTexture, unnamedTexture}) {
        try {
            engine::Looks::of(e).add(bad);
            // Reached only when add() did not throw. The loop goes on, so the remaining looks are
            // still tried.
            ADD_FAILURE() << "accepted look '" << bad.name << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(bad.name), std::string::npos) << error.what();
        }
    }
    // The refusal has to come before anything is stored, so a caught error leaves the registry as
    // it was.
    EXPECT_TRUE(engine::Looks::of(e).all().empty());
}

TEST(SpriteSheet, RefusesPixelsThatDoNotMatchTheirSizeAndReplacesByName) {
    engine::Engine e;
    engine::SpriteSheet& sheet = engine::SpriteSheet::of(e);
    // A pixel takes 4 bytes: 2 x 1 pixels need the 8 given here, while the 2 x 2 below would need
    // 16.
    engine::Pixels two{2, 1, std::vector<std::uint8_t>(8, 255)};
    engine::Pixels wrong{2, 2, std::vector<std::uint8_t>(8, 255)};
    EXPECT_THROW(sheet.add("coin", wrong), std::invalid_argument);
    EXPECT_THROW(sheet.add("", two), std::invalid_argument);
    sheet.add("coin", two);
    sheet.add("coin", engine::Pixels{1, 1, std::vector<std::uint8_t>(4, 0)});
    ASSERT_EQ(sheet.all().size(), 1u);
    // The width tells the pictures apart: the first was 2 wide, its replacement is 1.
    EXPECT_EQ(sheet.find("coin")->width, 1);
}

TEST(Mesh, AGridKeepsItsLayoutUntilItsGeometryChanges) {
    engine::Mesh grid = engine::Mesh::grid("g", {-2, -8, 0}, {4, 8}, 40, 80);
    ASSERT_TRUE(grid.gridLayout().has_value());
    EXPECT_EQ(grid.gridLayout()->columns, 40);
    EXPECT_EQ(grid.gridLayout()->rows, 80);
    EXPECT_EQ(grid.gridLayout()->origin, glm::vec2(-2, -8));
    // A grid has one more vertex than cells in each direction, so 40 x 80 cells have 41 x 81 =
    // 3321 vertices.
    EXPECT_EQ(grid.vertexCount(), 41u * 81u);
    EXPECT_FALSE(engine::Mesh::box("b", glm::vec3(1)).gridLayout().has_value());
    // Moved vertices no longer follow the layout a look would read them by.
    grid.setVertices(grid.vertices());
    // The vertices put back were the grid's own, unchanged. Setting them drops the layout all the
    // same, so a caller cannot count on keeping it by passing equal values.
    EXPECT_FALSE(grid.gridLayout().has_value());
}

}  // namespace
